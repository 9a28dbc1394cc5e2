#pragma once
// The start of each benchmark program's main: runs the benchmarks the
// arguments select. False when an argument is not understood.
#include <benchmark/benchmark.h>

inline bool runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}
