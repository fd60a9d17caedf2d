// The kit's symbols: every name the screens draw is there, each is tinted in the colour asked for
// with its cut-outs clear, and an unknown name paints a fallback instead of failing.
#include "app/ui/components/Symbols.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

QImage paintedSymbol(const QString& name, int size, const QColor& color) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Symbols::paint(painter, name, QRectF(0, 0, size, size), color);
    return image;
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
