#pragma once

#include "fakes/ManualClock.h"
#include "fakes/ScopedEnvironment.h"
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

// A server without remote clients on a temporary store whose database folder (and so every app's
// fallback screenshot folder) lies in the temporary folder. Tools are called through the server's
// own dispatch. The app "a" (Habit Hero, source en-US) is tracked.
class ScreenshotToolsFixture : public ::testing::Test {
protected:
    static constexpr double now = 1'718'280'000;

    ScreenshotToolsFixture() {
        clock.set(now);
        TrackedApp app;
        app.id = "a";
        app.name = "Habit Hero";
        app.primaryLocale = "en-US";
        store.saveApp(app);
    }

    MCPServer& server() {
        if (!server_)
            server_ = std::make_unique<MCPServer>(store, MCPServer::Clients{},
                                                  ServerEnvironment::fixed({{"LUMO_AGENT_NAME", agent}}), clock);
        return *server_;
    }

    ToolAnswer call(const std::string& tool, const nlohmann::json& arguments) {
        return callTool(server(), tool, arguments);
    }

    // The answer's text after its first line, as JSON.
    nlohmann::json jsonAfterFirstLine(const ToolAnswer& answer) {
        EXPECT_FALSE(answer.isError) << answer.text;
        return nlohmann::json::parse(answer.text.substr(answer.text.find('\n') + 1), nullptr, false);
    }

    std::optional<std::string> setting(const std::string& key) { return store.appSetting("a", key); }
    void setSetting(const std::string& key, const std::string& value) { store.setAppSetting("a", key, value, now); }

    TempFolder temp;
    ScopedEnvironment database{"LUMO_DB", temp.file("Lumo.sqlite")};
    ManualClock clock;
    LumoStore store{temp.file("Lumo.sqlite"), clock};
    std::string agent = "claude";

private:
    std::unique_ptr<MCPServer> server_;
};

} // namespace lumo::testing
