/*
 * Runs research_keywords against loopback fakes of the App Store and Apple Ads and checks the line
 * answered for each term, what is saved and which requests are sent. A term is searched first, and
 * its rank, popularity, difficulty and top apps make up its line; a save is tried only after that,
 * so a failed check and a failed save read differently. Whether a term may be saved depends on the
 * country and on the exceptions given. The search results set up before each test decide the
 * ranks, so changing them means changing the expected lines.
 */
#include "ads/AppleAds.h"
#include "ads/AppleAdsCredentials.h"
#include "base/CurlHTTPClient.h"
#include "fakes/FakeAppleAds.h"
#include "fakes/TestKeys.h"
#include "mcp/KeywordToolFixture.h"
#include "store/SQLite.h"

#include <regex>

using lumo::AppleAds;
using lumo::AppleAdsCredentials;
using lumo::testing::FakeAppleAds;
using lumo::testing::FakeAppStore;
using lumo::testing::FakeResponse;
using lumo::testing::TestKey;
using nlohmann::json;
using Lines = std::vector<std::string>;

namespace {

class ResearchKeywords : public lumo::testing::KeywordToolTest {
protected:
    void SetUp() override {
        appStore.addApp(FakeAppStore::app(1, "Lumo", 10));
        appStore.addApp(FakeAppStore::app(10, "Notizen Pro", 500));
        appStore.addApp(FakeAppStore::app(11, "Block", 70));
        appStore.setSearch("notizen", {10, 1});
        appStore.setSearch("todo", {11, 10, 1});
        appStore.setSearch("notes", {11});
        appStore.setSearch("NOTES", {11});
        appStore.setSearch("Planner", {11});
    }

    // The answer's lines with each difficulty written as D: its figure is the engine's business.
    Lines lines(const json& arguments) {
        const auto answer = call("research_keywords", arguments);
        EXPECT_FALSE(answer.isError) << answer.text;
        Lines split;
        std::size_t start = 0;
        // The last line has no newline after it and is added behind the loop, so a text without
        // newlines still gives one line.
        for (std::size_t end; (end = answer.text.find('\n', start)) != std::string::npos; start = end + 1)
            split.push_back(answer.text.substr(start, end - start));
        split.push_back(answer.text.substr(start));
        for (auto& line : split)
            line = std::regex_replace(line, std::regex(" \u00b7 difficulty [0-9]+"), " \u00b7 difficulty D");
        return split;
    }

    std::vector<std::string> trackedTerms() {
        std::vector<std::string> terms;
        // Passing no country takes in the keywords of all countries, so an empty list shows that
        // nothing was saved for app a anywhere.
        for (const auto& keyword : store.keywords("a", std::nullopt, true))
            terms.push_back(keyword.term);
        return terms;
    }
};

// Starts after the term and its [saved] mark, so a test can put either mark in front. Notizen Pro
// "uses term" because its name contains notizen.
const std::string notizenLine =
    ": rank #2 of 2 \u00b7 popularity 5 (est.) \u00b7 difficulty D \u00b7 top: Notizen Pro [500 "
    "ratings, uses term]; Lumo [10 ratings]";
const std::string todoLine =
    ": rank #3 of 3 \u00b7 popularity 5 (est.) \u00b7 difficulty D \u00b7 top: Block [70 ratings]; "
    "Notizen Pro [500 ratings]; Lumo [10 ratings]";
// Begins at the count, because the rank before it reads "not found" when Block is the single
// result.
const std::string blockLine =
    " of 1 \u00b7 popularity 5 (est.) \u00b7 difficulty D \u00b7 top: Block [70 ratings]";

} // namespace

TEST_F(ResearchKeywords, AnswersTheFirstTenTermsWithoutAnApp) {
    json terms = json::array();
    for (int i = 0; i < 9; ++i)
        terms.push_back("notizen");
    terms.push_back("leer");
    terms.push_back("Name \u2014 English meaning");
    terms.push_back("todo");
    // The app isn't tracked, so there is no rank to give (n/a) and nothing to save to, yet the
    // call succeeds.
    const auto answer = lines({{"country", "DE"}, {"terms", terms}, {"app_id", "untracked"}, {"save", true}});
    ASSERT_EQ(answer.size(), 10u);
    EXPECT_EQ(
        answer[0],
        "notizen: rank n/a of 2 \u00b7 popularity 5 (est.) \u00b7 difficulty D \u00b7 top: Notizen Pro [500 "
        "ratings, uses term]; Lumo [10 ratings]");
    EXPECT_EQ(answer[9], "leer: rank n/a of 0 \u00b7 popularity 5 (est.) \u00b7 difficulty D \u00b7 top: ");
    EXPECT_TRUE(trackedTerms().empty());
    for (const auto& search : appStore.requests(FakeAppStore::searchPath))
        EXPECT_NE(search.queryValue("term"), "todo");
}

