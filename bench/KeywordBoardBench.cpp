// The keyword board of a large app, answered in process through the server's dispatch: 2,000 active
// keywords over 20 countries, each with 12 weekly checks carrying their top ten apps, and a week of
// Apple Ads figures for half of them.
#include "base/NumberText.h"
#include "mcp/MCPServer.h"
#include "research/LocalWords.h"
#include "store/AdsPopularity.h"
#include "store/KeywordCheck.h"
#include "store/LumoStore.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace keyword_board_bench {

// Fills a scratch store with one large app and times four kinds of read on it: the full board
// call, the same call for one country, the store's status read alone and the local word check
// alone. Each benchmark builds its own BoardFixture before its loop, so filling is not part of the
// figure. The two board benchmarks go through board, which sends a complete JSON-RPC line to the
// server, while the other two call the library directly on the fixture's store.
constexpr int keywordsPerCountry = 100;
constexpr int checksPerKeyword = 12;
constexpr double now = 1'750'000'000;
constexpr double week = 7 * 86400;
const char* const countries[] = {"us", "gb", "de", "fr", "es", "it", "nl", "se", "no", "dk",
                                 "fi", "pl", "pt", "br", "mx", "jp", "kr", "tr", "at", "ch"};
const char* const words[] = {"budget", "planner", "ausgaben", "finanzen", "free", "best",    "money",
                             "sparen", "gastos",  "conto",    "kakeibo",  "geld", "expense", "tracker"};

// Words are drawn with repetition, so one may come twice in a phrase. The first gets no space
// before it, and a count of 0 gives an empty string.
std::string phrase(std::mt19937& random, int count) {
    std::uniform_int_distribution<std::size_t> pick(0, std::size(words) - 1);
    std::string text;
    for (int index = 0; index < count; ++index)
        text += (index ? " " : "") + std::string(words[pick(random)]);
    return text;
}

std::vector<lumo::KeywordCheck::TopApp> topApps(std::mt19937& random) {
    // The upper id bound of 6,000,000,000 does not fit in 32 bits, hence the int64_t distribution.
    std::uniform_int_distribution<int64_t> id(300'000'000, 6'000'000'000), ratings(0, 900'000);
    std::vector<lumo::KeywordCheck::TopApp> apps;
    for (int index = 0; index < 10; ++index)
        apps.push_back({id(random), phrase(random, 3), ratings(random), index % 3 == 0, 4.5, "Maker Ltd"});
    return apps;
}

void fill(lumo::LumoStore& store) {
    lumo::TrackedApp app;
    app.id = "app";
    app.name = "Budget Buddy";
    app.storeID = 1001;
    store.saveApp(app);
    // The fixed seed repeats the same data on one standard library. The distributions may turn the
    // same seed into other values on another library, so compare timings between builds that use
    // the same one.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> rank(0, 240), percent(0, 100);
    store.transaction([&] {
        std::vector<lumo::AdsPopularity> figures;
        for (const char* country : countries)
            for (int index = 0; index < keywordsPerCountry; ++index) {
                // The index at the end keeps terms apart within a country even when the same two
                // words are drawn again, as in "free best 3" and "free best 40".
                const auto term = phrase(random, 2) + " " + lumo::NumberText::integer(index);
                const auto keyword =
                    store.addKeyword("app", country, term, std::nullopt, std::nullopt, std::nullopt, "bench");
                // Counts down so that the oldest check, twelve weeks before now, is saved first
                // and the newest, one week before now, last.
                for (int check = checksPerKeyword; check > 0; --check) {
                    // A draw of 0 means the app was not found and becomes nullopt below, which is
                    // about one check in 241.
                    const int place = rank(random);
                    // The items of a braced list are evaluated left to right, so the draws from
                    // random keep a fixed order. As ordinary function arguments their order would
                    // be unspecified.
                    lumo::KeywordCheck made{term,
                                            country,
                                            now - check * week,
                                            place > 0 ? std::optional<int64_t>(place) : std::nullopt,
                                            200,
                                            percent(random),
                                            percent(random),
                                            topApps(random),
                                            std::nullopt};
                    store.saveCheck(made, keyword.id);
                }
                // Takes the term from the keyword the store returned, so the figure is filed under
                // the term as the store gives it. Even indices give 50 figures a country, 1,000 in
                // all.
                if (index % 2 == 0)
                    figures.push_back({country, keyword.term, "2025-06-08", percent(random), 3, std::nullopt,
                                       std::nullopt});
            }
        store.saveAdsPopularity(figures, now);
    });
}

class BoardFixture {
public:
    BoardFixture() {
        folder_ = std::filesystem::temp_directory_path() /
                  ("lumo-board-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_);
        store_ = std::make_unique<lumo::LumoStore>((folder_ / "Lumo.sqlite").string());
        fill(*store_);
        server_ = std::make_unique<lumo::MCPServer>(*store_, lumo::MCPServer::Clients{},
                                                    lumo::ServerEnvironment::fixed({}));
    }
    // The members would be destroyed only after this body, and so after remove_all. The resets end
    // the server first, as it was built on the store, then the store, and only then delete the
    // folder.
    ~BoardFixture() {
        server_.reset();
        store_.reset();
        std::filesystem::remove_all(folder_);
    }
    lumo::MCPServer& server() { return *server_; }
    lumo::LumoStore& store() { return *store_; }

private:
    std::filesystem::path folder_;
    std::unique_ptr<lumo::LumoStore> store_;
    std::unique_ptr<lumo::MCPServer> server_;
};

void board(benchmark::State& state, const nlohmann::json& arguments) {
    BoardFixture fixture;
    // The request is serialized once here, so the loop pays for reading the line and answering it
    // but not for writing it.
    const auto line = nlohmann::json{{"jsonrpc", "2.0"},
                                     {"id", 1},
                                     {"method", "tools/call"},
                                     {"params", {{"name", "get_board"}, {"arguments", arguments}}}}
                          .dump();
    // One untimed call shows whether the tool succeeds, as an error answer would otherwise be
    // timed like a real board. Its reply is dereferenced, which relies on a request with an id
    // being answered.
    const auto first = nlohmann::json::parse(*fixture.server().handle(line))["result"];
    // After SkipWithError the loop below runs no iterations, and the tool's own error text appears
    // in the benchmark's output.
    if (first["isError"].get<bool>())
        state.SkipWithError(first["content"][0]["text"].get<std::string>().c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.server().handle(line));
}

void BoardOfTwoThousandKeywords(benchmark::State& state) {
    board(state, {{"app_id", "app"}});
}
BENCHMARK(BoardOfTwoThousandKeywords)->Unit(benchmark::kMillisecond);

void BoardOfOneCountry(benchmark::State& state) {
    // Asks for 100 of the 2,000 keywords; set beside the full board, it shows how the cost follows
    // the number of keywords.
    board(state, {{"app_id", "app"}, {"country", "de"}});
}
BENCHMARK(BoardOfOneCountry)->Unit(benchmark::kMillisecond);

void BoardStoreReadAlone(benchmark::State& state) {
    BoardFixture fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.store().keywordStatuses("app", std::nullopt));
}
BENCHMARK(BoardStoreReadAlone)->Unit(benchmark::kMillisecond);

void BoardLocalWordCheckAlone(benchmark::State& state) {
    BoardFixture fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(lumo::LocalWords::check(fixture.store(), "app"));
}
BENCHMARK(BoardLocalWordCheckAlone)->Unit(benchmark::kMillisecond);

} // namespace keyword_board_bench
