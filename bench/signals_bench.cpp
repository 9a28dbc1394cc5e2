// Emitting a signal against the floor of the same work done by hand: a
// plain loop calling the same member functions through pointers, with the
// same argument by value. For one slot and for eight, each measured beside
// its floor in the same iteration; the median of the iterations' ratios
// must be at most 1.15, and emitting must allocate nothing. libsigc++ 3
// emitting to the same handlers runs beside them as a peer, for reference
// only. The program says so and fails otherwise.
#include <benchmark/benchmark.h>

#include "bench_main.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <sigc++/sigc++.h>

#include "quil/signals.h"
#include "support/allocation_count.h"

namespace {

constexpr double kLimit = 1.15;

// A handler's argument as controls send them: small, copied per slot.
struct Click {
    int index = 0;
    const void* sender = nullptr;
};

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
    sigc::signal<void(Click)> peer;
    std::vector<std::pair<Receiver*, Handler>> plain;
    explicit Setup(std::size_t slots) : receivers(slots) {
        for (Receiver& r : receivers) {
            signal.connect(&r, &Receiver::OnClick);
            peer.connect(sigc::mem_fun(r, &Receiver::OnClick));
            plain.emplace_back(&r, &Receiver::OnClick);
        }
    }
};

// Calls are batched so that the clock's own cost does not count.
constexpr int kBatch = 1000;

double timeEmit(Setup& s) {
    const Click c{1, &s};
    const BenchClock::time_point start = BenchClock::now();
    for (int i = 0; i < kBatch; ++i) s.signal.emit(c);
    return secondsBetween(start, BenchClock::now()) / kBatch;
}

double timePeer(Setup& s) {
    const Click c{1, &s};
    const BenchClock::time_point start = BenchClock::now();
    for (int i = 0; i < kBatch; ++i) s.peer.emit(c);
    return secondsBetween(start, BenchClock::now()) / kBatch;
}

// The floor: the loop an emitter would write by hand.
__attribute__((noinline)) void callAll(const std::vector<std::pair<Receiver*, Handler>>& plain, Click c) {
    for (const auto& [r, h] : plain) (r->*h)(c);
}

double timePlain(Setup& s) {
    const Click c{1, &s};
    const BenchClock::time_point start = BenchClock::now();
    for (int i = 0; i < kBatch; ++i) callAll(s.plain, c);
    return secondsBetween(start, BenchClock::now()) / kBatch;
}

struct Verdict {
    double emit = 0, plain = 0, peer = 0;  // medians, seconds
    double ratio = 0, peerRatio = 0;       // medians of the iterations' ratios
};
std::map<std::size_t, Verdict> verdicts;

void EmitBesidePlainLoop(benchmark::State& state) {
    Setup s(static_cast<std::size_t>(state.range(0)));
    std::vector<double> emits, plains, peers, ratios, peerRatios;
    for (auto _ : state) {
        const double plain = timePlain(s), emit = timeEmit(s), peer = timePeer(s);
        emits.push_back(emit);
        plains.push_back(plain);
        peers.push_back(peer);
        ratios.push_back(emit / plain);
        peerRatios.push_back(peer / plain);
        state.SetIterationTime(emit * kBatch);
    }
    const Verdict v{median(emits), median(plains), median(peers), median(ratios), median(peerRatios)};
    verdicts[s.receivers.size()] = v;
    state.counters["emit_ns"] = v.emit * 1e9;
    state.counters["plain_loop_ns"] = v.plain * 1e9;
    state.counters["libsigc++_ns"] = v.peer * 1e9;
    state.counters["emit_x_plain_loop"] = v.ratio;
}

BENCHMARK(EmitBesidePlainLoop)->Arg(1)->Arg(8)->UseManualTime()->MinTime(0.5);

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
        std::printf("%zu slot(s): emit %.1f ns, plain loop %.1f ns: %.2fx %s; libsigc++ %.1f ns: %.2fx\n", slots,
                    v.emit * 1e9, v.plain * 1e9, v.ratio, v.ratio <= kLimit ? "(within the limit)" : "(OVER the limit)",
                    v.peer * 1e9, v.peerRatio);
        ok = ok && v.ratio <= kLimit;
    }
    for (std::size_t slots : {0, 1, 2, 8, 16, 17, 64}) {
        if (const long n = allocationsOfOneEmission(slots)) {
            std::printf("emitting to %zu slot(s) allocates %ld time(s) (must not)\n", slots, n);
            ok = false;
        }
    }
    if (ok) std::printf("emission allocates nothing\n");
    return ok ? 0 : 1;
}
