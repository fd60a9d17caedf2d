/*
 * Checks how competitor_words picks competitors, counts the words in their names and subtitles,
 * and stars those already in the app's own listing. Competitors come from the ids passed or, when
 * these give none, from the saved search results of the country's keywords. The fake App Store
 * supplies names and ratings by lookup and subtitles by page, so listings have to be added before
 * the call. The ids in the last lookup show which competitors were picked.
 */
#include "mcp/KeywordToolFixture.h"

using lumo::testing::FakeAppStore;
using lumo::testing::FakeResponse;
using nlohmann::json;

namespace {

class CompetitorWordsTool : public lumo::testing::KeywordToolTest {
protected:
    // The subtitle goes on the app's German page, apart from the lookup data, so it is found when
    // the call asks about "de". Without a subtitle no page is set.
    void addApp(int64_t id, const std::string& name, int64_t ratings, const std::string& subtitle = "") {
        appStore.addApp(FakeAppStore::app(id, name, ratings));
        if (!subtitle.empty()) appStore.setPage("de", id, FakeAppStore::page(name, subtitle));
    }

    // Gives the ids of the latest lookup, joined by commas, or an empty text if none was sent.
    // Earlier lookups don't show, so check it right after the call it is meant for.
    std::string lookedUp() {
        const auto lookups = appStore.requests(FakeAppStore::lookupPath);
        return lookups.empty() ? "" : lookups.back().queryValue("id").value_or("");
    }
};

} // namespace

TEST_F(CompetitorWordsTool, ListsTheCompetitorsAndTheirWordsMarkingTheOwnListing) {
    saveApp("a", 1);
    // The stars below come from this listing: "stift" from the subtitle, "karte" and "notiz" from
    // the keywords.
    store.setAppSetting(
        "a", "listingSnapshot",
        R"([{"locale":"de-DE","name":"Lumo","subtitle":"Stift und Papier","keywords":"karte,notiz"}])",
        clock.now());
    addApp(10, "Notiz Karte", 50, "Stift &amp; Karte");
    addApp(11, "Karte Pro", 900);
    addApp(12, "Zeichnen", 900, "Karte");

    // A bare id, a store link and "+12" each give an id; "nothing" gives none and is skipped
    // without an error.
    const auto answer =
        call("competitor_words",
             {{"app_id", "a"},
              {"country", "DE"},
              {"competitors", {"10", "https://apps.apple.com/de/app/karte/id11?l=en", "+12", "nothing"}}});
    EXPECT_FALSE(answer.isError);
    // Competitors keep the order given, while the names behind a word go by ratings. Notiz Karte
    // has "karte" in both name and subtitle but counts once, making 3. Words with equal counts are
    // in alphabetical order.
    EXPECT_EQ(answer.text, "Competitors in DE:\n"
                           "- Notiz Karte \u2014 Stift & Karte [50 ratings]\n"
                           "- Karte Pro [900 ratings]\n"
                           "- Zeichnen \u2014 Karte [900 ratings]\n"
                           "Words (competitors using it; * = already in your listing):\n"
                           "* karte: 3 \u2014 Karte Pro, Zeichnen, Notiz Karte\n"
                           "* notiz: 1 \u2014 Notiz Karte\n"
                           "  pro: 1 \u2014 Karte Pro\n"
                           "* stift: 1 \u2014 Notiz Karte\n"
                           "  zeichnen: 1 \u2014 Zeichnen");
    EXPECT_EQ(lookedUp(), "10,11,12");
}

TEST_F(CompetitorWordsTool, EntriesThatGiveNoIDFallBackToTheDefaultCompetitors) {
    saveApp("a", 1);
    // App 1 is the app itself and is left out. 30 is in two German searches and 20 in one, giving
    // "30,20"; 40 is known from France alone.
    checkedKeyword("a", "de", "notiz", {{1, "Me"}, {30, "Thirty"}, {20, "Twenty"}});
    checkedKeyword("a", "de", "karte", {{30, "Thirty"}});
    checkedKeyword("a", "fr", "carte", {{40, "Forty"}});
    // The null stands for leaving the argument out. The last list shows what isn't read as an id:
    // capital "ID", a leading space, and "id" without digits.
    const json ignored[] = {json(), json::array(), {"ID12345", " 12", "id"}};
    for (const auto& competitors : ignored) {
        json arguments = {{"app_id", "a"}, {"country", "de"}};
        if (!competitors.is_null()) arguments["competitors"] = competitors;
        EXPECT_FALSE(call("competitor_words", arguments).isError);
        EXPECT_EQ(lookedUp(), "30,20") << competitors;
    }
    EXPECT_EQ(call("competitor_words", {{"app_id", "a"}, {"country", "de"}, {"competitors", {12, 13}}}).text,
              "Unexpected data: competitors[0] must be a string, not 12.")
        << "ids sent as numbers are refused, not replaced by the default competitors";
}

