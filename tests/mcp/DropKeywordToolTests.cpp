/*
 * Tests drop_keyword and keyword_history by calling them with JSON arguments and comparing mostly
 * whole answer texts, so a changed wording breaks them just like a changed behaviour. A test saves
 * an app, tracks terms and records checks in the store, calls a tool, then reads the store again
 * to see what changed or stayed. The order matters: a term has to be tracked before it can be
 * checked or dropped. Checks are placed by days before the fixture's now, and the dates in the
 * answers follow from that.
 */
#include "mcp/ToolCallFixture.h"

namespace lumo::testing {
namespace {

using nlohmann::json;

class DropKeywordToolTests : public ToolCallFixture {
protected:
    // Compares with the exact stored spelling, so Café can't be looked up as CAFE. Dropped
    // keywords have to be in the list too, because a term that isn't found records a test failure.
    // Without that failure, the false returned at the end would let EXPECT_FALSE pass for a term
    // that was not stored at all.
    bool isActive(const std::string& country, const std::string& term) {
        for (const auto& keyword : store.keywords("app", country, true))
            if (keyword.term == term) return keyword.active;
        ADD_FAILURE() << term << " is not stored in " << country;
        return false;
    }
};

TEST_F(DropKeywordToolTests, ArgumentsAreCheckedInReadingOrderBeforeTheStore) {
    // No app is saved here, yet no case answers that the app is unknown: arguments are judged
    // before the store is asked. The empty object lacks everything but is told about app_id, which
    // pins the order. In the last case the literal is split after \x07 because the d and e of
    // demand are hex digits and would be read into the escape. The character is reported as number
    // 3, counting from 1 after n and o.
    const std::vector<std::pair<json, std::string>> cases = {
        {json::object(), "Unexpected data: Missing app_id"},
        {{{"app_id", "app"}}, "Unexpected data: Missing reason"},
        {{{"app_id", "app"}, {"reason", "no demand"}, {"term", "budget"}},
         "Unexpected data: Pass term or terms, and country or countries."},
        {{{"app_id", "app"}, {"reason", "no demand"}, {"countries", {"de", 7}}, {"term", "budget"}},
         "Unexpected data: countries[1] must be a string, not 7."},
        {{{"app_id", "app"}, {"reason", "no demand"}, {"country", "de"}, {"terms", "budget"}},
         "Unexpected data: terms must be an array of strings, not a string."},
        {{{"app_id", "app"}, {"reason", "no demand"}, {"country", 5}, {"term", "budget"}},
         "Unexpected data: country must be a string, not 5."},
        {{{"app_id", "app"},
          {"reason", std::string("no\x07"
                                 "demand")},
          {"country", "de"},
          {"term", "budget"}},
         "Unexpected data: reason holds the control character U+0007 at character 3. Texts may hold line "
         "breaks and tabs but no other control characters."},
    };
    for (const auto& [arguments, error] : cases) {
        const auto answer = call("drop_keyword", arguments);
        // These checks don't end the test, so the remaining cases still run; the printed arguments
        // tell which case broke.
        EXPECT_TRUE(answer.isError) << arguments;
        EXPECT_EQ(answer.text, error) << arguments;
    }
}

TEST_F(DropKeywordToolTests, DropsEveryTermInEveryCountryAndNamesTheRest) {
    saveApp("app");
    track("app", "de", "budget");
    check(track("app", "de", "Café"), 1, 4);
    // Both forms of each argument are given and joined, the list before the single value: DE, then
    // at; budget and ausgaben, then CAFE. The answer goes country by country through the terms, 2
    // x 3 = 6 pairs, of which 2 are dropped and 4 named as not tracked.
    const auto answer = call("drop_keyword", {{"app_id", "app"},
                                              {"reason", " wrong meaning "},
                                              {"countries", {"DE"}},
                                              {"country", "at"},
                                              {"terms", {"budget", "ausgaben"}},
                                              {"term", "CAFE"}});
    EXPECT_FALSE(answer.isError);
    // CAFE finds Café, so matching ignores case and accents. A dropped term is shown in its stored
    // spelling, an untracked one as the call spelled it.
    EXPECT_EQ(answer.text,
              "Stopped tracking 2: budget (DE), Café (DE). History kept. Not tracked: ausgaben (DE), "
              "budget (AT), ausgaben (AT), CAFE (AT).");
    EXPECT_FALSE(isActive("de", "budget"));
    EXPECT_FALSE(isActive("de", "Café"));
    // The reason keeps its outer blanks. Its key is built from the lower-case country and the
    // stored term, not from the DE and CAFE that were passed.
    EXPECT_EQ(store.appSetting("app", "dropped:de:budget"), " wrong meaning ");
    EXPECT_EQ(store.appSetting("app", "dropped:de:Café"), " wrong meaning ");
    EXPECT_EQ(store.appSettingUpdatedAt("app", "dropped:de:budget"), now);

    // The check saved one day before now must still be readable although its keyword is no longer
    // active.
    const auto history = call("keyword_history", {{"app_id", "app"}, {"country", "de"}, {"term", "café"}});
    EXPECT_FALSE(history.isError);
    EXPECT_EQ(history.text, "2024-06-12 \u00b7 rank 4 \u00b7 pop 30 \u00b7 diff 40");
}

TEST_F(DropKeywordToolTests, RepeatsAreDroppedOnceAndLargeRequestsRefusedBeforeAnyChange) {
    saveApp("app");
    track("app", "de", "budget");
    // The repeats differ at most in case: de, DE and de are one country, and budget, Budget and
    // BUDGET one term. That leaves 2 x 2 pairs to answer instead of 4 x 4.
    const auto answer = call("drop_keyword", {{"app_id", "app"},
                                              {"reason", "no demand"},
                                              {"countries", {"de", "DE", "at"}},
                                              {"country", "de"},
                                              {"terms", {"budget", "Budget", "sparen", "BUDGET"}}});
    EXPECT_EQ(answer.text, "Stopped tracking 1: budget (DE). History kept. Not tracked: sparen (DE), "
                           "budget (AT), sparen (AT).");

    track("app", "fr", "budget");
    json terms = json::array();
    for (int index = 0; index < 200; ++index)
        terms.push_back("term " + std::to_string(index));
    // The tracked term comes first and fr is the first country, so a tool that dropped before
    // counting would already have hit this pair when it refused.
    terms[0] = "budget";
    json countries = json::array();
    for (const auto* country : {"fr", "de", "at", "ch", "us", "gb"})
        countries.push_back(country);
    // 200 terms are just within the limit for terms, but with 6 countries they make 1200 pairs.
    const auto tooMany = call(
        "drop_keyword", {{"app_id", "app"}, {"reason", "r"}, {"countries", countries}, {"terms", terms}});
    EXPECT_TRUE(tooMany.isError);
    EXPECT_EQ(tooMany.text,
              "Unexpected data: Pass at most 1000 term and country pairs at a time (1200 given). "
              "Split them over several calls.");
    // With one country these are 201 pairs, far below 1000, so here the limit on terms is what
    // refuses.
    terms.push_back("one more");
    EXPECT_EQ(
        call("drop_keyword", {{"app_id", "app"}, {"reason", "r"}, {"country", "fr"}, {"terms", terms}}).text,
        "Unexpected data: Pass at most 200 terms at a time (201 given). Split them over several calls.");
    EXPECT_EQ(call("drop_keyword",
                   {{"app_id", "app"}, {"reason", "r"}, {"country", "fr"}, {"term", std::string(101, 'b')}})
                  .text,
              "Unexpected data: term has 101 characters; at most 100 are accepted. Shorten it.");
    EXPECT_TRUE(isActive("fr", "budget")) << "a refused call drops nothing";
}

TEST_F(DropKeywordToolTests, NothingTrackedIsANotFoundError) {
    saveApp("app");
    const auto dropped = track("app", "us", "budget");
    // budget is stored for us but inactive, and ausgaben is active in de alone, so neither counts
    // as tracked for a call about us. With nothing at all to drop the answer becomes an error,
    // whereas a partial match is a success.
    store.setKeywordActive(dropped.id, false);
    track("app", "de", "ausgaben");
    const json arguments = {
        {"app_id", "app"}, {"reason", "no demand"}, {"country", "us"}, {"terms", {"budget", "ausgaben"}}};
    const auto answer = call("drop_keyword", arguments);
    EXPECT_TRUE(answer.isError);
    EXPECT_EQ(answer.text, "None of those are tracked: budget (US), ausgaben (US)");
    EXPECT_FALSE(store.appSetting("app", "dropped:us:budget"));
    // An app that isn't tracked is named as such, not as an app whose keywords aren't.
    auto unknown = arguments;
    unknown["app_id"] = "nobody";
    EXPECT_EQ(call("drop_keyword", unknown), (ToolAnswer{unknownApp("nobody"), true}));
}

TEST_F(DropKeywordToolTests, HistoryListsTheNewest26ChecksNewestFirst) {
    saveApp("app");
    const auto keyword = track("app", "fr", "budget");
    // Saved oldest first, so newest first can't come from the order of saving. Even days get their
    // number as rank and odd days none, popularity is 50 + day and difficulty is day, so each line
    // tells its day: day 26 gives rank 26, pop 76, diff 26. Days 27 to 30 must be cut.
    for (int day = 30; day >= 1; --day)
        check(keyword, day, day % 2 == 0 ? std::optional<int64_t>(day) : std::nullopt, 50 + day, day);
    const auto answer = call("keyword_history", {{"app_id", "app"}, {"country", "FR"}, {"term", " BUDGET "}});
    EXPECT_FALSE(answer.isError);
    std::vector<std::string> lines;
    // The <= takes in the last line, which has no newline after it: find returns npos, min cuts
    // that to the size, and start then moves one past the end and stops the loop.
    for (std::size_t start = 0; start <= answer.text.size();) {
        const auto end = std::min(answer.text.find('\n', start), answer.text.size());
        lines.push_back(answer.text.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines.front(), "2024-06-12 \u00b7 rank \u2014 \u00b7 pop 51 \u00b7 diff 1");
    EXPECT_EQ(lines[1], "2024-06-11 \u00b7 rank 2 \u00b7 pop 52 \u00b7 diff 2");
    EXPECT_EQ(lines.back(), "2024-05-18 \u00b7 rank 26 \u00b7 pop 76 \u00b7 diff 26");
}

TEST_F(DropKeywordToolTests, HistoryLeavesOutACheckDatedOutsideTheCalendarAndNamesIt) {
    saveApp("app");
    const auto keyword = track("app", "fr", "budget");
    check(keyword, 2, 7);
    // Solves now - days * 86400 = 1e15 for the days. The result is negative, which puts the check
    // millions of years ahead, past the year 9999.
    check(keyword, (now - 1e15) / 86400, 3);
    const auto answer = call("keyword_history", {{"app_id", "app"}, {"country", "fr"}, {"term", "budget"}});
    EXPECT_FALSE(answer.isError) << answer.text;
    EXPECT_EQ(answer.text,
              "Left out a check of budget, which can't be read: The moment 1e+15 lies outside the "
              "calendar years 1 to 9999.\n2024-06-11 \u00b7 rank 7 \u00b7 pop 30 \u00b7 diff 40");
}

TEST_F(DropKeywordToolTests, HistoryOfWhatIsNotTrackedSaysWhatAndHowToTrackIt) {
    saveApp("app");
    track("app", "fr", "café");
    const std::string next =
        ". get_board lists the tracked keywords; research_keywords with save true starts tracking a term.";
    // Unlike drop_keyword, the history lookup minds accents: cafe misses café, while CAFÉ below
    // finds it because case is ignored.
    const std::vector<std::pair<json, std::string>> cases = {
        {{{"app_id", "app"}, {"country", "fr"}, {"term", "cafe"}},
         "Not tracked: \"cafe\" in FR for Budget Buddy" + next},
        {{{"app_id", "app"}, {"country", "de"}, {"term", "café"}},
         "Not tracked: \"café\" in DE for Budget Buddy" + next},
        {{{"app_id", "app"}, {"country", "fr"}},
         "Not tracked: no term was given. Pass the term whose checks you want; get_board lists the tracked "
         "keywords."},
        {{{"app_id", "nobody"}, {"country", "fr"}, {"term", "café"}}, unknownApp("nobody")},
    };
    for (const auto& [arguments, text] : cases) {
        const auto answer = call("keyword_history", arguments);
        EXPECT_TRUE(answer.isError) << arguments;
        EXPECT_EQ(answer.text, text) << arguments;
    }
    // A tracked term without checks gives an empty text, not one of the errors above.
    EXPECT_EQ(call("keyword_history", {{"app_id", "app"}, {"country", "fr"}, {"term", "CAFÉ"}}).text, "");
    EXPECT_EQ(call("keyword_history", {{"app_id", "app"}, {"term", "café"}}).text,
              "Unexpected data: Missing country");
    EXPECT_EQ(call("keyword_history", {{"app_id", "app"}, {"country", "fr"}, {"term", 5}}).text,
              "Unexpected data: term must be a string, not 5.")
        << "a mistyped term is refused, not read as no term";
}

} // namespace
} // namespace lumo::testing
