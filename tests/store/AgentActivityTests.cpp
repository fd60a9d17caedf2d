/*
 * Covers the log of agents' tool calls, from a row in the database to the words shown for it. Rows
 * are recorded through the store, listed newest first and pruned now and then so that the table
 * stays bounded. Reading a database row is lenient and falls back to defaults, while reading JSON
 * refuses a missing step. The remaining tests check plain functions that derive a row's texts: the
 * step a call belongs to, the tool's label, and a one-line summary built from that label, the
 * arguments and any error.
 */
#include "base/LumoError.h"
#include "mcp/MCPServer.h"
#include "store/AgentActivity.h"
#include "store/StoreFixture.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>

using lumo::AgentActivity;
using lumo::SQLite;

namespace {

class AgentActivityLog : public lumo::testing::StoreFixture {
protected:
    // Goes through the real recording path, so a call can set off the prune when its new id is a
    // multiple of 100.
    void record(const std::optional<std::string>& app = "app", bool ok = true) {
        AgentActivity::record(*store, "claude", "get_board", app, "Read keyword ranks", ok, "english",
                              clock.now());
    }
    // Fills the log up to the given id without going through the prune.
    void fillTo(int64_t id) {
        // Carries on after the highest id, or starts at 1 when the table is empty. One transaction
        // holds the whole run, which spares a commit for each of up to two thousand rows.
        raw->transaction([&] {
            for (int64_t i = value("SELECT COALESCE(MAX(id),0) FROM agent_activity").intValue().value() + 1;
                 i <= id; ++i)
                raw->run("INSERT INTO agent_activity(id,at,agent,tool,summary,ok,step) "
                         "VALUES(?,0,'a','t','s',1,'overview')",
                         {i});
        });
    }
    int64_t count() { return value("SELECT COUNT(*) FROM agent_activity").intValue().value(); }
    int64_t minID() { return value("SELECT MIN(id) FROM agent_activity").intValue().value(); }
};

} // namespace

TEST_F(AgentActivityLog, RecordsEveryFieldAndListsNewestFirst) {
    // Recorded first and so gets id 1, yet it is listed second. The failed call and the fractional
    // time check that neither is changed on the way through the database.
    AgentActivity::record(*store, "claude", "propose_listing", "app", "Wrote a listing draft · de-DE", false,
                          "languages", 1700000000.25);
    record(std::nullopt);
    const auto all = store->agentActivity(std::nullopt, 10);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].appID, std::nullopt);
    EXPECT_EQ(all[1], (AgentActivity{1, 1700000000.25, "claude", "propose_listing", "app",
                                     "Wrote a listing draft · de-DE", false, "languages"}));
    // A row without an app lists only without an app filter.
    const auto ofApp = store->agentActivity("app", 10);
    ASSERT_EQ(ofApp.size(), 1u);
    EXPECT_EQ(ofApp[0].id, 1);
    EXPECT_EQ(store->agentActivity(std::nullopt, 1).size(), 1u);
}

TEST_F(AgentActivityLog, EveryHundredthRowPrunesToTheNewestTwoThousand) {
    // Stops one short of 2,000 so that the next record call takes id 2000 and runs the prune at
    // its edge.
    fillTo(1999);
    record();
    EXPECT_EQ(count(), 2000); // id 2000: the bound is 0, nothing goes
    // The next record gets id 2100, so the bound is 2100 - 2000 = 100. Ids 1 to 100 go, and 101 to
    // 2100 remain, which is 2,000 rows.
    fillTo(2099);
    record();
    EXPECT_EQ(count(), 2000);
    EXPECT_EQ(minID(), 101);
    record();
    EXPECT_EQ(count(), 2001); // id 2101 is no multiple of 100
}

