#pragma once

#include "base/Clock.h"
#include "mcp/MCPServer.h"

#include <nlohmann/json.hpp>
#include <string>

namespace lumo::sample {

// An agent of the sample store as the window's runner starts one: with an MCP server of its own
// over the store, which records the agent's family when it connects. Its reviews go through the
// review tool, so the drafts' statuses follow the approval rule as they would for a real agent.
class SampleAgent {
public:
    SampleAgent(LumoStore& store, const std::string& name, const std::string& family);
    SampleAgent(const SampleAgent&) = delete;
    SampleAgent& operator=(const SampleAgent&) = delete;

    const std::string& name() const { return server_.clientName(); }
    // Submits the app's review items as given at that time; throws when the tool saves one not.
    void review(const std::string& appID, nlohmann::json items, double at);

private:
    class ReviewClock final : public Clock {
    public:
        double now() const override { return now_; }
        void set(double now) { now_ = now; }

    private:
        double now_ = 0;
    };

    ReviewClock clock_;
    MCPServer server_;
};

} // namespace lumo::sample
