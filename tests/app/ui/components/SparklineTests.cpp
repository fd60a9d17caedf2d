// The one sparkline drawing of the tiles, the table and the ranks tile, read back from the pixels of a
// small picture: where the line and the newest dot land, what zeros, one value, no values and bad
// values draw, and the update's mark and dashed averages.
#include "app/ui/components/Sparkline.h"
#include "app/ui/components/SparklineFigure.h"
#include "app/ui/components/Theme.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace lumo::testing {
namespace {

// A 66 × 26 picture: the drawing keeps 3 px clear at every edge, so values run from x 3 to 63 and
// from y 23 (zero) up to y 3 (the scale's top).
constexpr int width = 66;
constexpr int height = 26;
constexpr double left = 3;
constexpr double right = 63;
constexpr double bottom = 23;
constexpr double plotHeight = 20;

QImage drawn(const SparklineFigure& figure) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    figure.paint(painter, QRectF(0, 0, width, height));
    return image;
}

// How much of a colour a pixel shows over white: 0 for white, 1 for the colour itself.
double share(const QImage& image, int x, int y, const QColor& colour) {
    const QColor pixel = image.pixelColor(x, y);
    const double whiteToColour = 255.0 - colour.green();
    return std::clamp((255.0 - pixel.green()) / whiteToColour, 0.0, 1.0);
}

// The middle of what the line or a dot inks in one column: the mean row of its strong pixels.
std::optional<double> inkedRow(const QImage& image, int x) {
    const QColor accent = Theme::color(ColorToken::accent);
    double sum = 0;
    double weight = 0;
    for (int y = 0; y < image.height(); ++y)
        if (const double ink = share(image, x, y, accent); ink > 0.3) {
            sum += (y + 0.5) * ink;
            weight += ink;
        }
    if (weight == 0) return std::nullopt;
    return sum / weight;
}

bool blank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != QColor(Qt::white).rgb()) return false;
    return true;
}

TEST(Sparkline, TheLineAndTheNewestDotStandAtTheirValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        std::vector<double> values;
        double headroom;
        double newestY; // where the newest value is drawn
        double firstY;  // where the oldest value is drawn
    } cases[] = {
        {"rising to the top", {0, 5, 10}, 1, bottom - plotHeight, bottom},
        {"all zeros: flat at the bottom", {0, 0, 0}, 1, bottom, bottom},
        {"values under 1 stay low", {0.5, 0.5}, 1, bottom - plotHeight / 2, bottom - plotHeight / 2},
        {"the highest 8 % below the top",
         {4, 10},
         1.08,
         bottom - plotHeight / 1.08,
         bottom - plotHeight * 4 / 10.8},
        {"negative and non-finite as zero", {nan, -5, 4}, 1, bottom - plotHeight, bottom},
    };
    for (const auto& c : cases) {
        const QImage image = drawn({c.values, c.headroom});
        const auto newest = inkedRow(image, static_cast<int>(right));
        ASSERT_TRUE(newest) << c.what;
        EXPECT_NEAR(*newest, c.newestY, 1.0) << c.what;
        const auto first = inkedRow(image, static_cast<int>(left));
        ASSERT_TRUE(first) << c.what;
        EXPECT_NEAR(*first, c.firstY, 1.0) << c.what;
        EXPECT_FALSE(inkedRow(image, 0) || inkedRow(image, width - 1)) << c.what << ": the edges stay clear";
    }
    const QImage zeros = drawn({{0, 0, 0}});
    for (int x = static_cast<int>(left); x <= static_cast<int>(right); x += 10)
        EXPECT_NEAR(inkedRow(zeros, x).value_or(-1), bottom, 1.0) << "flat all along, at x " << x;
}

TEST(Sparkline, OneValueIsItsDotAloneAndNoValuesDrawNothing) {
    const QImage one = drawn({{7}});
    EXPECT_NEAR(inkedRow(one, static_cast<int>(right)).value_or(-1), bottom - plotHeight, 1.0);
    EXPECT_FALSE(inkedRow(one, 20)) << "no line and no area leading to it";
    EXPECT_NEAR(share(one, 20, static_cast<int>(bottom) - 1, Theme::color(ColorToken::accent)), 0, 0.01);

    EXPECT_TRUE(blank(drawn({})));
    SparklineFigure tooSmall{{1, 2, 3}};
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    tooSmall.paint(painter, QRectF(0, 0, 4, 4));
    painter.end();
    EXPECT_TRUE(blank(image)) << "no room inside the edges";
}

