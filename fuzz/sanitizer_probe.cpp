// Not a target: a program the fuzz build makes so that scripts/fuzz can check
// that undefined behaviour ends a run as a crash does. A sanitizer that only
// prints a line would go unseen in fork mode, where a process's output is
// read only when the process fails.
#include <climits>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0 && data[0] == '+') {
        volatile int most = INT_MAX;
        volatile int past = most + static_cast<int>(size);  // signed overflow
        (void)past;
    }
    return 0;
}