TEST(AgentActivityDecode, ReadsUnexpectedColumnKindsAsDefaults) {
    SQLite::Row row;
    // A fraction is cut off, so 12.9 reads as id 12, and a whole number serves as a time. For ok
    // just 1 means true, so 2 reads as false. A number in app_id gives no app, and a null step
    // becomes "overview".
    row.set("id", 12.9);
    row.set("at", int64_t{5});
    row.set("ok", int64_t{2});
    row.set("app_id", int64_t{3});
    row.set("step", nullptr);
    EXPECT_EQ(AgentActivity::decode(row),
              (AgentActivity{12, 5, "", "", std::nullopt, "", false, "overview"}));
    row.set("ok", int64_t{1});
    row.set("agent", "codex");
    EXPECT_TRUE(AgentActivity::decode(row).ok);
    EXPECT_EQ(AgentActivity::decode(row).agent, "codex");
    // A row without columns gives the same defaults, so decoding never depends on a column being
    // there.
    EXPECT_EQ(AgentActivity::decode(SQLite::Row{}),
              (AgentActivity{0, 0, "", "", std::nullopt, "", false, "overview"}));
}

TEST(AgentActivityJSON, UsesTheFieldNamesAndLeavesOutNoApp) {
    const AgentActivity row{3,    10,       "claude", "get_board", std::nullopt, "Read keyword ranks",
                            true, "english"};
    // The time is 10 seconds after the start of 1970 and is written as UTC text, not as a number.
    // Without an app the appID key is missing altogether.
    EXPECT_EQ(row.toJSON(), nlohmann::json::parse(
                                R"({"id":3,"at":"1970-01-01T00:00:10Z","agent":"claude","tool":"get_board",
        "summary":"Read keyword ranks","ok":true,"step":"english"})"));
    EXPECT_EQ(AgentActivity::fromJSON(row.toJSON()), row);
    auto withApp = row;
    withApp.appID = "app";
    EXPECT_EQ(withApp.toJSON()["appID"], "app");
    EXPECT_EQ(AgentActivity::fromJSON(withApp.toJSON()), withApp);
    // Unlike a database row, JSON without a step is refused instead of being given "overview".
    auto noStep = row.toJSON();
    noStep.erase("step");
    EXPECT_THROW(AgentActivity::fromJSON(noStep), lumo::LumoError);
}

