#pragma once
// The start of each benchmark program's main: runs the benchmarks the
// arguments select. False when an argument is not understood. And what
// the programs judge their runs by.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

inline bool runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}

using BenchClock = std::chrono::steady_clock;

inline double secondsBetween(BenchClock::time_point from, BenchClock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// The median of a run's samples (0 when there are none). Each sample is
// taken beside its floor in the same iteration, so that other work on the
// machine weighs on both alike; the median then ignores the iterations
// that such work disturbed most.
inline double median(std::vector<double> samples) {
    if (samples.empty()) return 0;
    const std::size_t mid = samples.size() / 2;
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(mid), samples.end());
    return samples[mid];
}
