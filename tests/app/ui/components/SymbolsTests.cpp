// The kit's symbols: every name the screens draw is there, each is tinted in the colour asked for
// with its cut-outs clear, its strokes follow the weight asked for, and an unknown name paints a
// fallback instead of failing.
#include "app/ui/components/Symbols.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace lumo::testing {
namespace {

QImage paintedSymbol(const QString& name, int size, const QColor& color, QFont::Weight weight = QFont::Normal) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Symbols::paint(painter, name, QRectF(0, 0, size, size), color, weight);
    return image;
}

// All the ink of a picture, in whole pixels.
double inkArea(const QImage& image) {
    double area = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            area += qAlpha(image.pixel(x, y)) / 255.0;
    return area;
}

// Pixels with any ink, and whether all the solid ones are the tint.
std::pair<int, bool> inkOf(const QImage& image, const QColor& tint) {
    int ink = 0;
    bool tinted = true;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 0) continue;
            ++ink;
            // Faint edge pixels lose precision once unpremultiplied.
            if (pixel.alpha() < 128) continue;
            tinted = tinted && std::abs(pixel.red() - tint.red()) <= 2 &&
                     std::abs(pixel.green() - tint.green()) <= 2 && std::abs(pixel.blue() - tint.blue()) <= 2;
        }
    return {ink, tinted};
}

TEST(Symbols, EveryNameTheScreensUseIsDrawnInTheTint) {
    const char* names[] = {
        "arrow.clockwise",
        "arrow.down",
        "arrow.right",
        "arrow.right.circle.fill",
        "arrow.triangle.2.circlepath",
        "arrow.up",
        "character.bubble",
        "chart.line.uptrend.xyaxis",
        "checkmark",
        "checkmark.circle.fill",
        "checkmark.seal",
        "chevron.down",
        "chevron.left",
        "chevron.right",
        "chevron.up",
        "circle",
        "clock",
        "clock.arrow.circlepath",
        "doc.on.doc",
        "doc.text.magnifyingglass",
        "equal",
        "equal.circle",
        "exclamationmark.arrow.circlepath",
        "exclamationmark.octagon.fill",
        "exclamationmark.triangle.fill",
        "globe",
        "hammer.fill",
        "hourglass",
        "info.circle",
        "ipad.landscape",
        "iphone",
        "lightbulb",
        "lock",
        "magnifyingglass",
        "megaphone",
        "minus",
        "person.crop.circle",
        "photo",
        "plus",
        "plus.circle.fill",
        "plus.square.on.square",
        "shippingbox",
        "sparkle.magnifyingglass",
        "sparkles",
        "square.and.arrow.up",
        "square.grid.2x2",
        "square.stack",
        "star",
        "star.fill",
        "wand.and.stars",
        "xmark.circle.fill",
        "xmark.octagon.fill",
    };
    const QColor tint(0x13, 0x7F, 0x52);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ASSERT_NE(Symbols::renderer(name), nullptr);
        EXPECT_TRUE(Symbols::names().contains(name));
        const auto [ink, tinted] = inkOf(paintedSymbol(name, 24, tint), tint);
        EXPECT_GT(ink, 20);
        EXPECT_TRUE(tinted);
    }
}

TEST(Symbols, AHeavierWeightDrawsThickerStrokes) {
    for (const char* name : {"chevron.right", "arrow.up", "star"})
        for (const int size : {8, 11, 15, 24}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(size));
            const double regular = inkArea(paintedSymbol(name, size, Qt::black));
            const double semibold = inkArea(paintedSymbol(name, size, Qt::black, QFont::DemiBold));
            const double bold = inkArea(paintedSymbol(name, size, Qt::black, QFont::Bold));
            EXPECT_GT(semibold, regular * 1.15);
            EXPECT_GT(bold, semibold * 1.08);
        }
}

// At 8 px a chevron's stroke on the 24-unit grid would be 0.6 px wide and all but vanish; its line
// keeps what its weight holds at a pixel.
TEST(Symbols, ASmallSymbolsLineStaysAsWideAsItsWeightHolds) {
    EXPECT_DOUBLE_EQ(Symbols::strokeWidth(24, QFont::Normal), 1.8);
    EXPECT_DOUBLE_EQ(Symbols::strokeWidth(8, QFont::Normal), 1.0);
    EXPECT_GT(Symbols::strokeWidth(8, QFont::Bold), 1.4);
    // The chevron's ink, a line about 13 grid units long from end to end, is at least its stroke wide.
    const double length = 2 * std::hypot(6.5, 6.5) * 8 / 24;
    EXPECT_GT(inkArea(paintedSymbol("chevron.down", 8, Qt::black, QFont::Bold)),
              length * Symbols::strokeWidth(8, QFont::Bold) * 0.9);
}

TEST(Symbols, AFilledSymbolsMarkIsCutOut) {
    // The tick of the filled check crosses the middle of the disc, which is solid elsewhere.
    const QImage image = paintedSymbol("checkmark.circle.fill", 96, Qt::red);
    EXPECT_EQ(qAlpha(image.pixel(48, 20)), 255);
    EXPECT_LT(qAlpha(image.pixel(43, 60)), 60);
}

TEST(Symbols, AnUnknownNameDrawsTheFallback) {
    for (const char* name : {"no.such.symbol", "", "../symbols/star", ":/symbols/star"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Symbols::renderer(name), nullptr);
        EXPECT_GT(inkOf(paintedSymbol(name, 24, Qt::blue), Qt::blue).first, 20);
    }
}

} // namespace
} // namespace lumo::testing