TEST_F(CompetitorWordsTool, UsesTheFirstTenIDsGiven) {
    saveApp("a", 1);
    json competitors = json::array();
    for (int id = 101; id <= 112; ++id)
        competitors.push_back("id" + std::to_string(id));
    // The repeat doesn't use up one of the ten places. If it did, the lookup would end at 109
    // instead of 110.
    competitors.insert(competitors.begin() + 1, "id101");
    call("competitor_words", {{"app_id", "a"}, {"country", "de"}, {"competitors", competitors}});
    EXPECT_EQ(lookedUp(), "101,102,103,104,105,106,107,108,109,110");
}

TEST_F(CompetitorWordsTool, CapsTheWordLinesAtFortyAndNamesAtThree) {
    saveApp("a", std::nullopt);
    json competitors = json::array();
    // Five apps with nine words of their own plus one shared word make 5 * 9 + 1 = 46 words, six
    // more than are shown. Ratings equal the id, so apps 5, 4 and 3 are the three named for
    // "shared".
    for (int id = 1; id <= 5; ++id) {
        std::string name = "Shared";
        for (int word = 0; word < 9; ++word)
            name += " w" + std::to_string(id) + std::string(1, char('a' + word));
        addApp(id, name, id);
        competitors.push_back(std::to_string(id));
    }
    const auto answer =
        call("competitor_words", {{"app_id", "a"}, {"country", "de"}, {"competitors", competitors}});
    const auto wordsAt = answer.text.find("Words (");
    ASSERT_NE(wordsAt, std::string::npos);
    // Counting starts at the words heading and the answer has no newline at its end, so each
    // newline stands for one word line.
    const auto lines = std::count(answer.text.begin() + wordsAt, answer.text.end(), '\n');
    EXPECT_EQ(lines, 40);
    EXPECT_NE(answer.text.find("\n  shared: 5 \u2014 Shared w5a w5b"), std::string::npos);
    EXPECT_EQ(answer.text.find(", Shared w2a"), std::string::npos) << "three names, most ratings first";
}

TEST_F(CompetitorWordsTool, OrdinaryAnswersAndRefusals) {
    saveApp("a", 1);
    EXPECT_EQ(
        call("competitor_words", {{"app_id", "a"}, {"country", "De"}}).text,
        "No competitors known in DE yet. Track keywords there first (research_keywords with save=true), "
        "or pass competitors.");
    // An id the lookup doesn't find is no error: both headings remain with nothing under them.
    EXPECT_EQ(call("competitor_words", {{"app_id", "a"}, {"country", "de"}, {"competitors", {"404"}}}).text,
              "Competitors in DE:\nWords (competitors using it; * = already in your listing):");

    EXPECT_EQ(call("competitor_words", {{"app_id", "nope"}}).text,
              "No tracked app with that id. list_apps gives the tracked apps and their ids.");
    EXPECT_EQ(call("competitor_words", {{"app_id", "a"}}).text, "Unexpected data: Missing country");
    EXPECT_EQ(call("competitor_words", {{"country", "de"}}).text, "Unexpected data: Missing app_id");
    // This reply stays in place for later lookups, so the failing call comes last.
    appStore.server().on("GET", FakeAppStore::lookupPath, FakeResponse{500, {}, ""});
    const auto failed =
        call("competitor_words", {{"app_id", "a"}, {"country", "de"}, {"competitors", {"7"}}});
    EXPECT_TRUE(failed.isError);
    EXPECT_EQ(failed.text, "Apple returned 500. App lookup failed.");
}
