#pragma once

#include "mcp/MCPServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stop_token>
#include <string>
#include <utility>

namespace lumo::testing {

// One tool's answer as the agent reads it.
struct ToolAnswer {
    std::string text;
    bool isError = false;

    bool operator==(const ToolAnswer&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const ToolAnswer& answer) {
        return out << (answer.isError ? "error: " : "ok: ") << answer.text;
    }
};

// What an agent reads for an app_id that no tracked app has.
inline std::string unknownApp(const std::string& appID) {
    return "Unknown app_id \"" + appID +
           "\": no tracked app has it. list_apps gives the tracked apps and their ids.";
}

// Calls the tool through the server's own dispatch and result envelope, as an agent's call arrives;
// a stop request is a cancellation of the call or the server's ending.
inline ToolAnswer callTool(MCPServer& server, const std::string& tool, const nlohmann::json& arguments,
                           std::stop_token stop = {}) {
    const nlohmann::json request = {{"jsonrpc", "2.0"},
                                    {"id", 1},
                                    {"method", "tools/call"},
                                    {"params", {{"name", tool}, {"arguments", arguments}}}};
    const auto line = server.handle(request.dump(), std::move(stop));
    if (!line) {
        ADD_FAILURE() << "No reply to " << tool;
        return {};
    }
    const auto result = nlohmann::json::parse(*line).at("result");
    return {result.at("content").at(0).at("text").get<std::string>(), result.at("isError").get<bool>()};
}

} // namespace lumo::testing
