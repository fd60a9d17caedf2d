#pragma once

#include "fakes/ManualClock.h"
#include "fakes/TempFolder.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolCall.h"
#include "store/LumoStore.h"
#include "store/TrackedApp.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace lumo::testing {

// A store on a fresh file, one tracked app, and servers that speak for named agents and are called
// through the protocol, so each answer comes back as the agent reads it.
class DraftToolHarness {
public:
    using Outcome = ToolAnswer;

    DraftToolHarness() {
        app.id = "app-1";
        app.name = "Habit";
        app.primaryLocale = "en-US";
        store.saveApp(app);
    }

    // A server whose agent introduced itself by name.
    MCPServer& serverFor(const std::string& agent, MCPServer::Clients clients = {}) {
        servers.push_back(std::make_unique<MCPServer>(store, clients, ServerEnvironment::fixed({}), clock));
        auto& server = *servers.back();
        server.handle(nlohmann::json{{"jsonrpc", "2.0"},
                                     {"id", 0},
                                     {"method", "initialize"},
                                     {"params", {{"clientInfo", {{"name", agent}}}}}}
                          .dump());
        return server;
    }

    Outcome call(MCPServer& server, const std::string& tool, const nlohmann::json& arguments) {
        return callTool(server, tool, arguments);
    }

    // What a saved draft's answer says about who reviews it next.
    static inline const std::string ownerReviews = "The owner will review it in Lumo.";
    static inline const std::string agentsReview =
        "You can't approve your own draft; another agent reviews it with submit_review. Outside the main "
        "language a draft is approved by an ok from an agent of a different AI company than the writer, or "
        "by two separate agents' oks.";

    static Outcome ok(std::string text) { return {std::move(text), false}; }
    static Outcome error(std::string text) { return {std::move(text), true}; }

    TempFolder temp;
    ManualClock clock;
    LumoStore store{temp.file("Lumo.sqlite"), clock};
    TrackedApp app;
    std::vector<std::unique_ptr<MCPServer>> servers;
};

class DraftToolFixture : public ::testing::Test, public DraftToolHarness {};

} // namespace lumo::testing
