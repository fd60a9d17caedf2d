// The review step's data for one release: which headline it shows, its release line and the texts
// of the keyword that fell in many countries at once.
#include "app/model/review/CountryDetailTexts.h"
#include "app/model/review/ReviewData.h"
#include "store/KeywordStatus.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Checks the data assembled for a single release from its keywords, its live time and whatever
// analysis is at hand. An analysis of another version must not leak into the result: it is dropped
// unless it says it was measured together with this release. What remains decides between a
// waiting headline and a verdict, and whether the release line can name the compared days. Further
// down, the texts of a shared fall and of one country's details are checked from hand-built
// values.
Release reviewedRelease(const std::string& version) {
    Release release;
    release.version = version;
    release.liveAt = 1741089600; // 2025-03-04 12:00 UTC
    return release;
}

VisibilityImpact reviewAnalysis(const std::string& version) {
    VisibilityImpact analysis;
    analysis.version = version;
    analysis.days = 7;
    // The windows become Mar 1–7 and Mar 12–18, the days the release line prints further down.
    for (int day = 1; day <= 7; ++day) {
        analysis.beforeDays.push_back("2025-03-0" + std::to_string(day));
        analysis.afterDays.push_back("2025-03-" + std::to_string(11 + day));
    }
    return analysis;
}

TEST(ReviewData, HeadlineWaitsOnlyWhileTheReleaseNumbersMayStillCome) {
    const std::vector<KeywordStatus> none;
    const Release release = reviewedRelease("2.4");
    const std::optional<VisibilityImpact> absent;
    const std::optional<VisibilityImpact> other = reviewAnalysis("2.3");
    std::optional<VisibilityImpact> combined = reviewAnalysis("2.3");
    // Still the analysis of 2.3, but it names 2.4 as measured with it, so it counts for the
    // reviewed release too.
    combined->combinedWith = VisibilityImpact::CombinedRelease{"2.4", "2025-03-04"};
    const struct {
        const char* name;
        // Held by reference on purpose: the loop below recognises the combined case by the address
        // of this object, which a copy would change.
        const std::optional<VisibilityImpact>& visibility;
        bool loading, error, note;
        bool waiting;
    } cases[] = {
        {"nothing known yet", absent, false, false, false, true},
        {"reading", absent, true, false, false, true},
        {"an error", absent, false, true, false, false},
        {"a note from the service", absent, false, false, true, false},
        {"another release's analysis", other, false, false, false, false},
        {"another release's analysis while reading", other, true, false, false, true},
        {"measured together with this one, while reading", combined, true, false, false, false},
    };
    for (const auto& c : cases) {
        // A missing or foreign analysis keeps the headline waiting while reading goes on. An error
        // or a note ends the wait, since no numbers are on their way, and so does a foreign
        // analysis once reading has stopped.
        const auto data = ReviewData::of(
            {release, none, release.liveAt, c.visibility, c.loading, c.error, c.note}, "Focus: Deep");
        EXPECT_EQ(data.headline == ReviewData::loadingHeadline("2.4"), c.waiting) << c.name;
        // Only the combined analysis belongs to 2.4, so in the other cases the data must hold
        // none, even where one was passed in.
        EXPECT_EQ(data.visibility.has_value(), &c.visibility == &combined) << c.name;
    }
    EXPECT_EQ(ReviewData::loadingHeadline("2.4").sentence, "Reading the newest numbers for 2.4…");
    EXPECT_EQ(ReviewData::loadingHeadline("2.4").tag, "Checking");
}

