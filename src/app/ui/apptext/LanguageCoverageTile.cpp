#include "app/ui/apptext/LanguageCoverageTile.h"

#include "app/model/apptext/AppTextCardTexts.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/Outline.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/table/RowText.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace lumo {

namespace {

constexpr int coverageTilePadding = 12;
constexpr int coverageRing = 44;
constexpr qreal coverageRingStroke = 5;

ColorToken coverageStatusColor(int level) {
    return level == 2 ? ColorToken::badText : level == 1 ? ColorToken::okayText : ColorToken::secondaryText;
}

} // namespace

LanguageCoverageTile::LanguageCoverageTile(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void LanguageCoverageTile::set(const AppTextTile& tile, bool open) {
    tile_ = tile;
    open_ = open;
    status_ = QString::fromStdString(AppTextCardTexts::tileStatus(tile));
    setText(QString::fromStdString(tile.name));
    // What the tile paints, ring included, for a screen reader.
    setAccessibleName(tr("%1, %2% translated").arg(text()).arg(tile.percent));
    setAccessibleDescription(status_);
    // With drafts to open, pressing it opens or closes them below the tiles.
    Accessibility::setExpanded(*this, tile.waiting > 0 ? std::optional(open) : std::nullopt);
    update();
}

QSize LanguageCoverageTile::sizeHint() const {
    return {230, coverageRing + 2 * coverageTilePadding};
}

QSize LanguageCoverageTile::minimumSizeHint() const {
    return {160, coverageRing + 2 * coverageTilePadding};
}

void LanguageCoverageTile::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void LanguageCoverageTile::leaveEvent(QEvent* event) {
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void LanguageCoverageTile::paintRing(QPainter& painter, const QRectF& box) const {
    const QRectF circle = box.adjusted(coverageRingStroke / 2, coverageRingStroke / 2,
                                       -coverageRingStroke / 2, -coverageRingStroke / 2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::color(ColorToken::border), coverageRingStroke));
    painter.drawEllipse(circle);
    const int percent = static_cast<int>(std::clamp<int64_t>(tile_.percent, 0, 100));
    if (percent > 0) {
        QPen arc(Theme::color(toneColor(AppTextCardTexts::tileTone(tile_), ColorToken::faintText)),
                 coverageRingStroke);
        arc.setCapStyle(Qt::RoundCap);
        painter.setPen(arc);
        // From the top, clockwise (Qt's angles run counter-clockwise in sixteenths of a degree).
        painter.drawArc(circle, 90 * 16, -percent * 360 * 16 / 100);
    }
    painter.setPen(Theme::color(ColorToken::text));
    // The interface's fonts have no rounded design, and a rounded face of its own for one figure
    // would sit apart from every other number in the window: the interface font's figures, bold
    // and of equal width, stand in for it.
    painter.setFont(Theme::tabularFont(TextStyle::body, QFont::Bold));
    painter.drawText(box, Qt::AlignCenter, QString::number(tile_.percent));
}

void LanguageCoverageTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect());
    const bool highlight = !open_ && hovering_ && tile_.waiting >= 1;
    const qreal border = open_ ? 2 : 1;
    const ColorToken borderColor = open_       ? ColorToken::accent
                                   : highlight ? ColorToken::faintText
                                               : ColorToken::border;
    paintOutline(painter, frame, 8,
                 {.fill = Theme::color(ColorToken::surface), .edge = Theme::color(borderColor), .width = border});

    const QRectF content =
        frame.adjusted(coverageTilePadding, coverageTilePadding, -coverageTilePadding, -coverageTilePadding);
    paintRing(painter,
              QRectF(content.left(), content.center().y() - coverageRing / 2.0, coverageRing, coverageRing));

    qreal right = content.right();
    if (tile_.waiting >= 1) {
        const qreal chevron = 11;
        Symbols::paint(painter, open_ ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                       QRectF(right - chevron, content.center().y() - chevron / 2, chevron, chevron),
                       Theme::color(ColorToken::faintText), QFont::Bold);
        right -= chevron + 12;
    }
    const qreal textLeft = content.left() + coverageRing + 12;
    const qreal textWidth = std::max<qreal>(0, right - textLeft);
    const QFont nameFont = Theme::font(TextStyle::callout, QFont::DemiBold);
    const QFont statusFont = Theme::font(TextStyle::caption);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF statusMetrics(statusFont);
    const qreal textHeight = nameMetrics.height() + 3 + statusMetrics.height();
    const qreal top = content.center().y() - textHeight / 2;
    painter.setFont(nameFont);
    painter.setPen(Theme::color(ColorToken::text));
    painter.drawText(QPointF(textLeft, top + nameMetrics.ascent()),
                     RowText::cut(text(), nameFont, static_cast<int>(textWidth)));
    painter.setFont(statusFont);
    painter.setPen(Theme::color(coverageStatusColor(AppTextCardTexts::tileLevel(tile_))));
    painter.drawText(QPointF(textLeft, top + nameMetrics.height() + 3 + statusMetrics.ascent()),
                     statusMetrics.elidedText(status_, Qt::ElideRight, textWidth));
}

} // namespace lumo