TEST(Sparkline, TheAreaUnderTheLineIsSoft) {
    const QImage image = drawn({{10, 10, 10}});
    const double under = share(image, 33, 13, Theme::color(ColorToken::accent));
    EXPECT_GT(under, 0.05);
    EXPECT_LT(under, 0.2);
}

TEST(Sparkline, TheMarkAndTheDashedLevelsStandWhereTheyAreAsked) {
    // Values 0 to 8 at x 3, 18, 33, 48, 63; the mark at the third, a level at 4 over the first two.
    SparklineFigure figure{{0, 0, 0, 0, 8}};
    figure.mark = 2;
    figure.levels = {{4, 0, 1, 1.0}};
    const QImage image = drawn(figure);
    const QColor text = Theme::color(ColorToken::text);
    // A 1-px line at x 33 shares its ink between two columns.
    EXPECT_GT(share(image, 32, 8, text) + share(image, 33, 8, text), 0.4)
        << "the mark runs up the whole height";
    EXPECT_LT(share(image, 25, 8, text), 0.05);

    const int levelRow = static_cast<int>(bottom - plotHeight * 4 / 8) - 1;
    int inked = 0;
    int clear = 0;
    for (int x = 4; x < 18; ++x)
        (std::max(share(image, x, levelRow, text), share(image, x, levelRow + 1, text)) > 0.3 ? inked
                                                                                              : clear)++;
    EXPECT_GT(inked, 3) << "the level is drawn";
    EXPECT_GT(clear, 3) << "in dashes";
    for (int x = 21; x < 30; ++x)
        EXPECT_LT(share(image, x, levelRow, text), 0.05) << "the level ends at its last value, x " << x;

    SparklineFigure outside{{1, 2}};
    outside.mark = 5;
    outside.levels = {{1, 0, 9, 1.0}, {1, 1, 1, 1.0}};
    EXPECT_EQ(drawn(outside), drawn({{1, 2}})) << "a mark or a level past the values is left out";
}

// Values 0, 10, 10 at x 3, 33, 63: straight, the rise passes y 13 halfway; smooth, the curve leaves 0
// along the rise and arrives flat, so it stands higher there (y 10.5). Between two equal values it
// stays at their height, never bulging past the top the way a plain spline does.
TEST(Sparkline, ASmoothFigureCurvesThroughItsValuesWithoutOvershooting) {
    SparklineFigure straight{{0, 10, 10}};
    SparklineFigure smooth = straight;
    smooth.smooth = true;
    EXPECT_NEAR(inkedRow(drawn(straight), 18).value_or(-1), 13, 0.7);
    EXPECT_NEAR(inkedRow(drawn(smooth), 18).value_or(-1), 10.5, 0.7) << "a curve, not a segment";
    EXPECT_NEAR(inkedRow(drawn(smooth), 33).value_or(-1), 3, 0.7) << "through the value itself";

    SparklineFigure plateau{{0, 10, 10, 0}, 1, true};
    const QImage image = drawn(plateau);
    for (int x = 24; x <= 42; x += 3)
        EXPECT_NEAR(inkedRow(image, x).value_or(-1), 3, 0.7) << "flat between equal values, at x " << x;
    const QColor accent = Theme::color(ColorToken::accent);
    for (int x = 0; x < width; ++x)
        EXPECT_LT(share(image, x, 1, accent), 0.3) << "nothing above the highest value, at x " << x;
}

TEST(Sparkline, NamedByItsValues) {
    EXPECT_EQ(Sparkline(SparklineFigure{{3, 5, 4}}).accessibleName(), "Trend: 3, 5, 4");
    EXPECT_EQ((SparklineFigure{{0, 0, 0}}.top()), 1) << "the scale never falls under 1";
    EXPECT_EQ((SparklineFigure{{3, 5, 4}}.top()), 5);
}

} // namespace
} // namespace lumo::testing
