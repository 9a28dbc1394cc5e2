// The longer walk over the three tabs: the fuzzer's bytes choose the model
// and every step (user actions and host changes); after each step every
// control bound to a feature must show its option and permissions and the
// ticket must carry what the tabs show. A disagreement prints the step and
// the steps before it, then stops the run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "support/preferences_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 4096) return 0;
    static const std::vector<std::string> models = preferences::packageModels();
    const std::string& model = models[data[0] % models.size()];
    preferences::ByteSource source(data + 1, size - 1);
    const std::string fault =
        preferences::walk(model, source, size, [](std::size_t step) { return "step " + std::to_string(step); });
    if (!fault.empty()) {
        std::fprintf(stderr, "%s\n", fault.c_str());
        __builtin_trap();
    }
    return 0;
}
