// compare_competitors in process, through the server's dispatch, for an app with 2,000 tracked
// keywords over 20 countries, each with ten checks that carry five watched rivals' ranks and a week
// of Apple Ads figures. Target: at most 100 ms a call.
#include "mcp/MCPServer.h"
#include "research/Rivals.h"
#include "store/LumoStore.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <unistd.h>

namespace compare_competitors_bench {

// Times one tool over a scratch database that is filled once before the timed loop. The data flows
// from checkOf through fill into the store, and the server then reads it back on each callTool.
// Dates count back from the fixed now and the random generator has a fixed seed, so the generated
// ranks and figures are the same on each run.
constexpr int keywordCount = 2000;
constexpr int checksPerKeyword = 10;
constexpr double now = 1'750'000'000;
const char* const countries[] = {"us", "de", "fr", "jp", "gb", "es", "it", "br", "nl", "se",
                                 "no", "dk", "fi", "pl", "pt", "at", "ch", "ca", "au", "mx"};
const std::vector<lumo::Rival> rivals = {
    {101, "Rival One"}, {102, "Rival Two"}, {103, "Rival Three"}, {104, "Rival Four"}, {105, "Rival Five"}};

lumo::KeywordCheck checkOf(const std::string& term, const std::string& country, int n, std::mt19937& random) {
    lumo::KeywordCheck check;
    check.term = term;
    check.country = country;
    // n counts days back: 0 gives now itself and 9 gives nine days earlier, so a keyword's checks
    // are saved newest first.
    check.checkedAt = now - 86400.0 * n;
    // About one check in four gets no rank; the others fall in 1 to 200, which stays within
    // resultCount.
    check.rank = random() % 4 == 0 ? std::nullopt : std::optional<int64_t>(random() % 200 + 1);
    check.resultCount = 200;
    check.popularity = random() % 100;
    check.difficulty = random() % 100;
    for (int64_t place = 0; place < 10; ++place)
        check.topApps.push_back(
            {100 + place, "Top app " + std::to_string(place), 1000 * place, place % 2 == 0, 4.5, "Maker"});
    // The map has to exist before the loop dereferences it. A check in which no rival ranks
    // therefore carries an empty map, not nullopt.
    check.rivalRanks.emplace();
    for (const auto& rival : rivals)
        if (random() % 3 != 0) (*check.rivalRanks)[std::to_string(rival.id)] = random() % 200 + 1;
    return check;
}

void fill(lumo::LumoStore& store) {
    lumo::TrackedApp app;
    app.id = "bench";
    app.name = "Bench Notes";
    app.storeID = 1;
    store.saveApp(app);
    store.setAppSetting(app.id, lumo::Rivals::settingKey, lumo::Rivals::encode(rivals), now);
    std::mt19937 random(7);
    std::vector<lumo::AdsPopularity> apple;
    store.transaction([&] {
        for (int k = 0; k < keywordCount; ++k) {
            // The literal 20 has to match the length of countries. Keyword 43 gets index 3, which
            // is jp.
            const std::string country = countries[k % 20];
            const std::string term = "term " + std::to_string(k);
            const auto keyword =
                store.addKeyword(app.id, country, term, std::nullopt, std::nullopt, std::nullopt, "bench");
            for (int n = 0; n < checksPerKeyword; ++n)
                store.saveCheck(checkOf(term, country, n, random), keyword.id);
            // As 20 is even, an even k lands on an even country index, so ten countries (us, fr,
            // gb and so on) hold 100 figures each and the other ten hold none.
            if (k % 2 == 0)
                apple.push_back({country, term, "2025-06-08", int64_t(random() % 100 + 1), 3, std::nullopt,
                                 std::nullopt});
        }
    });
    store.saveAdsPopularity(apple, now);
}

void CompareCompetitors(benchmark::State& state) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("lumo-compare-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        lumo::LumoStore store((folder / "Lumo.sqlite").string());
        fill(store);
        lumo::MCPServer server(store, {}, lumo::ServerEnvironment::fixed({}));
        const nlohmann::json arguments = {{"app_id", "bench"}};
        std::size_t length = 0;
        for (auto _ : state) {
            const auto text = server.callTool("compare_competitors", arguments);
            length = text.size();
            benchmark::DoNotOptimize(text.data());
        }
        state.counters["answer_bytes"] = double(length);
    }
    // The inner block has already destroyed the server and then the store, so neither is still in
    // use when the folder goes.
    std::filesystem::remove_all(folder);
}

BENCHMARK(CompareCompetitors)->Unit(benchmark::kMillisecond);

} // namespace compare_competitors_bench
