#pragma once

#include "fakes/ManualClock.h"
#include "fakes/TempFolder.h"
#include "mcp/MCPServer.h"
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
    // What the agent reads: the tool's text and whether it is an error.
    struct Outcome {
        bool isError = false;
        std::string text;
        bool operator==(const Outcome&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
            return out << (outcome.isError ? "error: " : "ok: ") << outcome.text;
        }
    };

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
        const auto line = server.handle(nlohmann::json{{"jsonrpc", "2.0"},
                                                       {"id", 1},
                                                       {"method", "tools/call"},
                                                       {"params", {{"name", tool}, {"arguments", arguments}}}}
                                            .dump());
        const auto result = nlohmann::json::parse(line.value())["result"];
        return {result["isError"].get<bool>(), result["content"][0]["text"].get<std::string>()};
    }

    static Outcome ok(std::string text) { return {false, std::move(text)}; }
    static Outcome error(std::string text) { return {true, std::move(text)}; }

    TempFolder temp;
    ManualClock clock;
    LumoStore store{temp.file("Lumo.sqlite"), clock};
    TrackedApp app;
    std::vector<std::unique_ptr<MCPServer>> servers;
};

class DraftToolFixture : public ::testing::Test, public DraftToolHarness {};

} // namespace lumo::testing