TEST_F(ResearchKeywords, RefusesBadArgumentsBeforeAnyRequest) {
    const std::string badCountry =
        "Unexpected data: Unknown or unsearchable country \"xx\". Use a two-letter App "
        "Store country code that storefronts lists, such as us.";
    // Blank covers tabs, line breaks and the ideographic space U+3000. The template label is
    // recognised in lower case and with a leading space, and is quoted back as it was given. A
    // term of 101 characters is one too many.
    const struct {
        json arguments;
        std::string text;
    } cases[] = {
        {{{"terms", {"a"}}}, "Unexpected data: Missing country"},
        {{{"country", " \t"}, {"terms", {"a"}}}, "Unexpected data: country is empty. Pass a two-letter App Store country code that storefronts lists, such as us."},
        {{{"country", "xx"}, {"terms", {"a"}}}, badCountry},
        {{{"country", "de"}}, "Unexpected data: terms is empty"},
        {{{"country", "de"}, {"terms", {"a", 1}}}, "Unexpected data: terms[1] must be a string, not 1."},
        {{{"country", "de"}, {"terms", {""}}},
         "Unexpected data: terms[0] is blank. Give a search term there, or leave it out."},
        {{{"country", "de"}, {"terms", {"a", " \n\u3000"}}},
         "Unexpected data: terms[1] is blank. Give a search term there, or leave it out."},
        {{{"country", "de"}, {"terms", {"a"}}, {"save", "true"}},
         "Unexpected data: save must be true or false, not a string."},
        {{{"country", "de"}, {"terms", {"a"}}, {"notes", {{{"term", "a"}, {"meaning", 5}}}}},
         "Unexpected data: notes[0].meaning must be a string, not 5."},
        {{{"country", "de"}, {"terms", {std::string(101, 'a')}}},
         "Unexpected data: terms[0] has 101 characters; at most 100 are accepted. Shorten it."},
        {{{"country", "de"}, {"terms", {"a", "b", " subtitle \u2014 english meaning"}}},
         "Unexpected data: Replace the template label \u201c subtitle \u2014 english meaning\u201d with a "
         "real "
         "search term."},
    };
    for (const auto& c : cases) {
        const auto answer = call("research_keywords", c.arguments);
        EXPECT_TRUE(answer.isError) << c.arguments;
        EXPECT_EQ(answer.text, c.text) << c.arguments;
    }
    // The whole list is checked before the first search, so a good term ahead of a bad one, as "a"
    // before 1, sends nothing either.
    EXPECT_TRUE(appStore.requests().empty());
}

TEST_F(ResearchKeywords, SavesWhatTheLocalWordRuleAllowsAndCountsRealSaves) {
    saveApp("a", 1, {}, "Lumo");
    const json arguments = {
        {"country", "de"},
        {"terms", {"notizen", "notes", "Planner", "NOTES", "todo"}},
        {"app_id", "a"},
        {"save", true},
        {"notes",
         {{{"term", "Notizen "}, {"meaning", "notes"}, {"idea", "note taking"}},
          {{"term", "notizen"}, {"meaning", "second"}},
          {{"term", "todo"}, {"sounds", "toh-doh"}}}},
        {"english_ok",
         {{{"term", "todo"}, {"reason", "searched_in_english"}, {"why", "People there type todo."}}}}};
    const auto answer = lines(arguments);
    ASSERT_EQ(answer.size(), 3u + 5u) << "the summary and the rule run over three lines";
    // NOTES counts among the five but isn't named here, since it differs from notes only in case;
    // it still gets its own line below.
    EXPECT_EQ(answer[0],
              "Saved 2 of 5. Not saved: notes, Planner. Lumo's local-word rule: tracked keywords for de "
              "must use the words people there type. English without a reason: \"notes\" (generic "
              "English words), \"Planner\" (generic English words).");
    EXPECT_TRUE(answer[1].starts_with("Replace each with the local word people search"));
    EXPECT_EQ(Lines(answer.begin() + 3, answer.end()),
              (Lines{"notizen [saved]" + notizenLine, "notes [not saved]: rank not found" + blockLine,
                     "Planner [not saved]: rank not found" + blockLine,
                     "NOTES [not saved]: rank not found" + blockLine, "todo [saved]" + todoLine}));

    const auto keywords = store.keywords("a", "de", false);
    ASSERT_EQ(keywords.size(), 2u);
    EXPECT_EQ(keywords[0].term, "notizen");
    // The note for "Notizen " applies despite its capital and trailing blank, and of two notes for
    // one term the first wins: the meaning is "notes", not "second".
    EXPECT_EQ(keywords[0].idea, "note taking");
    EXPECT_EQ(keywords[0].meaning, "notes");
    EXPECT_EQ(keywords[1].term, "todo");
    EXPECT_EQ(keywords[1].meaning, std::nullopt);
    EXPECT_EQ(keywords[1].sounds, "toh-doh");
    EXPECT_EQ(store.recentChecks(keywords[0].id, 8).at(0).rank, 2);
    EXPECT_TRUE(store.appSetting("a", "local-ok:de:todo").has_value());

    // Saving again re-activates the same keywords and adds a check each.
    lines(arguments);
    // Two keywords remain, and the id read before the second call now has two checks, so the
    // existing rows were used again and not replaced.
    EXPECT_EQ(store.keywords("a", "de", true).size(), 2u);
    EXPECT_EQ(store.recentChecks(keywords[0].id, 8).size(), 2u);
}

