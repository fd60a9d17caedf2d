/*
 * Draws a clickable chip for one app: icon, name over ratings, and a plus. The constructor fixes
 * the texts and asks the shared cache for the icon, which may arrive later and then causes a
 * repaint. sizeHint() and paintEvent() work from the same constants and fonts, so a change to the
 * arrangement has to be made in both.
 */
#include "app/ui/overview/RivalChip.h"

#include "app/ui/components/AppIcon.h"
#include "app/ui/components/Outline.h"
#include "app/ui/components/PlainText.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/table/RowText.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

namespace lumo {

namespace {

constexpr int rivalChipIcon = 22;
constexpr double rivalChipIconRadius = 5;
constexpr int rivalChipGap = 7;
constexpr int rivalChipPlus = 16;
constexpr QMargins rivalChipMargins{5, 5, 9, 5};

// Measuring, cutting and drawing the name go through this one function, so they can't drift apart
// in font.
QFont rivalChipNameFont() {
    return Theme::font(TextStyle::callout, QFont::Medium);
}

QFont rivalChipRatingsFont() {
    return Theme::font(TextStyle::caption2);
}

} // namespace

// The ratings count is grouped by the user's locale: 12345 reads "12,345 ratings" in US English.
RivalChip::RivalChip(const StoreApp& app, QWidget* parent)
    : QAbstractButton(parent), name_(QString::fromStdString(app.name)),
      ratings_(tr("%1 ratings").arg(QLocale().toString(static_cast<qlonglong>(app.ratings)))) {
    setCursor(Qt::PointingHandCursor);
    // Qt tooltips show text that looks like markup as rich text, and the name comes from store
    // data, so it goes through plainText first.
    setToolTip(plainText(tr("Watch %1: every check records its rank next to yours").arg(name_)));
    // Read as the texts it paints; the plus symbol is decoration.
    setAccessibleName(name_ + QStringLiteral(", ") + ratings_);
    // The cache downloads and decodes on its workers; the chip only paints what it hands back.
    IconCache::shared().icon(app.iconURL, this, [this](std::optional<IconCache::Icon> icon) {
        // An empty result is stored too and leaves the chip with its placeholder. The icon's box
        // has a fixed size, so a repaint is enough and the layout need not be told.
        icon_ = std::move(icon);
        update();
    });
}

// The wider of the two texts sets the width. For a text of 80 pixels: 22 + 7 + 80 + 7 + 16 = 132,
// plus margins of 5 and 9 gives 146. The height is that of the two lines or the icon, whichever is
// greater, plus 10.
QSize RivalChip::sizeHint() const {
    const QFontMetrics name(rivalChipNameFont());
    const QFontMetrics ratings(rivalChipRatingsFont());
    const int text = std::max(name.horizontalAdvance(name_), ratings.horizontalAdvance(ratings_));
    const int height = std::max(rivalChipIcon, name.height() + ratings.height());
    return QSize(rivalChipIcon + rivalChipGap + text + rivalChipGap + rivalChipPlus, height)
        .grownBy(rivalChipMargins);
}

void RivalChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A plain button: no fill, its label dimmed while pressed.
    if (isDown()) painter.setOpacity(0.55);
    paintOutline(painter, QRectF(rect()), 8);

    const QRect inner = rect().marginsRemoved(rivalChipMargins);
    paintIcon(painter, QRectF(inner.left(), inner.top() + (inner.height() - rivalChipIcon) / 2.0,
                              rivalChipIcon, rivalChipIcon));

    const QFontMetrics name(rivalChipNameFont());
    const QFontMetrics ratings(rivalChipRatingsFont());
    const int textLeft = inner.left() + rivalChipIcon + rivalChipGap;
    const int textWidth = inner.right() - rivalChipPlus - rivalChipGap - textLeft;
    // Both lines are centred as one block: in an inner height of 30, lines of 16 and 12 start 1
    // pixel down.
    const int top = inner.top() + (inner.height() - name.height() - ratings.height()) / 2;
    painter.setFont(rivalChipNameFont());
    painter.setPen(Theme::color(ColorToken::text));
    // The name is shortened to the width left between icon and plus; the ratings are drawn without
    // shortening.
    painter.drawText(QRect(textLeft, top, textWidth, name.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     RowText::cut(name_, rivalChipNameFont(), textWidth));
    painter.setFont(rivalChipRatingsFont());
    painter.setPen(Theme::color(ColorToken::secondaryText));
    painter.drawText(QRect(textLeft, top + name.height(), textWidth, ratings.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, ratings_);
    // QRect::right() is the last pixel inside, hence the + 1: with right() at 136 the symbol runs
    // from 121 to 137, the true inner edge.
    Symbols::paint(painter, QStringLiteral("plus.circle.fill"),
                   QRectF(inner.right() - rivalChipPlus + 1,
                          inner.top() + (inner.height() - rivalChipPlus) / 2.0, rivalChipPlus, rivalChipPlus),
                   Theme::color(ColorToken::accent));
}

// The icon in a square of radius 5; until it loads, or when it can't, the square in the border colour.
void RivalChip::paintIcon(QPainter& painter, const QRectF& box) const {
    AppIcon::paintPlain(painter, box, icon_, rivalChipIconRadius);
}

} // namespace lumo
