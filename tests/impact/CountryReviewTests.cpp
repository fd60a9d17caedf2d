#include "impact/CountryReview.h"
#include "impact/VisibilityImpact.h"

#include <gtest/gtest.h>

using namespace lumo;
using Trend = CountryReview::Trend;
using Move = RankImpact::Move;

TEST(CountryReview, ChangesAsPercentagesOrCounts) {
    struct Case {
        int64_t before, after;
        Trend trend;
        std::string label;
        bool small;
    } cases[] = {
        {20, 21, Trend::up, "▲ 5%", false},     {100, 97, Trend::same, "● 3%", false},
        {100, 96, Trend::down, "▼ 4%", false},  {200, 201, Trend::same, "● 1%", false},
        {200, 199, Trend::same, "● 1%", false}, {40, 58, Trend::up, "▲ 45%", false},
        {3, 9, Trend::up, "3 → 9", true},       {10, 14, Trend::same, "10 → 14", true},
        {0, 5, Trend::up, "0 → 5", true},       {5, 0, Trend::down, "5 → 0", true},
        {19, 30, Trend::same, "19 → 30", true}, {0, 4, Trend::same, "0 → 4", true},
        {12, 6, Trend::down, "12 → 6", true},   {0, 0, Trend::same, "0 → 0", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountryReview::change(c.before, c.after),
                  (CountryReview::Change{c.before, c.after, c.label, c.trend, c.small}))
            << c.before << " " << c.after;
}

namespace {

Move move(const std::string& country, const std::string& term, std::optional<int64_t> before,
          std::optional<int64_t> after, int64_t popularity = 30) {
    return {0, term, term, std::nullopt, country, popularity, before, after};
}

CountryVisibility country(const std::string& territory, double impressionsBefore, double impressionsAfter,
                          bool comparable = true) {
    CountryVisibility entry;
    entry.territory = territory;
    entry.before = {impressionsBefore, 0, impressionsBefore / 10, impressionsBefore / 100};
    entry.after = {impressionsAfter, 0, impressionsAfter / 10, impressionsAfter / 100};
    entry.discoveryComparable = comparable;
    entry.downloadsComparable = comparable;
    return entry;
}

std::vector<std::string> codes(const std::vector<CountryReview>& rows) {
    std::vector<std::string> codes;
    for (const auto& row : rows)
        codes.push_back(row.code);
    return codes;
}

} // namespace

TEST(CountryReview, RowsJoinVisibilityAndRanks) {
    VisibilityImpact visibility;
    visibility.days = 7;
    visibility.downloadDays = 5;
    visibility.countries = {country("de", 100, 120), country("SE", 20, 17.1), country("fr", 0, 0),
                            country("it", 10, 10, false)};
    visibility.countries[0].affected = false;
    visibility.countries[0].newLanguage = true;
    visibility.countries[1].newLanguage = true;
    RankImpact impact;
    impact.moves = {move("de", "schlaf", 5, 3, 10),       move("de", "ruhe", std::nullopt, 40, 20),
                    move("de", "wecker", 3, 5),           move("DE", "traum", 5, 4),
                    move("de", "nacht", 2, std::nullopt), move("us", "sleep", std::nullopt, std::nullopt),
                    move("jp", "睡眠", std::nullopt, 9)};

    const auto rows = CountryReview::rows(visibility, impact);
    EXPECT_EQ(codes(rows), (std::vector<std::string>{"DE", "SE", "JP", "IT"}));

    const CountryReview& de = rows[0];
    EXPECT_EQ(de.seen, CountryReview::change(700, 840));
    EXPECT_EQ(de.opened, CountryReview::change(70, 84));
    EXPECT_EQ(de.downloads, CountryReview::change(5, 6)) << "first downloads scale by downloadDays";
    EXPECT_EQ(de.changed, false) << "the analysis' verdict wins over the new language";
    ASSERT_EQ(de.gains.size(), 2u);
    EXPECT_EQ(de.gains[0].term, "ruhe") << "entering the results counts as 50 places";
    EXPECT_EQ(de.gains[1].term, "schlaf");
    ASSERT_EQ(de.drops.size(), 2u);
    EXPECT_EQ(de.drops[0].term, "nacht");
    EXPECT_EQ(de.drops[1].term, "wecker");
    EXPECT_EQ(de.up, 2);
    EXPECT_EQ(de.down, 2);
    EXPECT_TRUE(de.hasRanks);
    EXPECT_EQ(de.rankTrend(), Trend::same);

    const CountryReview& se = rows[1];
    EXPECT_EQ(se.seen, CountryReview::change(140, 120));
    EXPECT_EQ(se.changed, true);
    EXPECT_FALSE(se.hasRanks);
    EXPECT_EQ(se.rankTrend(), std::nullopt);

    const CountryReview& jp = rows[2];
    EXPECT_EQ(jp.seen, std::nullopt);
    EXPECT_EQ(jp.changed, std::nullopt);
    EXPECT_EQ(jp.up, 1);
    EXPECT_EQ(jp.rankTrend(), Trend::same);

    const CountryReview& it = rows[3];
    EXPECT_EQ(it.seen, std::nullopt) << "not comparable";
    EXPECT_EQ(it.downloads, std::nullopt);
    EXPECT_EQ(it.changed, false);
}

TEST(CountryReview, RowsNeedFiguresOrMeasuredRanks) {
    VisibilityImpact visibility;
    visibility.days = 0; // used as 1 for discovery, as 0 for downloads
    visibility.countries = {country("fr", 0, 0), country("at", 0.2, 0.2), country("ch", 0.4, 0)};
    RankImpact impact;
    impact.moves = {move("us", "sleep", std::nullopt, std::nullopt)};
    auto rows = CountryReview::rows(visibility, impact);
    EXPECT_EQ(codes(rows), (std::vector<std::string>{"CH", "AT"}))
        << "equal impressions after: later code first";
    EXPECT_EQ(rows[0].seen, CountryReview::change(0, 0));
    EXPECT_EQ(rows[0].downloads, CountryReview::change(0, 0));

    impact.moves.push_back(move("fr", "sommeil", std::nullopt, 40));
    rows = CountryReview::rows(visibility, impact);
    EXPECT_EQ(codes(rows), (std::vector<std::string>{"FR", "CH", "AT"}));
    EXPECT_TRUE(rows[0].hasRanks);

    rows = CountryReview::rows(std::nullopt, impact);
    EXPECT_EQ(codes(rows), (std::vector<std::string>{"FR"}));
    EXPECT_EQ(rows[0].changed, std::nullopt);
}

TEST(CountryReview, RankTrendNeedsANetOfTwoMoves) {
    RankImpact impact;
    impact.moves = {move("de", "a", 9, 5), move("de", "b", 9, 5), move("fr", "c", 5, 9),
                    move("fr", "d", 5, 9), move("fr", "e", 5, 9), move("fr", "f", 9, 5)};
    const auto rows = CountryReview::rows(std::nullopt, impact);
    EXPECT_EQ(rows[0].code, "FR");
    EXPECT_EQ(rows[0].rankTrend(), Trend::down);
    EXPECT_EQ(rows[0].netMoves(), -2);
    EXPECT_EQ(rows[1].rankTrend(), Trend::up);
}

TEST(CountryReview, SharedFalls) {
    const auto fall = [](int fell, int held, const std::string& term = "sleep") {
        std::vector<Move> moves;
        const char* countries[] = {"de", "fr", "it", "es", "se", "nl", "at"};
        for (int i = 0; i < fell + held; ++i)
            moves.push_back(i < fell ? move(countries[i], term, 10, 10 + 5 * (i + 1))
                                     : move(countries[i], term, 10, 10));
        return moves;
    };
    RankImpact impact;
    impact.moves = fall(3, 2);
    auto shared = CountryReview::sharedFalls(impact);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->fell, 3);
    EXPECT_EQ(shared->ranked, 5);
    EXPECT_EQ(shared->worst, (std::vector<CountryReview::SharedFall::Country>{
                                 {"IT", 10, 25}, {"FR", 10, 20}, {"DE", 10, 15}}));
    impact.moves = fall(2, 1);
    EXPECT_FALSE(CountryReview::sharedFalls(impact)) << "fewer than 3 drops";
    impact.moves = fall(3, 3);
    EXPECT_FALSE(CountryReview::sharedFalls(impact)) << "half the countries";

    // Terms group without regard to case; moves without a before rank do not count.
    impact.moves = fall(3, 0, "Sleep");
    impact.moves.push_back(move("us", "SLEEP", std::nullopt, 50));
    auto more = fall(4, 1, "rain");
    impact.moves.insert(impact.moves.end(), more.begin(), more.end());
    impact.moves.push_back(move("jp", "sleep", 1, std::nullopt));
    shared = CountryReview::sharedFalls(impact);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->term, "rain") << "more countries fell";
    impact.moves.push_back(move("gb", "sleep", 3, std::nullopt));
    shared = CountryReview::sharedFalls(impact);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->term, "Sleep")
        << "as spelled first; ties on fell go to more ranked, then the first met";
    EXPECT_EQ(shared->fell, 5);
    EXPECT_EQ(shared->worst[0], (CountryReview::SharedFall::Country{"JP", 1, std::nullopt}));
}

TEST(CountryReview, Regions) {
    for (const auto& [code, region] :
         {std::pair{"gb", "Europe"}, std::pair{"TR", "Europe"}, std::pair{"us", "Americas"},
          std::pair{"PY", "Americas"}, std::pair{"MO", "Asia-Pacific"}, std::pair{"ZA", "Other"},
          std::pair{"", "Other"}})
        EXPECT_EQ(CountryReview::region(code), region) << code;
    EXPECT_EQ(CountryReview::regionOrder(),
              (std::vector<std::string>{"Europe", "Americas", "Asia-Pacific", "Other"}));
}
