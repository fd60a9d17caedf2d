/*
 * Plays one agent against an in-process MCP server: the constructor sends the initialize request,
 * and review then submits through the server's tool.
 */
#include "SampleAgent.h"

#include <stdexcept>

namespace lumo::sample {

SampleAgent::SampleAgent(LumoStore& store, const std::string& name, const std::string& family)
    : server_(store, MCPServer::Clients{},
              ServerEnvironment::fixed({{"LUMO_AGENT_NAME", name}, {"LUMO_AGENT_FAMILY", family}}), clock_) {
    const nlohmann::json hello = {{"jsonrpc", "2.0"},
                                  {"id", 1},
                                  {"method", "initialize"},
                                  {"params", {{"protocolVersion", "2025-06-18"}, {"capabilities", nlohmann::json::object()}}}};
    server_.handle(hello.dump());
}

void SampleAgent::review(const std::string& appID, nlohmann::json items, double at) {
    // The clock is set before the call so that the tool runs at the review's time.
    clock_.set(at);
    const std::string reply =
        server_.callTool("submit_review", {{"app_id", appID}, {"reviews", std::move(items)}});
    // A refusal comes back as reply text, so it is turned into an exception here.
    if (reply.find("Not saved") != std::string::npos)
        throw std::runtime_error(name() + "'s review wasn't saved: " + reply);
}

} // namespace lumo::sample