TEST_F(ResearchKeywords, AFailedCheckIsItsOwnLineAndIsNotCountedAsSaved) {
    saveApp("a", 1, {}, "Lumo");
    appStore.server().on("GET", FakeAppStore::searchPath, [](const lumo::testing::RecordedRequest& request) {
        if (request.queryValue("term") == "notizen") return FakeResponse{503, {}, ""};
        return FakeResponse::json(json::parse(FakeAppStore::searchAnswer({11})));
    });
    const auto answer =
        lines({{"country", "de"}, {"terms", {"notizen", "notes"}}, {"app_id", "a"}, {"save", true}});
    ASSERT_EQ(answer.size(), 5u);
    // Not saved names the terms the word rule refused. notizen, whose check failed, isn't among
    // them but still counts in the total of two.
    EXPECT_TRUE(answer[0].starts_with("Saved 0 of 2. Not saved: notes. ")) << answer[0];
    EXPECT_EQ(answer[3], "notizen: failed \u2014 Apple returned 503. Store search failed for \"notizen\".");
    EXPECT_TRUE(answer[4].starts_with("notes [not saved]: rank ")) << answer[4];
    EXPECT_TRUE(trackedTerms().empty());
}

TEST_F(ResearchKeywords, WhenEveryCheckFailsTheCallFailsAndSavesNothing) {
    saveApp("a", 1, {}, "Lumo");
    appStore.server().on("GET", FakeAppStore::searchPath, FakeResponse{503, {}, ""});
    const auto answer =
        call("research_keywords",
             {{"country", "de"}, {"terms", {"notizen", "todo"}}, {"app_id", "a"}, {"save", true}});
    EXPECT_EQ(answer, (lumo::testing::ToolAnswer{
                          "No term could be checked in DE, so none was saved.\n"
                          "notizen: failed \u2014 Apple returned 503. Store search failed for \"notizen\".\n"
                          "todo: failed \u2014 Apple returned 503. Store search failed for \"todo\".",
                          true}));
    EXPECT_TRUE(trackedTerms().empty());
}

// A save that fails after its check ran keeps the check's line and says what happened to the save.
TEST_F(ResearchKeywords, ChecksThatRanButCouldNotBeSavedKeepTheirLines) {
    saveApp("a", 1, {}, "Lumo");
    lumo::SQLite(temp.file("Lumo.sqlite"))
        .exec("CREATE TRIGGER locked BEFORE INSERT ON keywords WHEN NEW.term = 'todo' "
              "BEGIN SELECT RAISE(ABORT, 'database is locked'); END");
    const std::string refusal = "\u00b7 not saved \u2014 Unexpected data: database is locked";
    const auto partly = lines({{"country", "us"}, {"terms", {"notizen", "todo"}}, {"app_id", "a"}, {"save", true}});
    ASSERT_EQ(partly.size(), 2u);
    EXPECT_EQ(partly[0], "notizen [saved]" + notizenLine);
    EXPECT_EQ(partly[1], "todo [not saved]" + todoLine + " " + refusal);
    EXPECT_EQ(trackedTerms(), Lines{"notizen"});

    const auto none = call("research_keywords", {{"country", "us"}, {"terms", {"todo"}}, {"app_id", "a"}, {"save", true}});
    EXPECT_TRUE(none.isError);
    EXPECT_TRUE(none.text.starts_with("Checked the terms in US, but none could be saved, so none is tracked: "
                                      "Unexpected data: database is locked\ntodo [not saved]: rank #3 of 3 "))
        << none.text;
}

TEST_F(ResearchKeywords, InAnEnglishCountryEverythingIsSavedAndExceptionsAreStillKept) {
    // No search result has the store id 2, so the rank is "not found", as opposed to the n/a of a
    // call without a tracked app.
    saveApp("a", 2, {}, "Lumo");
    appStore.setSearch("notes", {11, 10});
    const auto answer = lines(
        {{"country", "us"},
         {"terms", {"notes", "todo"}},
         {"app_id", "a"},
         {"save", true},
         {"english_ok", {{{"term", "notes"}, {"reason", "name"}, {"why", "It is our product name."}}}}});
    EXPECT_EQ(
        answer,
        (Lines{
            "notes [saved]: rank not found of 2 \u00b7 popularity 5 (est.) \u00b7 difficulty D \u00b7 top: "
            "Block [70 ratings]; Notizen Pro [500 ratings]",
            "todo [saved]: rank not found" + todoLine.substr(todoLine.find(" of "))}));
    EXPECT_EQ(trackedTerms(), (Lines{"notes", "todo"}));
    // The key holds the language, en, not the country, us.
    EXPECT_TRUE(store.appSetting("a", "local-ok:en:notes").has_value());
}

