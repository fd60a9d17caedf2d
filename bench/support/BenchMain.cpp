// The benchmarks' entry point: the program's own heap set-up, then Google Benchmark's usual run.
#include "base/HeapTuning.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    lumo::keepFreedMemoryForReuse();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
