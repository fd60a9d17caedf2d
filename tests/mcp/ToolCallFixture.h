#pragma once

#include "ads/AppleAds.h"
#include "ads/AppleAdsCredentials.h"
#include "base/CurlHTTPClient.h"
#include "fakes/FakeAppStore.h"
#include "fakes/FakeAppleAds.h"
#include "fakes/ManualClock.h"
#include "fakes/TempFolder.h"
#include "fakes/TestKeys.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolCall.h"
#include "research/PublicStore.h"
#include "store/LumoStore.h"
#include "tracking/Tracker.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace lumo::testing {

// What the Apple Ads tools answer when the owner has not connected Apple Ads.
inline const std::string appleAdsNotConnected =
    "Apple Ads isn't connected. The owner adds it in Settings \u2192 Apple Ads (docs/APPLE_ADS_SETUP.md).";

// A server on a temporary store, with the public App Store and Apple Ads answered by loopback fakes
// on a manual clock. Tools are called through the server's own dispatch, as an agent calls them.
class ToolCallFixture : public ::testing::Test {
protected:
    // 2024-06-13 12:00 UTC, a Thursday: the latest complete Apple Ads week began on 2024-06-02.
    static constexpr double now = 1'718'280'000;

    ToolCallFixture() { clock.set(now); }

    void TearDown() override {
        for (const std::string& problem : apple.problems())
            ADD_FAILURE() << "Token request refused: " << problem;
    }

    // A server whose Apple Ads client is present or not.
    MCPServer& server(bool withAppleAds = true) {
        clients.publicStore = publicStore.get();
        clients.ads = withAppleAds ? ads.get() : nullptr;
        tracker = std::make_unique<Tracker>(store, publicStore, nullptr, clients.ads, clock);
        clients.tracker = tracker.get();
        server_ = std::make_unique<MCPServer>(store, clients, ServerEnvironment::fixed({}), clock);
        return *server_;
    }

    ToolAnswer call(const std::string& tool, const nlohmann::json& arguments) {
        if (!server_) server();
        return callTool(*server_, tool, arguments);
    }

    TrackedApp saveApp(const std::string& id, std::optional<int64_t> storeID = 1001,
                       const std::string& name = "Budget Buddy") {
        TrackedApp app;
        app.id = id;
        app.name = name;
        app.storeID = storeID;
        store.saveApp(app);
        return app;
    }

    TrackedKeyword track(const std::string& appID, const std::string& country, const std::string& term,
                         const std::optional<std::string>& idea = std::nullopt,
                         const std::optional<std::string>& meaning = std::nullopt) {
        return store.addKeyword(appID, country, term, idea, meaning, std::nullopt, "test");
    }

    // A check of the keyword `daysAgo` days before now.
    void check(const TrackedKeyword& keyword, double daysAgo, std::optional<int64_t> rank,
               int64_t popularity = 30, int64_t difficulty = 40) {
        KeywordCheck made;
        made.term = keyword.term;
        made.country = keyword.country;
        made.checkedAt = now - daysAgo * 86400;
        made.rank = rank;
        made.resultCount = 100;
        made.popularity = popularity;
        made.difficulty = difficulty;
        store.saveCheck(made, keyword.id);
    }

    TempFolder temp;
    ManualClock clock;
    RecordingSleeper sleeper{&clock};
    LumoStore store{temp.file("Lumo.sqlite"), clock};
    FakeAppStore appStore;
    std::shared_ptr<PublicStore> publicStore = std::make_shared<PublicStore>(
        appStore.client(), appStore.hosts(), PublicStore::Pacing{40, 18, &clock, &sleeper});

    static inline const TestKey key = TestKey::generate();
    FakeAppleAds apple{{key.publicPEM, "SEARCHADS.client-1", "SEARCHADS.team-1", "key-1"}};
    std::unique_ptr<AppleAds> ads =
        std::make_unique<AppleAds>(AppleAdsCredentials{"SEARCHADS.client-1", "SEARCHADS.team-1", "key-1",
                                                       key.pkcs8PEM, 42, std::nullopt},
                                   std::make_shared<CurlHTTPClient>(), clock, sleeper, apple.endpoints());

    std::unique_ptr<Tracker> tracker;
    MCPServer::Clients clients;
    std::unique_ptr<MCPServer> server_;
};

} // namespace lumo::testing
