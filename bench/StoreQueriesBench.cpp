// The store's per-app queries on a database of realistic size: 20 apps, 5,000 keywords (one app with
// 1,000 of them), 1,000,000 checks with their top-apps JSON, and a year of weekly Apple Ads figures.
// The database is generated once into build/bench-cache/ and reused by later runs.
#include "store/LumoStore.h"
#include "support/BenchStore.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>

namespace store_queries_bench {

constexpr double now = lumo::bench::largeStoreNow;

const std::string& database() {
    return lumo::bench::largeStore();
}

// Times only the call: freeing the previous result belongs to the caller. One call first, untimed,
// brings the pages it reads into the store's cache, as a window that shows an app has done.
template <typename Call> void timeCalls(benchmark::State& state, Call call) {
    benchmark::DoNotOptimize(call());
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto result = call();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(result);
    }
}

// The time until the store is ready.
void OpenLargeStore(benchmark::State& state) {
    const std::string& path = database();
    timeCalls(state, [&] { return std::make_unique<lumo::LumoStore>(path); });
}
BENCHMARK(OpenLargeStore)->UseManualTime()->Unit(benchmark::kMillisecond);

void KeywordStatusesOfAThousandKeywords(benchmark::State& state) {
    lumo::LumoStore store(database());
    timeCalls(state, [&] { return store.keywordStatuses("app-0", std::nullopt); });
    size_t checks = 0;
    for (const auto& status : store.keywordStatuses("app-0", std::nullopt))
        checks += status.recent.size();
    state.counters["checks"] = static_cast<double>(checks);
}
BENCHMARK(KeywordStatusesOfAThousandKeywords)->UseManualTime()->Unit(benchmark::kMillisecond);

void DueKeywords(benchmark::State& state) {
    lumo::LumoStore store(database());
    timeCalls(state, [&] { return store.dueKeywords("app-0", 7, now); });
    state.counters["due"] = static_cast<double>(store.dueKeywords("app-0", 7, now).size());
}
BENCHMARK(DueKeywords)->UseManualTime()->Unit(benchmark::kMillisecond);

void RankTrend(benchmark::State& state) {
    lumo::LumoStore store(database());
    timeCalls(state, [&] { return store.rankTrend("app-0"); });
    state.counters["points"] = static_cast<double>(store.rankTrend("app-0").size());
}
BENCHMARK(RankTrend)->UseManualTime()->Unit(benchmark::kMillisecond);

void LastCheckAt(benchmark::State& state) {
    lumo::LumoStore store(database());
    timeCalls(state, [&] { return store.lastCheckAt("app-0"); });
}
BENCHMARK(LastCheckAt)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace store_queries_bench
