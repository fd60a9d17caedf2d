// A first push of 100,000 records to the loopback workspace, in batches.
#include "account/VantorSyncClient.h"
#include "base/CurlHTTPClient.h"
#include "fakes/FakeVantorService.h"
#include "store/LumoStore.h"
#include "support/BenchStore.h"
#include "sync/SyncEngine.h"
#include "sync/VantorSyncTransport.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace sync_push_bench {

using namespace lumo;

void FirstPushOf100kRecords(benchmark::State& state) {
    const std::string path = bench::checkStore(100'000);
    for (auto _ : state) {
        // Building the service, the copy and the engine stays off the clock. Their destructors run
        // at the end of the body, after timing has resumed, so tearing them down is counted with
        // the push.
        state.PauseTiming();
        testing::FakeVantorService service;
        service.enableSync();
        const std::string copy = path + ".push";
        // A copy left by an earlier run goes first, so the backup starts from no file.
        std::filesystem::remove(copy);
        { LumoStore(path).backup(copy); }
        // The push works on the copy, so whatever it writes to the store leaves the shared check
        // database as it was.
        LumoStore store(copy);
        VantorSyncTransport transport(VantorSyncClient{service.baseURL(), [](std::stop_token) { return std::string("t"); },
                                                       std::make_shared<CurlHTTPClient>(), 4, std::nullopt});
        SyncEngine engine(store, transport);
        state.ResumeTiming();
        const auto report = engine.push(bench::largeStoreNow);
        state.counters["batches"] = static_cast<double>(report.batches);
        state.counters["stored"] = static_cast<double>(report.stored);
    }
}
BENCHMARK(FirstPushOf100kRecords)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace sync_push_bench
