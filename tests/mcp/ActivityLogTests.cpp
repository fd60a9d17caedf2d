/*
 * Sends tool calls to an MCPServer as JSON text and reads back the activity rows they leave in the
 * store. Server and test share one LumoStore, while a manual clock and a fixed environment make
 * time and agent name predictable. Rows come newest first, so the last call made is the first row
 * checked.
 */
#include "fakes/ManualClock.h"
#include "fakes/TempFolder.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolCall.h"
#include "store/AgentActivity.h"
#include "store/LumoStore.h"
#include "store/TrackedApp.h"

#include <gtest/gtest.h>

using lumo::AgentActivity;
using lumo::LumoStore;
using lumo::MCPServer;
using lumo::ServerEnvironment;
using nlohmann::json;

namespace {

class ActivityLog : public ::testing::Test {
protected:
    void SetUp() override {
        lumo::TrackedApp app;
        app.id = "app-1";
        app.name = "Habit";
        // A main locale other than en-US lets the tests tell where the step came from: a call for
        // DE is "english" for this app but "languages" for an app the store doesn't know.
        app.primaryLocale = "de-DE";
        store.saveApp(app);
    }

    void call(const std::string& tool, const json& arguments) {
        // This checks just that a reply came. A tool that fails still gets one, so whether the
        // call worked has to be read from the row.
        ASSERT_TRUE(server.handle(
            json{{"id", 1}, {"method", "tools/call"}, {"params", {{"name", tool}, {"arguments", arguments}}}}
                .dump()));
    }

    std::vector<AgentActivity> rows() { return store.agentActivity(std::nullopt, 100); }

    // The order of these members matters: the store needs the folder, and the server takes the
    // store and the clock.
    lumo::testing::TempFolder temp;
    LumoStore store{temp.file("Lumo.sqlite")};
    lumo::testing::ManualClock clock{1'700'000'000.5};
    MCPServer server{store, MCPServer::Clients{}, ServerEnvironment::fixed({{"LUMO_AGENT_NAME", "writer"}}),
                     clock};
};

} // namespace

TEST_F(ActivityLog, EveryCallLeavesOneRowBeforeItsReply) {
    call("apple_ads_ideas", {{"app_id", "app-1"}, {"country", "DE"}});
    call("get_board", {{"app_id", "app-9"}, {"country", "de"}, {"terms", {"a", "b"}}});
    // An empty object, not null: the arguments are there, but app_id is missing.
    call("get_listing", json::object());
    const auto logged = rows();
    ASSERT_EQ(logged.size(), 3u);

    // Newest first. A missing app_id: no app, and the failure's first line in the summary.
    EXPECT_EQ(logged[0].tool, "get_listing");
    EXPECT_EQ(logged[0].appID, std::nullopt);
    EXPECT_FALSE(logged[0].ok);
    EXPECT_EQ(logged[0].summary, "Read the live listing \u2014 failed: Unexpected data: Missing app_id");

    // An app id no tracked app has is logged as sent, with the step worked out from en-US.
    EXPECT_EQ(logged[1].appID, "app-9");
    EXPECT_EQ(logged[1].step, "languages");
    EXPECT_FALSE(logged[1].ok);
    // The country was sent as "de" and appears in capitals; the terms are counted, not listed.
    EXPECT_EQ(logged[1].summary, "Read keyword ranks \u00b7 DE \u00b7 2 terms \u2014 failed: " +
                                     lumo::testing::unknownApp("app-9"));

    // A tracked app's own main locale decides the step; the agent and the time are the server's.
    EXPECT_EQ(logged[2].agent, "writer");
    EXPECT_EQ(logged[2].at, 1'700'000'000.5);
    EXPECT_TRUE(logged[2].ok);
    EXPECT_EQ(logged[2].step, "english");
    EXPECT_EQ(logged[2].summary, "Apple ads ideas \u00b7 DE");
}

TEST_F(ActivityLog, RefusedCallsAreLoggedAsFailures) {
    // A second server on the same store, limited to one app by its environment. It has no agent
    // name, so its row carries the fallback "agent".
    MCPServer scoped{store, MCPServer::Clients{}, ServerEnvironment::fixed({{"LUMO_RUN_APP", "app-1"}}),
                     clock};
    ASSERT_TRUE(scoped.handle(R"({"id":1,"method":"tools/call","params":{"name":"list_apps"}})"));
    const auto logged = rows();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_FALSE(logged[0].ok);
    EXPECT_EQ(logged[0].agent, "agent");
    EXPECT_EQ(logged[0].summary,
              "List apps \u2014 failed: Unexpected data: This run is scoped to the selected app.");
}

TEST_F(ActivityLog, SyncAndRestoreAreNeverLogged) {
    // One restore is confirmed and one is not, so the missing rows don't depend on the arguments.
    call("sync_app", {{"app_id", "app-1"}});
    call("restore_backup", {{"confirm", true}});
    call("restore_backup", json::object());
    EXPECT_TRUE(rows().empty());
}

TEST_F(ActivityLog, ARowKeepsASummaryNeverTheWholeInput) {
    // A million characters go into every text the row could copy: tool name, app id, country,
    // locale and terms.
    const std::string huge(1'000'000, 'x');
    call("get_board", {{"app_id", huge}, {"country", huge}, {"terms", json::array({huge, huge})}});
    call(huge, {{"locale", huge}});
    const auto logged = rows();
    ASSERT_EQ(logged.size(), 2u);
    for (const auto& row : logged) {
        EXPECT_LE(row.summary.size(), 1'000u) << row.summary.substr(0, 80);
        EXPECT_LE(row.tool.size(), 200u);
        EXPECT_LE(row.appID.value_or("").size(), 200u);
    }
    // The first call is the older row, at index 1. Its country is in capitals and cut to 200
    // characters, and the error gives the length of app_id instead of repeating it.
    EXPECT_EQ(logged[1].summary, "Read keyword ranks \u00b7 " + std::string(200, 'X') +
                                     " \u00b7 2 terms \u2014 failed: Unexpected data: app_id has 1000000 "
                                     "characters; at most 10000 are accepted. Shorten it.");
}
