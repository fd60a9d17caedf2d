/*
 * Drives the watch_competitor and compare_competitors tools against a fake App Store and checks
 * their answers. Each test saves app "a" first. Some then build the watched list through the tool
 * itself, others write it straight into the "rivals" app setting, which both tools work from.
 * Tests of refusals and removals also look at the stored setting and the recorded requests,
 * because a correct answer alone wouldn't show that nothing was written or looked up.
 */
#include "mcp/KeywordToolFixture.h"
#include "research/Rivals.h"

using lumo::Rival;
using lumo::Rivals;
using lumo::testing::FakeAppStore;
using lumo::testing::FakeResponse;
using lumo::testing::ToolAnswer;
using nlohmann::json;

namespace {

class WatchedCompetitors : public lumo::testing::KeywordToolTest {
protected:
    // Reads the stored setting rather than a tool's answer, so a test sees what was really saved.
    std::vector<Rival> watched() { return Rivals::decode(store.appSetting("a", "rivals")); }
    void watch(std::vector<Rival> rivals) {
        // Writing past the tool skips its lookup and its checks, so a test can start from a list
        // with the same ID twice.
        store.setAppSetting("a", "rivals", Rivals::encode(rivals), clock.now());
    }
    // Gives only the text and drops the error flag; tests that care about the flag use call()
    // directly.
    std::string watchText(const json& competitor, bool remove = false) {
        json arguments = {{"app_id", "a"}, {"competitor", competitor}};
        // An addition leaves the key out altogether instead of sending false, so it also covers
        // the default.
        if (remove) arguments["remove"] = true;
        return call("watch_competitor", arguments).text;
    }
};

const std::string recorded = ". Their ranks are recorded from the next keyword check.";

} // namespace

TEST_F(WatchedCompetitors, AddsByIDOrLinkInTheAppsFirstCountry) {
    saveApp("a", 1, {"fr", "de"});
    appStore.addApp(FakeAppStore::app(123456789, "Carnet", 5));
    appStore.addApp(FakeAppStore::app(55555, "Bloc", 5));

    // Surrounding spaces and the newline are dropped before the ID is read.
    EXPECT_EQ(watchText("  123456789\n"), "Watching: Carnet (123456789)" + recorded);
    // The ID comes from the id55555 part of the link and the query after it is ignored. The answer
    // lists the whole list, not just the new entry.
    EXPECT_EQ(watchText("https://apps.apple.com/fr/app/bloc/id55555?l=en"),
              "Watching: Carnet (123456789), Bloc (55555)" + recorded);
    EXPECT_EQ(watched(), (std::vector<Rival>{{123456789, "Carnet"}, {55555, "Bloc"}}));
    const auto lookups = appStore.requests(FakeAppStore::lookupPath);
    ASSERT_EQ(lookups.size(), 2u);
    // The first lookup came from a bare ID, so "fr" can only come from the app's own countries,
    // where it stands before "de".
    EXPECT_EQ(lookups[0].queryValue("country"), "fr");
    EXPECT_EQ(lookups[0].queryValue("id"), "123456789");
}

TEST_F(WatchedCompetitors, LocalRefusalsAnswerWithoutALookupOrAWrite) {
    saveApp("a", 1);
    // Five entries fill the list, which the third refusal below depends on.
    watch({{11, "One"}, {12, "Two"}, {13, "Three"}, {14, "Four"}, {15, "Five"}});
    const auto before = store.appSettingUpdatedAt("a", "rivals");
    // Time has to move on: a write at the same moment would leave the same timestamp, and the last
    // check would pass unnoticed.
    clock.advance(60);
    EXPECT_EQ(watchText("1"), "That's the app itself.");
    // "+13" reads as 13. The list is already full here, so this answer also shows that duplicates
    // are checked before the limit.
    EXPECT_EQ(watchText("+13"), "Already watching Three.");
    EXPECT_EQ(watchText("99999"), "Already watching 5 rivals. Remove one first.");
    EXPECT_TRUE(appStore.requests().empty());
    EXPECT_EQ(store.appSettingUpdatedAt("a", "rivals"), before);
}

TEST_F(WatchedCompetitors, RemovingTakesOffEveryEntryOfTheIDAndDeletesAnEmptyList) {
    saveApp("a", 1);
    watch({{11, "One"}, {12, "Two"}, {11, "One again"}});
    const auto kept = store.appSetting("a", "rivals");
    // Removing what isn't watched (the app's own id among them) says so and changes nothing.
    EXPECT_EQ(call("watch_competitor", {{"app_id", "a"}, {"competitor", "1"}, {"remove", true}}),
              (ToolAnswer{"Not watching 1, so nothing was removed. Watching: One (11), Two (12), One again (11).",
                          true}));
    // Compares the raw text, so even rewriting the list without its duplicate would fail.
    EXPECT_EQ(store.appSetting("a", "rivals"), kept);
    // Both entries of 11 go in one call, leaving only 12.
    EXPECT_EQ(watchText("11", true), "Watching: Two (12)" + recorded);
    EXPECT_EQ(watchText("12", true), "No rivals watched.");
    // nullopt means the setting is gone; a stored empty list would still give a value.
    EXPECT_EQ(store.appSetting("a", "rivals"), std::nullopt);
    EXPECT_EQ(call("watch_competitor", {{"app_id", "a"}, {"competitor", "12"}, {"remove", true}}),
              (ToolAnswer{"Not watching 12, so nothing was removed. No rivals watched.", true}));
    EXPECT_TRUE(appStore.requests().empty());
}

