#pragma once

#include "fakes/FakeAppStore.h"
#include "fakes/ManualClock.h"
#include "fakes/TempFolder.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolCall.h"
#include "research/PublicStore.h"
#include "store/LumoStore.h"
#include "tracking/Tracker.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace lumo::testing {

// A server on a temporary store whose public App Store is the loopback fake; calls go through the
// server's own dispatch, as an agent's would.
class KeywordToolTest : public ::testing::Test {
protected:
    ToolAnswer call(const std::string& tool, const nlohmann::json& arguments) {
        return callTool(*server, tool, arguments);
    }

    TrackedApp saveApp(const std::string& id, std::optional<int64_t> storeID,
                       std::vector<std::string> countries = {}, const std::string& name = "Lumo Notes") {
        TrackedApp app;
        app.id = id;
        app.name = name;
        app.storeID = storeID;
        app.countries = std::move(countries);
        store.saveApp(app);
        return app;
    }

    // A tracked keyword with one check whose top apps are (id, name) pairs in result order.
    int64_t checkedKeyword(const std::string& appID, const std::string& country, const std::string& term,
                           const std::vector<std::pair<int64_t, std::string>>& top,
                           std::optional<int64_t> rank = std::nullopt, int64_t popularity = 20,
                           std::optional<std::map<std::string, int64_t>> rivalRanks = std::nullopt) {
        const auto keyword =
            store.addKeyword(appID, country, term, std::nullopt, std::nullopt, std::nullopt, "test");
        KeywordCheck check;
        check.term = term;
        check.country = country;
        check.checkedAt = clock.now();
        check.rank = rank;
        check.resultCount = 50;
        check.popularity = popularity;
        check.difficulty = 30;
        for (const auto& [id, name] : top)
            check.topApps.push_back({id, name, 100, false, std::nullopt, std::nullopt});
        check.rivalRanks = std::move(rivalRanks);
        store.saveCheck(check, keyword.id);
        return keyword.id;
    }

    TempFolder temp;
    ManualClock clock;
    RecordingSleeper sleeper{&clock};
    LumoStore store{temp.file("Lumo.sqlite"), clock};
    FakeAppStore appStore;
    std::shared_ptr<PublicStore> publicStore = std::make_shared<PublicStore>(
        appStore.client(), appStore.hosts(), PublicStore::Pacing{40, 18, &clock, &sleeper});
    std::unique_ptr<Tracker> tracker;
    std::unique_ptr<MCPServer> server = serverWith(nullptr);

    // A server whose tracker has this Apple Ads client (none: Apple Ads isn't connected).
    std::unique_ptr<MCPServer> serverWith(AppleAds* ads) {
        tracker = std::make_unique<Tracker>(store, publicStore, nullptr, ads, clock);
        return std::make_unique<MCPServer>(store,
                                           MCPServer::Clients{nullptr, publicStore.get(), ads, tracker.get(), {}},
                                           ServerEnvironment::fixed({}), clock);
    }
};

} // namespace lumo::testing
