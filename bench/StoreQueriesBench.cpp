// The store's per-app queries on a database of realistic size: 20 apps, 5,000 keywords (one app with
// 1,000 of them), 1,000,000 checks with their top-apps JSON, and a year of weekly Apple Ads figures.
// The database is generated once into build/bench-cache/ and reused by later runs.
#include "store/LumoStore.h"
#include "support/BenchDatabase.h"
#include "support/BenchStore.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace store_queries_bench {

constexpr double now = lumo::bench::largeStoreNow;

const std::string& database() {
    return lumo::bench::largeStore();
}

using lumo::bench::timeCalls;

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
    timeCalls(state, [&] { return store.lastCheckAt("app-0", now); });
}
BENCHMARK(LastCheckAt)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace store_queries_bench
