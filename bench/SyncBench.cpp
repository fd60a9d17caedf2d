// The sync's export: every check of a store read, turned into a record and hashed (the work of
// every push, count and comparison), with the peak memory it took: streamed in batches, and held
// whole; and the window's count of what waits, on a store never synced and on one synced before
// with one record in a hundred changed since.
#include "store/LumoStore.h"
#include "support/BenchScratch.h"
#include "support/BenchStore.h"
#include "sync/SyncEngine.h"
#include "sync/SyncStore.h"
#include "sync/SyncTransport.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

namespace sync_bench {

using namespace lumo;

// Starts a new peak-memory measurement (the kernel's high-water mark of resident memory).
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

double peakMemoryMB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Streamed in batches, as the push, count and comparison take it.
void ExportAndHashChecks(benchmark::State& state) {
    const std::string path = bench::checkStore(state.range(0));
    LumoStore store(path);
    SyncStore records(store);
    size_t count = 0;
    resetPeakMemory();
    for (auto _ : state) {
        count = 0;
        records.eachSyncEnvelope(bench::largeStoreNow, [&](std::vector<SyncEnvelope>& batch) {
            count += batch.size();
            benchmark::DoNotOptimize(batch.back().hash.data());
        });
    }
    state.counters["records"] = static_cast<double>(count);
    state.counters["peak_MB"] = peakMemoryMB();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}
BENCHMARK(ExportAndHashChecks)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole export held at once, as a caller of syncEnvelopes gets it.
void ExportAndHashChecksHeld(benchmark::State& state) {
    const std::string path = bench::checkStore(state.range(0));
    LumoStore store(path);
    SyncStore records(store);
    size_t count = 0;
    resetPeakMemory();
    for (auto _ : state) {
        const auto envelopes = records.syncEnvelopes(bench::largeStoreNow);
        count = envelopes.size();
        benchmark::DoNotOptimize(envelopes.data());
    }
    state.counters["records"] = static_cast<double>(count);
    state.counters["peak_MB"] = peakMemoryMB();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}
BENCHMARK(ExportAndHashChecksHeld)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The count never calls its transport.
class NoTransport final : public SyncTransport {
public:
    std::vector<SyncResult> push(const std::vector<SyncEnvelope>&) override { return {}; }
    std::map<std::string, KindManifest> manifest(const std::optional<std::string>&) override { return {}; }
    SyncPage pull(const std::string&, const std::optional<std::string>&, int) override { return {}; }
};

// Records every exported record as confirmed by the service, then changes one check in a hundred.
void markEverythingSynced(LumoStore& store) {
    SyncStore records(store);
    store.transaction([&] {
        records.eachSyncEnvelope(bench::largeStoreNow,
                                 [&](std::vector<SyncEnvelope>& batch) { records.markSynced(batch, 0); });
    });
    store.withConnection(
        [](SQLite& db) { return db.run("UPDATE checks SET rank=IFNULL(rank,0)+1 WHERE id%100=0"); });
}

void CountWhatWaits(benchmark::State& state) {
    const bench::ScratchFolder folder("lumo-sync-count");
    const std::string path = folder.file("Lumo.sqlite");
    std::filesystem::copy_file(bench::checkStore(state.range(0)), path);
    LumoStore store(path);
    if (state.range(1) != 0) markEverythingSynced(store);
    NoTransport transport;
    SyncEngine engine(store, transport);
    SyncEngine::Counts counts;
    resetPeakMemory();
    for (auto _ : state)
        counts = engine.count(bench::largeStoreNow).value();
    state.counters["changed"] = static_cast<double>(counts.changed);
    state.counters["records"] = static_cast<double>(counts.considered);
    state.counters["peak_MB"] = peakMemoryMB();
}
BENCHMARK(CountWhatWaits)
    ->ArgNames({"checks", "synced"})
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace sync_bench