TEST_F(ResearchKeywords, EnglishOKIsReadOnlyWhenSaving) {
    saveApp("a", 1, {}, "Lumo");
    // The item has a reason but no term. Without save it is ignored; with save it stops the call
    // and nothing is stored.
    const json malformed = {{{"reason", "name"}}};
    EXPECT_FALSE(call("research_keywords",
                      {{"country", "de"}, {"terms", {"notizen"}}, {"app_id", "a"}, {"english_ok", malformed}})
                     .isError);
    const auto refused = call("research_keywords", {{"country", "de"},
                                                    {"terms", {"notizen"}},
                                                    {"app_id", "a"},
                                                    {"save", true},
                                                    {"english_ok", malformed}});
    EXPECT_TRUE(refused.isError);
    EXPECT_EQ(refused.text, "Unexpected data: english_ok: each item needs a term.");
    EXPECT_TRUE(trackedTerms().empty());
}

class ResearchKeywordsWithAppleAds : public ResearchKeywords {
protected:
    // One key pair serves all tests of the class: the client gets the private half and the fake
    // the public half that belongs to it.
    static inline const TestKey key = TestKey::generate();
    // apple has to be declared before ads, whose initialiser asks it for its endpoints, as members
    // are built in the order of their declaration.
    FakeAppleAds apple{{key.publicPEM, "SEARCHADS.client-1", "SEARCHADS.team-1", "key-1"}};
    AppleAds ads{AppleAdsCredentials{"SEARCHADS.client-1", "SEARCHADS.team-1", "key-1", key.pkcs8PEM, 42,
                                     std::nullopt},
                 std::make_shared<lumo::CurlHTTPClient>(), clock, sleeper, apple.endpoints()};
};

TEST_F(ResearchKeywordsWithAppleAds, ShowsAndStoresApplesFiguresOfTheWeek) {
    server = serverWith(&ads);
    // The row is in lower case while the call sends Notizen, so the two have to be matched without
    // regard to case.
    apple.addPopularityRow({{"countryOrRegion", "DE"},
                            {"searchTerm", "notizen"},
                            {"searchPopularity1to100", 61},
                            {"searchPopularity1to5", 4}});
    // This row gives no tier, and the answer shows that as tier 0.
    apple.addPopularityRow(
        {{"countryOrRegion", "DE"}, {"searchTerm", "todo"}, {"searchPopularity1to100", 30}});
    const auto answer = lines({{"country", "de"}, {"terms", {"Notizen", "todo", "notes"}}});
    ASSERT_EQ(answer.size(), 3u);
    EXPECT_NE(answer[0].find(
                  " \u00b7 popularity 5 (est.) \u00b7 Apple popularity 61 (tier 4/5) \u00b7 difficulty D"),
              std::string::npos)
        << answer[0];
    EXPECT_NE(answer[1].find(" \u00b7 Apple popularity 30 (tier 0/5) \u00b7 "), std::string::npos)
        << answer[1];
    EXPECT_NE(answer[2].find(" \u00b7 Apple: not in its top-500 list for the genre \u00b7 "),
              std::string::npos)
        << answer[2];
    // Three entries come from two rows: that notes isn't in Apple's list is stored as well. The
    // keys hold country and term in lower case.
    const auto stored = store.latestAdsPopularity({"de"});
    EXPECT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored.at("de|notizen").popularity, 61);
    ASSERT_EQ(apple.bodies(FakeAppleAds::popularityPath).size(), 1u) << "one request for all the terms";
}

TEST_F(ResearchKeywordsWithAppleAds, AnAppleAdsFailureOnlyLeavesTheFiguresOut) {
    server = serverWith(&ads);
    // A refused request says nothing about the term, so the line has no Apple part at all, not
    // even the "not in its top-500 list" of a term without a row.
    apple.queue(FakeAppleAds::popularityPath, {FakeAppleAds::status(400)});
    const auto answer = lines({{"country", "de"}, {"terms", {"notizen"}}});
    EXPECT_EQ(
        answer,
        (Lines{
            "notizen: rank n/a of 2 \u00b7 popularity 5 (est.) \u00b7 difficulty D \u00b7 top: Notizen Pro "
            "[500 ratings, uses term]; Lumo [10 ratings]"}));
}
