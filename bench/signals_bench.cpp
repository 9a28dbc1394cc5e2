// Emitting a signal against the floor of the same work done by hand: a
// plain loop calling the same member functions through pointers, with the
// same argument by value. For one slot and for eight, each measured beside
// its floor in the same run; emission must cost at most twice the floor and
// allocate nothing up to 16 slots. The program says so and fails otherwise.
#include <benchmark/benchmark.h>

#include "bench_main.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "quil/signals.h"
#include "support/allocation_count.h"

namespace {

constexpr double kLimit = 2.0;

// A handler's argument as controls send them: small, copied per slot.
struct Click {
    int index = 0;
    const void* sender = nullptr;
};

// Emission keeps this many slots on the stack.
constexpr std::size_t kAllocationFreeSlots = Quil::Signal<Click>::kInlineSlots;

class Receiver : public Quil::SignalTarget {
public:
    void OnClick(Click c) {
        sum += c.index;
        benchmark::DoNotOptimize(sum);
    }
    long sum = 0;
};

using Handler = void (Receiver::*)(Click);

struct Setup {
    std::vector<Receiver> receivers;
    Quil::Signal<Click> signal;
    std::vector<std::pair<Receiver*, Handler>> plain;
    explicit Setup(std::size_t slots) : receivers(slots) {
        for (Receiver& r : receivers) {
            signal.connect(&r, &Receiver::OnClick);
            plain.emplace_back(&r, &Receiver::OnClick);
        }
    }
};

// Calls are batched so that the clock's own cost does not count.
constexpr int kBatch = 1000;
using Clock = std::chrono::steady_clock;

double timeEmit(Setup& s) {
    const Click c{1, &s};
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kBatch; ++i) s.signal.emit(c);
    return std::chrono::duration<double>(Clock::now() - start).count() / kBatch;
}

// The floor: the loop an emitter would write by hand.
__attribute__((noinline)) void callAll(const std::vector<std::pair<Receiver*, Handler>>& plain, Click c) {
    for (const auto& [r, h] : plain) (r->*h)(c);
}

double timePlain(Setup& s) {
    const Click c{1, &s};
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kBatch; ++i) callAll(s.plain, c);
    return std::chrono::duration<double>(Clock::now() - start).count() / kBatch;
}

struct Verdict {
    double emit = 0, plain = 0;
    double ratio() const { return emit / plain; }
};
std::map<std::size_t, Verdict> verdicts;

// Both in turn within each iteration, each one's fastest time kept: other
// work on the machine only ever slows a run down.
void EmitBesidePlainLoop(benchmark::State& state) {
    Setup s(static_cast<std::size_t>(state.range(0)));
    constexpr double kNone = std::numeric_limits<double>::infinity();
    double best[2] = {kNone, kNone};
    for (auto _ : state) {
        const double t[2] = {timeEmit(s), timePlain(s)};
        for (int i = 0; i < 2; ++i) best[i] = std::min(best[i], t[i]);
        state.SetIterationTime(t[0] * kBatch);
    }
    verdicts[s.receivers.size()] = {best[0], best[1]};
    state.counters["emit_ns"] = best[0] * 1e9;
    state.counters["plain_loop_ns"] = best[1] * 1e9;
    state.counters["emit_x_plain_loop"] = best[0] / best[1];
}

BENCHMARK(EmitBesidePlainLoop)->Arg(1)->Arg(8)->UseManualTime()->MinTime(0.3);

// Allocations made by emitting to `slots` slots once.
long allocationsOfOneEmission(std::size_t slots) {
    Setup s(slots);
    const long before = allocation_count::now();
    s.signal.emit(Click{1, &s});
    return allocation_count::now() - before;
}

}  // namespace

int main(int argc, char** argv) {
    if (!runBenchmarks(argc, argv)) return 1;

    bool ok = true;
    for (const auto& [slots, v] : verdicts) {
        std::printf("%zu slot(s): emit %.1f ns, plain loop %.1f ns: %.2fx %s\n", slots, v.emit * 1e9, v.plain * 1e9,
                    v.ratio(), v.ratio() <= kLimit ? "(within the limit)" : "(OVER the limit)");
        ok = ok && v.ratio() <= kLimit;
    }
    for (std::size_t slots = 0; slots <= kAllocationFreeSlots; ++slots) {
        if (const long n = allocationsOfOneEmission(slots)) {
            std::printf("emitting to %zu slot(s) allocates %ld time(s) (must not)\n", slots, n);
            ok = false;
        }
    }
    if (ok) std::printf("emission allocates nothing up to %zu slots\n", kAllocationFreeSlots);
    return ok ? 0 : 1;
}
