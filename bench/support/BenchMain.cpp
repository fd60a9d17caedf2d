// The benchmarks' entry point: the program's own OpenMP thread limit and heap set-up, then Google
// Benchmark's usual run. Every temporary folder of the run lies in one scratch folder removed at the
// end: heavy fixtures are left alive until exit (their widgets must not outlive the application),
// and their folders, gigabytes for the image galleries, with them.
#include "BenchScratch.h"
#include "base/HeapTuning.h"
#include "base/OpenMPThreadLimit.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

int main(int argc, char** argv) {
    lumo::limitOpenMPThreads();
    lumo::keepFreedMemoryForReuse();
    const lumo::bench::ScratchFolder runFolder("lumo-bench-run");
    setenv("TMPDIR", runFolder.file("").c_str(), 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