TEST(ReviewData, TitleAndReleaseLineNameTheWindowsOnlyWithTheReleaseAnalysis) {
    const std::vector<KeywordStatus> none;
    const Release release = reviewedRelease("2.4");
    const std::optional<VisibilityImpact> other = reviewAnalysis("2.3");
    const std::optional<VisibilityImpact> own = reviewAnalysis("2.4");
    // The analysis of 2.3 is present but foreign, so the line says it is waiting instead of
    // showing the days of 2.3.
    const auto waiting = ReviewData::of({release, none, release.liveAt, other}, "Focus Timer: Deep Work");
    EXPECT_EQ(waiting.title(), "Review · 2.4");
    EXPECT_EQ(waiting.releaseLine(), "Live Mar 4 · waiting for Apple's numbers");
    EXPECT_EQ(waiting.shortName, "Focus Timer");
    EXPECT_TRUE(waiting.rows.empty());
    // With its own analysis the line names the days after the update first, then the days before.
    EXPECT_EQ(ReviewData::of({release, none, release.liveAt, own}, "x").releaseLine(),
              "Live Mar 4 · Mar 12–18 vs Mar 1–7");
}

TEST(ReviewData, SharedFallNamesHowManyCountriesAndTheWorstEntries) {
    // Each entry holds a country, the rank before and the rank after; no rank after reads as "not
    // in top 200".
    CountryReview::SharedFall fall{"timer", 4, 4, {{"DE", 8, std::nullopt}, {"FR", 8, 31}}};
    EXPECT_EQ(ReviewData::sharedFallTitle(fall), "“timer” fell in all 4 countries where it ranked");
    // Once fewer countries fell than ranked the keyword, "all 4" turns into "3 of 5". The sentence
    // doesn't depend on these counts and lists just the entries it is given.
    fall.fell = 3;
    fall.ranked = 5;
    EXPECT_EQ(ReviewData::sharedFallTitle(fall), "“timer” fell in 3 of 5 countries where it ranked");
    EXPECT_EQ(ReviewData::sharedFallSentence(fall),
              "Biggest falls: Germany #8 → not in top 200, France #8 → #31. Look at what this update changed "
              "around it before the next one.");
}

} // namespace
} // namespace lumo::testing

namespace lumo::testing {
namespace {

// A missing rank on either side stands for a keyword that entered or left the ranking, as in the
// gains and the drop below.
RankImpact::Move detailMove(int64_t id, std::optional<int64_t> before, std::optional<int64_t> after) {
    RankImpact::Move move;
    move.keywordID = id;
    move.term = "k" + std::to_string(id);
    move.before = before;
    move.after = after;
    return move;
}

TEST(CountryDetailTexts, NumbersShowTheLabelOnlyForLargeFiguresAndAtMostThreeMoves) {
    CountryReview row;
    row.code = "DE";
    row.seen = CountryReview::Change{1204, 1530, "▲ 27%", CountryReview::Trend::up, false};
    // This label already spells out both figures, so putting it in brackets after them would only
    // repeat them.
    row.opened = CountryReview::Change{12, 30, "12 → 30", CountryReview::Trend::up, true};
    for (int64_t id = 1; id <= 5; ++id)
        row.gains.push_back(detailMove(id, std::nullopt, 40));
    row.drops = {detailMove(9, 18, std::nullopt)};
    // Without an analysis the window line says it is waiting, while the numbers and moves still
    // come from the row.
    const auto texts = CountryDetailTexts::of(row, nullptr);
    EXPECT_EQ(texts.title, "Germany");
    EXPECT_EQ(texts.window, "Waiting for Apple’s reports");
    EXPECT_EQ(texts.numbers[0],
              (CountryDetailTexts::Number{"Seen", "1204 → 1530  (▲ 27%)", Tone::good, true}));
    EXPECT_EQ(texts.numbers[1].value, "12 → 30");
    // The row's downloads were left unset, which shows as a dash without a tone rather than as 0.
    EXPECT_EQ(texts.numbers[2], (CountryDetailTexts::Number{"First downloads", "—", Tone::none, false}));
    // Five gains are cut to three; the single drop is below the limit and stays.
    ASSERT_EQ(texts.gains.size(), 3u);
    EXPECT_EQ(texts.gains[0].ranks, "— → #40");
    ASSERT_EQ(texts.drops.size(), 1u);
    EXPECT_EQ(texts.drops[0].ranks, "#18 → —");
}

} // namespace
} // namespace lumo::testing