TEST_F(WatchedCompetitors, AnUnknownAppIsNamedWithItsCountry) {
    saveApp("a", 1);
    const auto answer = call("watch_competitor", {{"app_id", "a"}, {"competitor", "777777"}});
    EXPECT_TRUE(answer.isError);
    EXPECT_EQ(answer.text, "No app 777777 on the US App Store.");
    // The app was saved without naming countries, and its lookup goes to "us". With no lookup
    // recorded, at(0) throws and the test fails.
    EXPECT_EQ(appStore.requests(FakeAppStore::lookupPath).at(0).queryValue("country"), "us");
    EXPECT_EQ(store.appSetting("a", "rivals"), std::nullopt);
}

TEST_F(WatchedCompetitors, WatchRefusals) {
    saveApp("a", 1);
    const std::string badID = "Unexpected data: competitor must be an App Store ID or apps.apple.com link";
    const struct {
        json arguments;
        std::string text;
    } cases[] = {
        {{{"app_id", "nope"}},
         "No tracked app with that id. list_apps gives the tracked apps and their ids."},
        {{{"competitor", "1"}}, "Unexpected data: Missing app_id"},
        {{{"app_id", "a"}, {"competitor", " \t"}}, "Unexpected data: competitor is empty. Pass an App Store ID or an apps.apple.com link."},
        {{{"app_id", "a"}, {"competitor", "https://apps.apple.com/app/id1234"}}, badID},
        {{{"app_id", "a"}, {"competitor", "Notes app"}}, badID},
        {{{"app_id", "a"}, {"competitor", 12345}},
         "Unexpected data: competitor must be a string, not 12345."},
    };
    for (const auto& c : cases) {
        const auto answer = call("watch_competitor", c.arguments);
        EXPECT_TRUE(answer.isError) << c.arguments;
        EXPECT_EQ(answer.text, c.text) << c.arguments;
    }
    // Set after the loop, for an ID that passes the argument checks and so reaches the lookup.
    appStore.server().on("GET", FakeAppStore::lookupPath, FakeResponse{503, {}, ""});
    EXPECT_EQ(watchText("777777"), "Apple returned 503. App lookup failed.");
}

TEST_F(WatchedCompetitors, ComparesRanksMostPopularFirst) {
    saveApp("a", 1);
    EXPECT_EQ(call("compare_competitors", {{"app_id", "a"}}).text,
              "No rivals watched. Add one with watch_competitor.");
    watch({{11, "One"}, {12, "Two"}});
    // Measured with the rivals: One ranked, Two not in the results.
    checkedKeyword("a", "de", "notiz", {}, 4, 40, std::map<std::string, int64_t>{{"11", 2}});
    // Measured before watching: only the top apps tell, and Two is not among them.
    checkedKeyword("a", "fr", "note", {{1, "Me"}, {11, "One"}}, 1, 40);
    // The app is not in the results while Two is ranked.
    checkedKeyword("a", "de", "karte", {}, std::nullopt, 60, std::map<std::string, int64_t>{{"12", 9}});
    // A keyword without a check gets no line and isn't counted: the summary below says 3, not 4.
    store.addKeyword("a", "de", "unchecked", std::nullopt, std::nullopt, std::nullopt, "test");

    const std::string heading =
        "Ranks per keyword (you, then One, Two). \u2013 = not in results, ? = not measured yet "
        "(checks before watching only know the top 10).";
    const auto answer = call("compare_competitors", {{"app_id", "a"}});
    EXPECT_FALSE(answer.isError);
    // Popularity 60 comes before the two 40s. A rival is above you in karte (#9 while you are not
    // in the results) and in notiz (#2 against #4), but not in note, where you are #1: 2 of 3.
    EXPECT_EQ(answer.text, heading + "\nDE karte [pop 60] you: \u2013 \u00b7 One: \u2013 \u00b7 Two: #9"
                                     "\nDE notiz [pop 40] you: #4 \u00b7 One: #2 \u00b7 Two: \u2013"
                                     "\nFR note [pop 40] you: #1 \u00b7 One: #2 \u00b7 Two: ?"
                                     "\n2 of 3 keywords have a watched rival above you.");
    EXPECT_EQ(call("compare_competitors", {{"app_id", "a"}, {"country", "FR"}}).text,
              heading + "\nFR note [pop 40] you: #1 \u00b7 One: #2 \u00b7 Two: ?"
                        "\n0 of 1 keywords have a watched rival above you.");
    // Letter case doesn't matter in the country, but the trailing space does: "fr " matches no
    // keyword, and the answer is still a heading and a summary rather than an error.
    EXPECT_EQ(call("compare_competitors", {{"app_id", "a"}, {"country", "fr "}}).text,
              heading + "\n0 of 0 keywords have a watched rival above you.");
    EXPECT_EQ(call("compare_competitors", {{"country", "fr"}}).text, "Unexpected data: Missing app_id");
    EXPECT_EQ(call("compare_competitors", {{"app_id", "b"}}).text,
              "No tracked app with that id. list_apps gives the tracked apps and their ids.");
}
