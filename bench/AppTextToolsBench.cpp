// The app-text tools on a large String Catalog (15,000 keys in 30 languages, about 75 MB, made by
// ../shared/bench/make-catalog.py), called through the server's dispatch as an agent calls them:
// submit_strings of 2,000 translations into a new language (one reading of the catalog, one store
// transaction for the drafts and their snapshots), and app_text_status with those drafts waiting.
// Reported beside each: the load average before and after, since the machine is shared.
#include "apptext/StringCatalog.h"
#include "mcp/MCPServer.h"
#include "store/LumoStore.h"
#include "store/TrackedApp.h"
#include "support/BenchScratch.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace app_text_tools_bench {

using nlohmann::json;

constexpr std::size_t submitted = 2'000;

// A store whose app reads its text from the generated catalog, and a server on it.
struct CatalogServer {
    lumo::bench::ScratchFolder folder{"lumo-app-text-tools-bench"};
    std::optional<std::string> catalog = lumo::bench::generatedCatalog(folder);
    std::unique_ptr<lumo::LumoStore> store;
    std::unique_ptr<lumo::MCPServer> server;

    CatalogServer() {
        if (!catalog) return;
        store = std::make_unique<lumo::LumoStore>(folder.file("Lumo.sqlite"));
        lumo::TrackedApp app;
        app.id = "bench";
        app.name = "Bench";
        store->saveApp(app);
        store->setAppSetting(app.id, "stringCatalog", *catalog, 1);
        server = std::make_unique<lumo::MCPServer>(*store, lumo::MCPServer::Clients{},
                                                   lumo::ServerEnvironment::fixed({}));
    }

    // One tool call as an agent's request line; false when the tool answered with an error.
    bool call(const std::string& tool, const json& arguments) const {
        const json request = {{"jsonrpc", "2.0"},
                              {"id", 1},
                              {"method", "tools/call"},
                              {"params", {{"name", tool}, {"arguments", arguments}}}};
        const auto line = server->handle(request.dump());
        return line && !json::parse(*line).at("result").at("isError").get<bool>();
    }

    // Translations of the catalog's first keys into Estonian, a language it does not have yet.
    json translations() const {
        const auto strings = lumo::StringCatalog::open(*catalog);
        json items = json::array();
        for (const auto& entry : strings->entries()) {
            if (items.size() == submitted) break;
            items.push_back({{"key", entry.key}, {"value", entry.source + " et"}, {"back_translation", entry.source}});
        }
        return {{"app_id", "bench"}, {"language", "et"}, {"strings", items}};
    }
};

void SubmitStringsIntoALargeCatalog(benchmark::State& state) {
    const CatalogServer bench;
    if (!bench.catalog) return state.SkipWithError("python3 could not make the catalog");
    const json arguments = bench.translations();
    const double loadBefore = lumo::bench::loadAverage();
    for (auto _ : state)
        if (!bench.call("submit_strings", arguments)) return state.SkipWithError("submit_strings failed");
    if (bench.store->stringDrafts("bench", "et").size() != submitted)
        return state.SkipWithError("not every translation was saved");
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = lumo::bench::loadAverage();
}
BENCHMARK(SubmitStringsIntoALargeCatalog)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void AppTextStatusOfALargeCatalog(benchmark::State& state) {
    const CatalogServer bench;
    if (!bench.catalog) return state.SkipWithError("python3 could not make the catalog");
    if (!bench.call("submit_strings", bench.translations())) return state.SkipWithError("submit_strings failed");
    const double loadBefore = lumo::bench::loadAverage();
    for (auto _ : state)
        if (!bench.call("app_text_status", {{"app_id", "bench"}})) return state.SkipWithError("app_text_status failed");
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = lumo::bench::loadAverage();
}
BENCHMARK(AppTextStatusOfALargeCatalog)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace app_text_tools_bench
