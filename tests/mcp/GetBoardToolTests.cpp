/*
 * Tests get_board, which lists an app's tracked keywords one line each with rank, movement,
 * popularity and difficulty, and puts notes about untranslated words in front. The tests track
 * terms, add checks and rows of Apple's popularity where a line needs them, and compare the text
 * or its lines. Two checks are needed to show a movement, so the test of the line format records
 * one at 7 days and one at 0. The tests of the notes need tracked terms alone, without checks.
 */
#include "mcp/ToolCallFixture.h"

#include <sstream>

namespace lumo::testing {
namespace {

using nlohmann::json;

// A newline at the end adds no empty line, and an empty text gives no lines at all, so the sizes
// compared below count real lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

class GetBoardToolTests : public ToolCallFixture {
protected:
    // Without a country the key is left out altogether, which asks for the whole board.
    ToolAnswer board(const std::string& appID, const std::optional<std::string>& country = std::nullopt) {
        json arguments = {{"app_id", appID}};
        if (country) arguments["country"] = *country;
        return call("get_board", arguments);
    }

    void trackAll(const std::string& country, const std::vector<std::string>& terms) {
        for (const auto& term : terms)
            track("app", country, term);
    }

    // Saves what Apple's lists say about a term. No popularity means the term was looked for and
    // isn't in them, which the board words differently from having no row.
    void adsRow(const std::string& country, const std::string& term, std::optional<int64_t> popularity) {
        store.saveAdsPopularity({{country, term, "2024-06-02", popularity, 3, std::nullopt, std::nullopt}},
                                now);
    }
};

TEST_F(GetBoardToolTests, NothingToShowIsAnOrdinaryAnswer) {
    saveApp("app");
    EXPECT_EQ(board("app").text, "No tracked keywords yet.");
    const auto kept = track("app", "de", "haushaltsbuch");
    EXPECT_EQ(board("nobody"), (ToolAnswer{unknownApp("nobody"), true}))
        << "no board for an app that isn't tracked";
    // A country filter that matches nothing names where the keywords are; one that is no country
    // says what a country is.
    EXPECT_EQ(board("app", "fr"),
              (ToolAnswer{"No tracked keywords in FR. The app has them in DE; call get_board without country for all "
                          "of them.",
                          true}));
    EXPECT_EQ(board("app", "zz"), (ToolAnswer{"Unexpected data: Unknown or unsearchable country \"zz\". Use a "
                                              "two-letter App Store country code that storefronts lists, such as us.",
                                              true}));
    // Blanks around the code are refused, not trimmed, while capitals are accepted.
    EXPECT_EQ(board("app", " de ").isError, true);
    EXPECT_FALSE(board("app", "DE").isError);
    // With its one keyword inactive the app has nothing to point to, so the fr filter that was an
    // error above now gets the ordinary answer.
    store.setKeywordActive(kept.id, false);
    EXPECT_EQ(board("app", "fr").text, "No tracked keywords yet.");
    const auto answer = board("app");
    EXPECT_FALSE(answer.isError);
    EXPECT_EQ(answer.text, "No tracked keywords yet.");
}

TEST_F(GetBoardToolTests, ABlankAppIDIsAnArgumentError) {
    // No app is saved, so the answer must come from the blank id itself and not from looking it
    // up.
    const auto answer = call("get_board", {{"app_id", " \t"}});
    EXPECT_TRUE(answer.isError);
    EXPECT_EQ(answer.text,
              "Unexpected data: app_id is empty. Pass a tracked app's id; list_apps gives them.");
}

TEST_F(GetBoardToolTests, EachLineShowsRankMovementPopularityAndDifficulty) {
    saveApp("app");
    const auto example = track("app", "de", "zeiterfassung", "time tracking", "time tracking");
    // Rank 15 a week ago and 12 now make up 3. The check carries popularity 30, but the row from
    // Apple added below wins, and the line shows 41 (Apple).
    check(example, 7, 15);
    check(example, 0, 12, 30, 57);
    adsRow("de", "zeiterfassung", 41);

    // A single check has nothing to be compared with, so it reads first check whether or not the
    // app was found.
    check(track("app", "us", "a first", "a1"), 0, 5);
    check(track("app", "us", "a lost", "a2"), 0, std::nullopt);
    // From 10 to 14 is down 4, since a larger rank number is worse. The pairs after it cover the
    // changes that have no number: out of the results, into them, and absent both times.
    const auto down = track("app", "us", "b down", "b1");
    check(down, 7, 10);
    check(down, 0, 14, 22, 33);
    const auto out = track("app", "us", "b out", "b2");
    check(out, 7, 8);
    check(out, 0, std::nullopt);
    const auto in = track("app", "us", "c in", "c1");
    check(in, 7, std::nullopt);
    check(in, 0, 9);
    const auto never = track("app", "us", "c never", "c2");
    check(never, 7, std::nullopt);
    check(never, 0, std::nullopt);
    // Without a check the movement stays empty between its two dots, and popularity and difficulty
    // show 0. The next two terms differ from this one by their Apple row alone.
    track("app", "us", "d unchecked", "d1");
    track("app", "us", "d unlisted", "d2");
    adsRow("us", "d unlisted", std::nullopt);
    track("app", "us", "e apple", "e1");
    adsRow("us", "e apple", 70);

    const auto answer = board("app");
    EXPECT_FALSE(answer.isError);
    // The German term was tracked first but comes last: the lines follow their ideas, from a1 to
    // time tracking, not the order of tracking.
    EXPECT_EQ(
        answer.text,
        "US \u00b7 a first \u00b7 idea: a1 \u00b7 #5 \u00b7 first check \u00b7 pop 30 (est.) \u00b7 diff 40\n"
        "US \u00b7 a lost \u00b7 idea: a2 \u00b7 not found \u00b7 first check \u00b7 pop 30 (est.) \u00b7 "
        "diff 40\n"
        "US \u00b7 b down \u00b7 idea: b1 \u00b7 #14 \u00b7 down 4 \u00b7 pop 22 (est.) \u00b7 diff 33\n"
        "US \u00b7 b out \u00b7 idea: b2 \u00b7 not found \u00b7 dropped out \u00b7 pop 30 (est.) \u00b7 "
        "diff 40\n"
        "US \u00b7 c in \u00b7 idea: c1 \u00b7 #9 \u00b7 entered results \u00b7 pop 30 (est.) \u00b7 diff "
        "40\n"
        "US \u00b7 c never \u00b7 idea: c2 \u00b7 not found \u00b7 no change \u00b7 pop 30 (est.) \u00b7 "
        "diff 40\n"
        "US \u00b7 d unchecked \u00b7 idea: d1 \u00b7 not checked \u00b7  \u00b7 pop 0 (est.) \u00b7 diff 0\n"
        "US \u00b7 d unlisted \u00b7 idea: d2 \u00b7 not checked \u00b7  \u00b7 pop 0 (est.; not in Apple's "
        "top-500 lists) \u00b7 diff 0\n"
        "US \u00b7 e apple \u00b7 idea: e1 \u00b7 not checked \u00b7  \u00b7 pop 70 (Apple) \u00b7 diff 0\n"
        "DE \u00b7 zeiterfassung (time tracking) \u00b7 idea: time tracking \u00b7 #12 \u00b7 up 3 \u00b7 "
        "pop 41 "
        "(Apple) \u00b7 diff 57");
}

TEST_F(GetBoardToolTests, SeriousLocalWordBreachesGetANoteBeforeTheLines) {
    saveApp("app");
    // This keyword makes the same words in Germany and Austria count as a copy of an English one.
    trackAll("us", {"expense tracker"});
    // France: 2 of 4 generic English words, the majority form.
    trackAll("fr", {"best", "facile", "free", "gratuit"});
    // Spain: 2 of 5, Italy: 3 of 3 but fewer than 4 words; neither is serious.
    trackAll("es", {"ahorro", "best", "free", "gastos", "presupuesto"});
    // Every word here is English, but with 3 of them the list is too short for the majority rule;
    // Austria's 3 words get a note just because one is a copy.
    trackAll("it", {"best", "easy", "free"});
    // Germany: one copy of an English keyword among 10 words names every flagged word.
    trackAll("de", {"ausgaben", "best", "expense tracker", "finanzen", "geld", "haushaltsbuch", "konto",
                    "kosten", "rechnung", "sparen"});
    // Austria: 3 words, one copied, is serious too.
    trackAll("at", {"best", "expense tracker", "free"});

    // Austria's words are all English, yet the copied keyword decides the form of the note: it
    // names the words instead of asking for a new list as France's does.
    const std::string austria =
        "Local-word rule: 3 of 3 words tracked in Austria are English without a reason "
        "recorded: best, expense tracker, free. Replace them with local words or record "
        "a reason.";
    const std::string germany =
        "Local-word rule: 2 of 10 words tracked in Germany are English without a reason "
        "recorded: best, expense tracker. Replace them with local words or record a "
        "reason.";
    const std::string france = "Local-word rule: 2 of 4 words tracked in France are English without a reason "
                               "recorded. Redo this country's list in the local language.";

    const auto all = linesOf(board("app").text);
    // 3 notes and 1 + 4 + 5 + 3 + 10 + 3 = 26 keywords. It ends the test on a mismatch, because
    // the lines below index into the list.
    ASSERT_EQ(all.size(), 3u + 26u);
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 3),
              (std::vector<std::string>{austria, germany, france}));
    // ahorro sorts before all the other terms tracked here, so a Spanish line leads even though us
    // was tracked first.
    EXPECT_EQ(all[3].rfind("ES \u00b7 ahorro \u00b7", 0), 0u) << all[3];

    const auto french = linesOf(board("app", "FR").text);
    ASSERT_EQ(french.size(), 1u + 4u);
    EXPECT_EQ(french[0], france);
    // Starts at 1 to skip the note. The filter must hold for the notes as well: those for Austria
    // and Germany are gone.
    for (std::size_t index = 1; index < french.size(); ++index)
        EXPECT_EQ(french[index].rfind("FR \u00b7", 0), 0u) << french[index];

    // Exactly the 5 keyword lines, so a country below the limits gets no note even when it is
    // asked for by itself.
    const auto spanish = linesOf(board("app", "es").text);
    EXPECT_EQ(spanish.size(), 5u);
    EXPECT_EQ(spanish[0].rfind("ES \u00b7", 0), 0u);
    EXPECT_EQ(linesOf(board("app", "us").text).size(), 1u);
}

} // namespace
} // namespace lumo::testing
