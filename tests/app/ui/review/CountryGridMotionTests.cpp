// How the review grid moves: bars that slide to another metric's numbers with the smooth spring, and
// a picked country's frame that takes the selection over with the quick spring. Motion is held and
// stepped by hand.
#include "app/model/review/ReviewGrid.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Theme.h"
#include "app/ui/review/CountryGridView.h"
#include "impact/CountryReview.h"

#include <QImage>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Checks the grid both through the shares it reports and through the pixels it paints. Each test
// shows a first state with motion running free, then holds motion and shows a second, so the
// animation that starts stays at its beginning until the test moves its clock.
class CountryGridMotion : public ::testing::Test {
protected:
    CountryGridMotion() {
        CountryReview germany;
        germany.code = "DE";
        germany.seen = CountryReview::change(100, 150);
        germany.downloads = CountryReview::change(50, 10);
        CountryReview france;
        france.code = "FR";
        france.seen = CountryReview::change(80, 90);
        rows = {germany, france};
        grid.resize(600, 400);
    }
    // The hold is static, not part of the grid, so it is lifted here even when an ASSERT leaves a
    // test early; otherwise the next test would start held.
    ~CountryGridMotion() override { Motion::setHeld(false); }

    void show(ReviewMetric metric, const std::string& selected, bool picked = false) {
        grid.set(rows, ReviewGrid::of(rows, metric, ReviewFilter::all, selected), metric, picked);
    }
    // The one animation the grid runs now, moved to a quarter of its time.
    QVariantAnimation* runningQuarterWay() {
        // Anything but exactly one animation under the grid gives nullptr, so a stray or missing
        // one fails the caller's ASSERT.
        const auto running = grid.findChildren<QVariantAnimation*>();
        if (running.size() != 1) return nullptr;
        running.front()->setCurrentTime(running.front()->duration() / 4);
        return running.front();
    }
    // How far the after bar of the first tile reaches, as a share of the tile's inner width.
    double drawnAfterShare() {
        QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        grid.render(&image);
        const QRectF frame = grid.tiles().front().frame;
        const int left = static_cast<int>(frame.left()) + 11;
        const int inner = static_cast<int>(frame.width()) - 22;
        const int row = static_cast<int>(frame.top()) + 10 + 20 + 6 + 13;
        // The rightmost inner pixel stands for the empty track. This only works while the after
        // bar is shorter than the full width; a full bar would be compared with itself and measure
        // 0.
        const QColor fill = image.pixelColor(left + inner - 1, row);
        int inked = 0;
        while (inked < inner && std::abs(image.pixelColor(left + inked, row).red() - fill.red()) > 20)
            ++inked;
        return static_cast<double>(inked) / inner;
    }

    std::vector<CountryReview> rows;
    CountryGridView grid;
};

TEST_F(CountryGridMotion, AnotherMetricsBarsSlideFromWhereTheyStoodWithTheSmoothSpring) {
    show(ReviewMetric::seen, "DE");
    // Shares are relative to the larger of the two numbers: 100 to 150 gives 0.667 and 1, while
    // downloads of 50 to 10 give 1 and 0.2.
    const std::pair<double, double> seen{100.0 / 150, 1.0};
    ASSERT_EQ(grid.barShares("DE"), seen);
    Motion::setHeld(true);
    show(ReviewMetric::downloads, "DE");
    EXPECT_EQ(grid.barShares("DE"), seen) << "they start where they stood";
    EXPECT_EQ(grid.barShares("FR"), std::nullopt) << "no downloads: no bars to slide";
    QVariantAnimation* slide = runningQuarterWay();
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->duration(), Motion::settle().duration);
    const auto [before, after] = grid.barShares("DE").value();
    // Before climbs from 0.667 towards 1 and after falls from 1 towards 0.2, so strict bounds
    // prove both are under way and neither has arrived.
    EXPECT_GT(before, seen.first);
    EXPECT_LT(before, 1.0);
    EXPECT_LT(after, 1.0);
    EXPECT_GT(after, 0.2);
    EXPECT_NEAR(drawnAfterShare(), after, 0.03) << "each bar is drawn at its own share mid-slide";

    slide->setCurrentTime(slide->duration());
    EXPECT_NEAR(grid.barShares("DE").value().first, 1.0, 1e-9);
    EXPECT_NEAR(grid.barShares("DE").value().second, 0.2, 1e-9);
    EXPECT_NEAR(drawnAfterShare(), 0.2, 0.03);
}

TEST_F(CountryGridMotion, APickedCountryTakesTheSelectedFrameOverWithTheQuickSpring) {
    show(ReviewMetric::seen, "DE");
    EXPECT_EQ(grid.selectionStrength("DE"), 1);
    Motion::setHeld(true);
    show(ReviewMetric::seen, "FR", true);
    EXPECT_EQ(grid.selectionStrength("FR"), 0) << "it starts from the last selection";
    QVariantAnimation* move = runningQuarterWay();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->duration(), Motion::springy().duration);
    const double arriving = grid.selectionStrength("FR");
    EXPECT_GT(arriving, 0.05);
    EXPECT_LT(arriving, 0.95);
    // The two strengths always add up to 1 here, so the frame fades out of one tile as it fades
    // into the other.
    EXPECT_DOUBLE_EQ(grid.selectionStrength("DE"), 1 - arriving);

    // Picked is left false while the move to France is still a quarter done, so this also shows
    // that an unfinished move is dropped.
    show(ReviewMetric::seen, "DE");
    EXPECT_EQ(grid.selectionStrength("DE"), 1) << "a selection set without a tap moves at once";
    EXPECT_EQ(grid.selectionStrength("FR"), 0);
}

} // namespace
} // namespace lumo::testing
