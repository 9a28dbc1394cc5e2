// The longer walk over the three tabs: the fuzzer's bytes choose the model
// and every step (user actions and host changes); after each step every
// control bound to a feature must show its option; its permissions, and the
// ticket carrying what the tabs show, are checked every few steps and after
// the last. A disagreement prints the step and the steps before it, then
// stops the run.
//
// Opening the tabs costs more than a walk: one session per model serves
// input after input, put back where it opened (Session::reset: the settings
// it opened on, the tab in front, its user folder, no scripts or records)
// after each walk. A session that cannot be put back so (a step changed the
// printer's stored values or forms or the host configuration, a dialog
// stayed open, the settings did not come back) is replaced by a new one. A disagreement found on a session used before is walked
// again on a new session, and the report says whether it shows there too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "support/preferences_walk.h"

namespace {

// The permissions and the ticket are checked after every this many steps
// (what the controls show, after every step).
constexpr std::size_t kFullEvery = 8;

std::string walkFresh(const std::string& model, const std::uint8_t* data, std::size_t size) {
    preferences::Session s(model);
    s.open();
    preferences::ByteSource source(data + 1, size - 1);
    return preferences::walkOn(
        s, source, size, [](std::size_t step) { return "step " + std::to_string(step); }, {kFullEvery});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 4096) return 0;
    static const std::vector<std::string> models = preferences::packageModels();
    // Put back after each input, or dropped; the stand-in's services (shared
    // by every session) are then as a new session finds them.
    static std::map<std::string, std::unique_ptr<preferences::Session>> sessions;
    const std::string& model = models[data[0] % models.size()];
    std::unique_ptr<preferences::Session>& session = sessions[model];
    const bool reused = session != nullptr;
    if (!reused) {
        session = std::make_unique<preferences::Session>(model);
        session->open();
        // What opening asked of the services is no step's doing; opening
        // that changes them leaves the session for this input only.
        session->noteServices();
    }
    preferences::ByteSource source(data + 1, size - 1);
    std::string fault = preferences::walkOn(
        *session, source, size, [](std::size_t step) { return "step " + std::to_string(step); },
        {kFullEvery, !reused});
    if (fault.empty()) {
        if (!session->reset()) {
            session.reset();
            Quil::StandIn::reset();
        }
        return 0;
    }
    if (reused) {
        session.reset();
        const std::string fresh = walkFresh(model, data, size);
        fault += fresh.empty() ? "\n(on a session used before; a new session walks these steps without a fault)"
                               : "\n(on a session used before; on a new session:)\n" + fresh;
    }
    std::fprintf(stderr, "%s\n", fault.c_str());
    __builtin_trap();
}