TEST(AgentActivityStep, FollowsTheToolTableThenTheLanguage) {
    using std::nullopt;
    // A tool in the table has its step fixed, so submit_review stays in "languages" even for the
    // main locale. For other tools a given locale decides and beats the country: "EN-us" matches
    // "en-US" despite the country "de", and "de-DE" gives "languages" despite "us". Without a
    // locale the country is held against the main locale, where "en" with no region takes "us" as
    // its own but not "gb". With neither, the answer is "english", which stands for the main
    // language even when that is German.
    const struct {
        const char* tool;
        std::optional<std::string> locale;
        std::optional<std::string> country;
        const char* mainLocale;
        const char* step;
    } cases[] = {
        {"release_plan", "de-DE", nullopt, "en-US", "overview"},
        {"record_release", nullopt, nullopt, "en-US", "overview"},
        {"get_price_suggestions", nullopt, "de", "en-US", "pricing"},
        {"get_code_fix_brief", nullopt, nullopt, "en-US", "appText"},
        {"competitor_screenshots", nullopt, "us", "en-US", "screenshots"},
        {"screenshot_text_space", nullopt, nullopt, "en-US", "screenshots"},
        {"submit_review", "en-US", nullopt, "en-US", "languages"},
        {"get_board", nullopt, "US", "en-US", "english"},
        {"get_board", nullopt, "gb", "en-US", "languages"},
        {"get_board", nullopt, nullopt, "en-US", "english"},
        {"get_board", nullopt, "us", "en", "english"},
        {"get_board", nullopt, "en", "en", "english"},
        {"get_board", nullopt, "gb", "en", "languages"},
        {"get_board", nullopt, "de", "de-DE-", "english"},
        {"propose_listing", "EN-us", "de", "en-US", "english"},
        {"propose_listing", "de-DE", "us", "en-US", "languages"},
        {"import_source_screenshots", "fr-FR", nullopt, "en-US", "languages"},
        {"unknown_tool", nullopt, nullopt, "de-DE", "english"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(AgentActivity::stepFor(test.tool, test.locale, test.country, test.mainLocale), test.step)
            << test.tool << " " << test.locale.value_or("-") << " " << test.country.value_or("-") << " "
            << test.mainLocale;
    }
}

// The window's activity bar tells calls apart by their labels: no tool of the catalog may read like
// another, or like a tool name.
TEST(AgentActivityLabels, EveryToolOfTheCatalogHasALabelOfItsOwn) {
    // Keyed by label, so a second tool with the same label is not inserted. emplace then returns
    // the entry already there, which lets the message name both tools.
    std::map<std::string, std::string> toolOfLabel;
    for (const auto& tool : lumo::MCPServer::toolCatalog()) {
        const std::string label = AgentActivity::label(tool.name);
        EXPECT_FALSE(label.empty()) << tool.name;
        EXPECT_EQ(label.find('_'), std::string::npos) << tool.name << ": " << label;
        EXPECT_TRUE(label.front() >= 'A' && label.front() <= 'Z') << tool.name << ": " << label;
        const auto [other, added] = toolOfLabel.emplace(label, tool.name);
        EXPECT_TRUE(added) << tool.name << " and " << other->second << " both read \"" << label << "\"";
    }
    // Shared labels would make this fall short of the catalog's size. A tool added to the catalog
    // needs its own label and a higher number here.
    EXPECT_EQ(toolOfLabel.size(), 47u);
}

// The labels the owner reads in the activity bar; a tool that lost its entry would read as its name.
TEST(AgentActivityLabels, TheGivenToolsReadAsTheirOwnLabels) {
    const std::pair<const char*, const char*> labels[] = {
        {"release_plan", "Read the release plan"},
        {"get_price_suggestions", "Read price suggestions"},
        {"propose_listing", "Wrote a listing draft"},
        {"get_proposals", "Read listing drafts"},
        {"submit_review", "Reviewed"},
        {"get_review_queue", "Read the review queue"},
        {"research_keywords", "Researched keywords"},
        {"suggest", "Read App Store suggestions"},
        {"competitor_words", "Read competitors' words"},
        {"get_audit", "Scored the listing"},
        {"get_board", "Read keyword ranks"},
        {"drop_keyword", "Stopped tracking a keyword"},
        {"propose_purchase_text", "Wrote purchase text"},
        {"get_strings", "Read app text"},
        {"submit_strings", "Translated app text"},
        {"app_text_status", "Checked app text"},
        {"get_work_size", "Sized the work"},
        {"get_code_fix_brief", "Read the code-change brief"},
        {"set_string_catalog", "Linked the app's text"},
        {"screenshot_flow", "Checked the screenshot steps"},
        {"propose_screenshot_copy", "Wrote screenshot words"},
        {"get_screenshot_copy", "Read screenshot words"},
        {"file_captures", "Filed app captures"},
        {"check_screenshots", "Checked screenshots"},
        {"review_screenshots", "Reviewed screenshots"},
        {"render_screenshots", "Rendered screenshots"},
        {"screenshot_brief", "Read the screenshot brief"},
        {"get_app_context", "Read the app's context"},
        {"get_listing", "Read the live listing"},
        {"track_app", "Started tracking an app"},
    };
    for (const auto& [tool, label] : labels)
        EXPECT_EQ(AgentActivity::label(tool), label) << tool;
}

// A tool without a label of its own reads as its name: blanks for underscores, a capital first.
TEST(AgentActivityLabels, AToolWithoutALabelReadsAsItsName) {
    // Only the very first character is raised, so "_x" becomes a blank followed by a small x. The
    // third row shows that a leading letter outside ASCII is raised as well, and an empty name
    // stays empty.
    const std::pair<const char*, const char*> labels[] = {
        {"made_up_tool", "Made up tool"},
        {"_x", " x"},
        {"\xc3\xa9tat_du_jeu", "\xc3\x89tat du jeu"},
        {"", ""},
    };
    for (const auto& [tool, label] : labels)
        EXPECT_EQ(AgentActivity::label(tool), label) << tool;
}

TEST(AgentActivitySummary, JoinsTheLabelAndTheArgumentsThatSayWhatTheCallWasAbout) {
    using nlohmann::json;
    // Longer than the 120 characters that a summary keeps of an error, so the cut shows.
    const std::string long150(150, 'x');
    // Parts follow the label in a fixed order: locale, country in capitals, then counts. A single
    // entry in locales is named, while none or several are counted, so an empty list reads "0
    // languages"; an empty terms list adds nothing. A proposal id may be a number or text.
    // Arguments of an unexpected type are skipped, as in the row with a numeric locale. Of an
    // error the first line after any leading line breaks is kept, and an error of nothing but a
    // line break still leaves "failed: ".
    const struct {
        const char* tool;
        json arguments;
        std::optional<std::string> error;
        std::string summary;
    } cases[] = {
        {"get_board", json::object(), std::nullopt, "Read keyword ranks"},
        {"propose_listing",
         {{"locale", "de-DE"}, {"country", "de"}},
         std::nullopt,
         "Wrote a listing draft \u00b7 de-DE \u00b7 DE"},
        {"get_audit",
         {{"locales", {"fr-FR", "de-DE"}}, {"terms", {"a", "b", "c"}}},
         std::nullopt,
         "Scored the listing \u00b7 2 languages \u00b7 3 terms"},
        {"get_audit", {{"locales", {"fr-FR"}}}, std::nullopt, "Scored the listing \u00b7 fr-FR"},
        {"get_audit", {{"locales", json::array()}}, std::nullopt, "Scored the listing \u00b7 0 languages"},
        {"submit_review",
         {{"proposal_id", 12}, {"reviews", {1, 2}}},
         std::nullopt,
         "Reviewed \u00b7 #12 \u00b7 2 items"},
        {"submit_review", {{"proposal_id", "12"}}, std::nullopt, "Reviewed \u00b7 #12"},
        {"submit_strings",
         {{"items", {1}}, {"strings", {1, 2, 3}}, {"terms", json::array()}},
         std::nullopt,
         "Translated app text \u00b7 1 items \u00b7 3 strings"},
        {"get_board",
         {{"locale", 3}, {"country", nullptr}, {"terms", "a,b"}},
         std::nullopt,
         "Read keyword ranks"},
        {"get_board",
         {{"country", "us"}},
         "No app\nsecond line",
         "Read keyword ranks \u00b7 US \u2014 failed: No app"},
        {"get_board", json::object(), "\n\nApp not found", "Read keyword ranks \u2014 failed: App not found"},
        {"get_board", json::object(), "\n", "Read keyword ranks \u2014 failed: "},
        {"get_board", json::object(), long150, "Read keyword ranks \u2014 failed: " + std::string(120, 'x')},
        {"watch_competitor", {{"app_id", "app"}}, std::nullopt, "Watch competitor"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(AgentActivity::summaryFor(test.tool, test.arguments, test.error), test.summary)
            << test.summary;
    // Characters, not bytes: a cut never splits a letter.
    std::string accented;
    // Each letter is an e plus a combining accent: three bytes and two code points, but one
    // character to a reader. Of 121 letters 120 are kept, which is 360 bytes. A limit of 120 code
    // points would have stopped after 60 letters, and one of 120 bytes after 40.
    for (int i = 0; i < 121; ++i)
        accented += "e\xcc\x81";
    const std::string line = AgentActivity::summaryFor("get_board", json::object(), accented);
    EXPECT_EQ(line, "Read keyword ranks \u2014 failed: " + accented.substr(0, 120 * 3));
}
