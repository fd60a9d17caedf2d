#pragma once

#include "asc/ASCCredentials.h"
#include "asc/AppStoreConnect.h"
#include "asc/AppleAccess.h"
#include "base/CurlHTTPClient.h"
#include "fakes/FakeAppStoreConnect.h"
#include "fakes/ManualClock.h"
#include "fakes/TempFolder.h"
#include "fakes/TestKeys.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolCall.h"
#include "store/LumoStore.h"
#include "tracking/Tracker.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace lumo::testing {

// A server on a temporary store, with or without a client of the fake App Store Connect API.
class AppToolsFixture : public ::testing::Test {
protected:
    void TearDown() override {
        for (const std::string& problem : api.tokenProblems())
            ADD_FAILURE() << "Token refused: " << problem;
    }

    MCPServer& server(bool withAppStoreConnect = true) {
        MCPServer::Clients clients;
        if (withAppStoreConnect) clients.asc = asc.get();
        clients.tracker = tracker;
        server_ = std::make_unique<MCPServer>(store, clients, ServerEnvironment::fixed({}), clock);
        return *server_;
    }

    // Calls the tool through the server's dispatch and result envelope.
    ToolAnswer call(const std::string& tool, const nlohmann::json& arguments,
                    bool withAppStoreConnect = true) {
        return callTool(server(withAppStoreConnect), tool, arguments);
    }

    // The JSON answer of a call that must succeed.
    nlohmann::json callJSON(const std::string& tool, const nlohmann::json& arguments,
                            bool withAppStoreConnect = true) {
        const auto answer = call(tool, arguments, withAppStoreConnect);
        EXPECT_FALSE(answer.isError) << answer.text;
        return nlohmann::json::parse(answer.text, nullptr, false);
    }

    TrackedApp saveApp(const std::string& id, const std::string& name,
                       const std::optional<std::string>& ascID = std::nullopt) {
        TrackedApp app;
        app.id = id;
        app.name = name;
        app.bundleID = "com.example." + id;
        app.ascID = ascID;
        app.countries = {"us"};
        store.saveApp(app);
        return app;
    }

    // The requests the fake App Store Connect API received.
    std::size_t requestCount() const { return api.requests().size(); }

    TempFolder temp;
    ManualClock clock;
    LumoStore store{temp.file("Lumo.sqlite"), clock};
    TestKey key = TestKey::generate();
    FakeAppStoreConnect api{{key.publicPEM, "KEY1", "issuer-1"}};
    std::shared_ptr<AppStoreConnect> asc =
        AppleAccess::localClient(ASCCredentials::make("issuer-1", "KEY1", key.pkcs8PEM),
                                 std::make_shared<CurlHTTPClient>(), clock, api.baseURL());

    // The tracking pass track_app runs, when a test gives one.
    Tracker* tracker = nullptr;

private:
    std::unique_ptr<MCPServer> server_;
};

} // namespace lumo::testing
