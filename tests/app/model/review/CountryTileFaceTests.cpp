// One country's tile on the review grid: its bar, number lines and frame for the chosen metric.
#include "app/model/review/CountryTileFace.h"
#include "impact/CountryReview.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Seen has values to draw, opened is measured but zero on both sides, and downloads is left unset,
// so one row covers the three situations a bar can meet.
CountryReview tileRow() {
    CountryReview row;
    row.code = "DE";
    row.seen = CountryReview::change(100, 150);
    row.opened = CountryReview::change(0, 0);
    row.hasRanks = true;
    row.up = 5;
    row.down = 2;
    return row;
}

TEST(CountryTileFace, BarOnlyForAMeasuredMetricWithSomethingToDraw) {
    CountryReview row = tileRow();
    const auto seen = CountryTileFace::of(row, ReviewMetric::seen, Tone::good, false);
    EXPECT_EQ(seen.name, "Germany");
    EXPECT_EQ(seen.bars, (CountryTileFace::Bars{100, 150, Tone::good}));
    EXPECT_TRUE(seen.lines[0].emphasised);
    // Opened was measured, but 0 to 0 leaves nothing to draw; downloads has no measurement. Both
    // end without bars.
    EXPECT_EQ(CountryTileFace::of(row, ReviewMetric::opened, Tone::none, false).bars, std::nullopt);
    EXPECT_EQ(CountryTileFace::of(row, ReviewMetric::downloads, Tone::none, false).bars, std::nullopt);
    const auto ranks = CountryTileFace::of(row, ReviewMetric::ranks, Tone::good, false);
    EXPECT_EQ(ranks.bars, std::nullopt);
    // The ranks line is the fourth. Choosing ranks moves the emphasis there from the first line,
    // though ranks have no bars of their own.
    EXPECT_TRUE(ranks.lines[3].emphasised);
    EXPECT_FALSE(ranks.lines[0].emphasised);
    EXPECT_EQ(ranks.lines[2], (CountryTileFace::Line{"Downloads", "—", Tone::none, false}));
    // One non-zero side is enough for a bar, even with nothing before the release.
    row.opened = CountryReview::change(0, 7);
    EXPECT_EQ(CountryTileFace::of(row, ReviewMetric::opened, Tone::good, false).bars,
              (CountryTileFace::Bars{0, 7, Tone::good}));
}

TEST(CountryTileFace, NetRanksColourOnlyFromTwoKeywords) {
    // The text is up minus down, and the colour needs a net of at least two either way: 1 - 0
    // stays neutral, 2 - 4 is bad. In the last case the three rises are ignored, because without
    // ranks the line shows a dash.
    const struct {
        int64_t up, down;
        bool hasRanks;
        const char* text;
        Tone tone;
    } cases[] = {
        {5, 2, true, "+3 net", Tone::good}, {1, 0, true, "+1 net", Tone::none},
        {0, 0, true, "0 net", Tone::none},  {1, 4, true, "-3 net", Tone::bad},
        {2, 4, true, "-2 net", Tone::bad},  {3, 0, false, "—", Tone::none},
    };
    for (const auto& c : cases) {
        CountryReview row = tileRow();
        row.up = c.up, row.down = c.down, row.hasRanks = c.hasRanks;
        const auto line = CountryTileFace::of(row, ReviewMetric::seen, Tone::none, false).lines[3];
        EXPECT_EQ(line, (CountryTileFace::Line{"Ranks", c.text, c.tone, false})) << c.up << " " << c.down;
    }
}

TEST(CountryTileFace, FrameFollowsSelectionToneAndWhetherTheReleaseChangedTheCountry) {
    using Border = CountryTileFace::Border;
    CountryReview row = tileRow();
    // An explicit false marks the country as unchanged by the release; the reset further down
    // makes it unknown, which must not look the same.
    row.changed = false;
    auto face = CountryTileFace::of(row, ReviewMetric::seen, Tone::bad, false);
    EXPECT_TRUE(face.unchanged);
    EXPECT_EQ(face.border, (Border{1, ColorToken::bad, 0.7, true}));
    face = CountryTileFace::of(row, ReviewMetric::seen, Tone::bad, true);
    EXPECT_TRUE(face.unchanged);
    // Selection overrides the tone's colour and the unchanged style of the border, but the
    // unchanged flag itself stays set.
    EXPECT_EQ(face.border, (Border{2, ColorToken::text, 1, false}));
    row.changed.reset();
    face = CountryTileFace::of(row, ReviewMetric::seen, Tone::none, false);
    EXPECT_FALSE(face.unchanged);
    // Without a tone the border takes the neutral colour at full strength, while a tone is drawn
    // at 0.7.
    EXPECT_EQ(face.border, (Border{1, ColorToken::border, 1, false}));
    EXPECT_EQ(CountryTileFace::of(row, ReviewMetric::seen, Tone::okay, false).border,
              (Border{1, ColorToken::okay, 0.7, false}));
}

} // namespace
} // namespace lumo::testing
