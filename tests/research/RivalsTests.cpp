/*
 * Checks how an app's keyword ranks are set against those of the rivals its owner watches. Rivals
 * are kept as JSON text in a setting, and parseID reads an app id from what a user types or
 * pastes. Rivals::rows then joins keyword statuses with the rival list into sorted rows, and
 * Rivals::report prints those rows. The report test reuses the rows checked just before it, so a
 * change in their order or ranks shows up in both places.
 */
#include "research/Rivals.h"

#include <gtest/gtest.h>

using lumo::KeywordCheck;
using lumo::KeywordStatus;
using lumo::Rival;
using lumo::Rivals;

namespace {

// Gives the keyword a single check. A null rivalRanks means that the check did not look for
// rivals, while a map without some rival's id means that this rival was not found.
KeywordStatus status(const std::string& country, const std::string& term, int64_t popularity,
                     std::optional<int64_t> rank, std::optional<std::map<std::string, int64_t>> rivalRanks,
                     std::vector<int64_t> top = {}) {
    KeywordStatus status;
    status.keyword.country = country;
    status.keyword.term = term;
    KeywordCheck check;
    check.term = term;
    check.country = country;
    check.popularity = popularity;
    check.rank = rank;
    check.rivalRanks = std::move(rivalRanks);
    // The order matters: an app's position in this list, counted from 1, is the rank that rows
    // falls back to.
    for (const int64_t id : top)
        check.topApps.push_back({id, "App", 0, false, std::nullopt, std::nullopt});
    status.recent = {check};
    return status;
}

const std::vector<Rival> rivals = {{111, "Alpha"}, {222, "Beta"}};

} // namespace

TEST(Rivals, TheSettingRoundTripsAndReadsCorruptTextAsNoRivals) {
    // An empty list encodes to no value rather than to an empty JSON array, and decode reads no
    // value as an empty list.
    EXPECT_EQ(Rivals::encode({}), std::nullopt);
    EXPECT_EQ(Rivals::encode(rivals), R"([{"id":111,"name":"Alpha"},{"id":222,"name":"Beta"}])");
    EXPECT_EQ(Rivals::decode(Rivals::encode(rivals)), rivals);
    // One bad entry is enough to give no rivals: a missing name, an id written as a string, or an
    // object where the array should be.
    for (const std::optional<std::string>& text :
         {std::optional<std::string>{}, std::optional<std::string>{""}, std::optional<std::string>{"[{"},
          std::optional<std::string>{R"([{"id":1}])"},
          std::optional<std::string>{R"([{"id":"1","name":"x"}])"},
          std::optional<std::string>{R"({"id":1,"name":"x"})"}})
        EXPECT_TRUE(Rivals::decode(text).empty()) << text.value_or("none");
    EXPECT_EQ(std::string(Rivals::settingKey), "rivals");
    EXPECT_EQ(Rivals::limit, 5u);
}

TEST(Rivals, ParseIDTakesAPositiveIdBareOrFromALink) {
    // After "id" at least five digits are needed: id12345 is taken and id1234 is not. An "id"
    // without digits, as in "idea", is passed over and the search goes on. The prefix is case
    // sensitive, id00000 fails because the number must be positive, and twenty nines do not fit
    // into 64 bits.
    const struct {
        const char* text;
        std::optional<int64_t> id;
    } cases[] = {
        {"  284882215 ", 284882215},
        {"284882215\n", 284882215},
        {"+284882215", 284882215},
        {"https://apps.apple.com/us/app/chess-pro/id284882215?l=de&mt=8", 284882215},
        {"id284882215", 284882215},
        {"idea id12345", 12345},
        {"https://apps.apple.com/us/app/id1234", std::nullopt},
        {"ID284882215", std::nullopt},
        {"chess pro", std::nullopt},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"-284882215", std::nullopt},
        {"id00000", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"id99999999999999999999", std::nullopt},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Rivals::parseID(test.text), test.id) << test.text;
}

TEST(Rivals, RowsCompareTheLatestCheckAndFallBackToTheTopApps) {
    KeywordStatus unchecked;
    unchecked.keyword.term = "never";
    // Its popularity of 99 would put it first if inactive keywords got a row.
    KeywordStatus dropped = status("us", "dropped", 99, 1, std::nullopt);
    dropped.keyword.active = false;
    KeywordStatus apple = status("de", "karte", 10, std::nullopt, std::map<std::string, int64_t>{{"111", 4}});
    apple.apple =
        lumo::AdsPopularity{"de", "karte", "2024-05-06", 70, std::nullopt, std::nullopt, std::nullopt};

    // The input is deliberately out of order. Rows are sorted by falling popularity, and the three
    // that tie at 50 by country and then term: de maps, us atlas, us maps.
    const auto rows = Rivals::rows({status("us", "maps", 50, 12, std::map<std::string, int64_t>{{"111", 3}}),
                                    status("us", "atlas", 50, std::nullopt, std::nullopt, {9, 5, 222}),
                                    status("de", "maps", 50, 2, std::map<std::string, int64_t>{{"222", 9}}),
                                    unchecked, dropped, apple},
                                   rivals);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].keyword.term, "karte");
    EXPECT_EQ(rows[0].popularity, 70) << "Apple's popularity comes first";
    EXPECT_EQ(rows[1].keyword.country, "de");
    EXPECT_EQ(rows[2].keyword.term, "atlas");
    EXPECT_EQ(rows[3].keyword.term, "maps");

    // This check did look for rivals, so Beta gets an entry without a rank, which the report
    // prints as a dash.
    EXPECT_EQ(rows[3].theirs, (std::map<int64_t, std::optional<int64_t>>{{111, 3}, {222, std::nullopt}}));
    // Here the ranks come from the top apps, where 222 is third. Alpha could still rank below that
    // list, so it gets no entry at all and the report prints a question mark. Code that reads
    // theirs must keep a missing entry apart from an empty rank.
    EXPECT_EQ(rows[2].theirs, (std::map<int64_t, std::optional<int64_t>>{{222, 3}})) << "no entry for Alpha";
    EXPECT_EQ(rows[3].rivalsAhead(), 1);
    EXPECT_EQ(rows[2].rivalsAhead(), 1) << "unranked: every ranked rival is ahead";
    // Beta at 9 is behind the app's own rank 2.
    EXPECT_EQ(rows[1].rivalsAhead(), 0);

    // The closing line counts keywords, not rivals: karte, atlas and US maps have one ahead, DE
    // maps has none.
    EXPECT_EQ(
        Rivals::report(rows, rivals),
        "Ranks per keyword (you, then Alpha, Beta). – = not in results, ? = not measured yet (checks before "
        "watching only know the top 10).\n"
        "DE karte [pop 70] you: – · Alpha: #4 · Beta: –\n"
        "DE maps [pop 50] you: #2 · Alpha: – · Beta: #9\n"
        "US atlas [pop 50] you: – · Alpha: ? · Beta: #3\n"
        "US maps [pop 50] you: #12 · Alpha: #3 · Beta: –\n"
        "3 of 4 keywords have a watched rival above you.");
}

TEST(Rivals, ReportWithoutRivalsOrRows) {
    EXPECT_EQ(Rivals::report({}, {}), "No rivals watched. Add one with watch_competitor.");
    // Rivals without any rows still get the heading and a count of 0 of 0.
    EXPECT_EQ(Rivals::report({}, {{1, "Solo"}}),
              "Ranks per keyword (you, then Solo). – = not in results, ? = not measured yet (checks before "
              "watching "
              "only know the top 10).\n0 of 0 keywords have a watched rival above you.");
}
