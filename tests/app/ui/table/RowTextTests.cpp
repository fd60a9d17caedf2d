// One line of a painted row: a text that fits draws as it is, a longer one is cut with "…" to its
// box the way every cut text in the window is, in the font, colour and alignment asked for.
#include "app/ui/components/TextCut.h"
#include "app/ui/components/Theme.h"
#include "app/ui/table/RowText.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

TEST(RowText, CutsToItsBoxThroughTheKitsCut) {
    const QFont font = Theme::font(TextStyle::callout);
    const QFontMetrics metrics(font);
    const QString name = QStringLiteral("Photo Editor & Collage Maker: Filters, Stickers and Frames");
    const QString path = QStringLiteral("/Users/ana/Projects/Field Notes/FieldNotes.xcodeproj");
    // 200 px is room enough, so the text comes back unchanged and without an ellipsis.
    EXPECT_EQ(RowText::cut(QStringLiteral("Chess Clock"), font, 200), "Chess Clock");
    // One text for each way of cutting: a name loses its end, a path its middle.
    for (const auto& [text, mode] : {std::pair{name, Qt::ElideRight}, std::pair{path, Qt::ElideMiddle}}) {
        SCOPED_TRACE(text.toStdString());
        const QString cut = RowText::cut(text, font, 150, mode);
        // The cut must equal a one-line TextCut at the same width, so rows and labels shorten a
        // text alike.
        EXPECT_EQ(cut, TextCut::of(text, font, 150, 1, mode).shown());
        EXPECT_TRUE(cut.contains(QChar(0x2026)));
        EXPECT_LE(metrics.horizontalAdvance(cut), 150);
    }
    EXPECT_TRUE(RowText::cut(path, font, 150, Qt::ElideMiddle).endsWith("xcodeproj")) << "the end stays";
    // A line break has to go even from a short text in a wide box.
    EXPECT_FALSE(RowText::cut(QStringLiteral("two\nlines"), font, 400).contains('\n')) << "one line";
}

TEST(RowText, PaintsInItsFontAndColourWhereItsAlignmentPutsIt) {
    QImage image(240, 30, QImage::Format_ARGB32_Premultiplied);
    const QFont font = Theme::font(TextStyle::callout, QFont::DemiBold);
    for (const Qt::Alignment alignment : {Qt::AlignLeft, Qt::AlignRight}) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        RowText::paint(painter, QRect(0, 0, 240, 30), QStringLiteral("Alpha"), font, Qt::blue, alignment);
        painter.end();
        // Both start beyond the opposite edge. If nothing is painted they stay at 240 and -1, and
        // the room below becomes 240 on either side, which fails the check.
        int left = image.width();
        int right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // Pixel columns run from 0 to 239, so a right edge at 237 leaves 239 - 237 = 2 free.
        const int room = alignment == Qt::AlignLeft ? left : image.width() - 1 - right;
        EXPECT_LE(room, 3) << (alignment == Qt::AlignLeft ? "left" : "right");
    }
}

} // namespace
} // namespace lumo::testing
