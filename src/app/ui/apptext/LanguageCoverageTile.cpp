#include "app/ui/apptext/LanguageCoverageTile.h"

#include "app/model/apptext/AppTextCardTexts.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Outline.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/table/RowText.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace lumo {

namespace {

constexpr int coverageTilePadding = 12;
constexpr int coverageRing = 44;
constexpr qreal coverageRingStroke = 5;

constexpr int coverageChevron = 11;

ColorToken coverageStatusColor(int level) {
    return level == 2 ? ColorToken::badText : level == 1 ? ColorToken::okayText : ColorToken::secondaryText;
}

QFont coverageNameFont() {
    return Theme::font(TextStyle::callout, QFont::DemiBold);
}

QFont coverageStatusFont() {
    return Theme::font(TextStyle::caption);
}

} // namespace

LanguageCoverageTile::LanguageCoverageTile(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void LanguageCoverageTile::set(const AppTextTile& tile, bool open) {
    tile_ = tile;
    if (open != open_) turnTo(open);
    status_ = QString::fromStdString(AppTextCardTexts::tileStatus(tile));
    setText(QString::fromStdString(tile.name));
    // What the tile paints, ring included, for a screen reader.
    setAccessibleName(tr("%1, %2% translated").arg(text()).arg(tile.percent));
    setAccessibleDescription(status_);
    // With drafts to open, pressing it opens or closes them below the tiles.
    Accessibility::setExpanded(*this, tile.waiting > 0 ? std::optional(open) : std::nullopt);
    updateGeometry(); // another status may take another number of lines
    update();
}

// The accent border thickens and the chevron turns up on the spring the drafts below open with.
void LanguageCoverageTile::turnTo(bool open) {
    open_ = open;
    Motion::moveTo(this, turning_, isVisible(), Motion::springy(), openness_, open ? 1.0 : 0.0,
                   [this](double openness) { setOpenness(openness); });
}

void LanguageCoverageTile::setOpenness(double openness) {
    openness_ = openness;
    update();
}

// Beside the ring, and before the chevron when there is one.
qreal LanguageCoverageTile::textWidth(qreal width) const {
    const qreal chevron = tile_.waiting >= 1 ? coverageChevron + 12 : 0;
    return std::max<qreal>(1, width - 2 * coverageTilePadding - coverageRing - 12 - chevron);
}

// The name on one line and the status under it, wrapping where the tile is narrow.
qreal LanguageCoverageTile::statusHeight(qreal width) const {
    return QFontMetricsF(coverageStatusFont())
        .boundingRect(QRectF(0, 0, textWidth(width), 1e6), Qt::TextWordWrap | Qt::AlignLeft, status_)
        .height();
}

qreal LanguageCoverageTile::textHeight(qreal width) const {
    return QFontMetricsF(coverageNameFont()).height() + 3 + statusHeight(width);
}

int LanguageCoverageTile::heightForWidth(int width) const {
    const qreal content = std::max<qreal>(coverageRing, textHeight(width));
    return static_cast<int>(std::ceil(content)) + 2 * coverageTilePadding;
}

QSize LanguageCoverageTile::sizeHint() const {
    return {230, heightForWidth(230)};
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
    const double openness = std::clamp(openness_, 0.0, 1.0);
    const QColor closedEdge = Theme::color(highlight ? ColorToken::faintText : ColorToken::border);
    paintOutline(painter, frame, 8,
                 {.fill = Theme::color(ColorToken::surface),
                  .edge = Theme::blend(closedEdge, Theme::color(ColorToken::accent), openness),
                  .width = 1 + openness});

    const QRectF content =
        frame.adjusted(coverageTilePadding, coverageTilePadding, -coverageTilePadding, -coverageTilePadding);
    paintRing(painter,
              QRectF(content.left(), content.center().y() - coverageRing / 2.0, coverageRing, coverageRing));

    if (tile_.waiting >= 1) {
        // Down while closed, turned up while open.
        painter.save();
        painter.translate(content.right() - coverageChevron / 2.0, content.center().y());
        painter.rotate(180 * openness_);
        Symbols::paint(painter, QStringLiteral("chevron.down"),
                       QRectF(-coverageChevron / 2.0, -coverageChevron / 2.0, coverageChevron, coverageChevron),
                       Theme::color(ColorToken::faintText), QFont::Bold);
        painter.restore();
    }
    const qreal textLeft = content.left() + coverageRing + 12;
    const qreal width = textWidth(frame.width());
    const QFontMetricsF nameMetrics(coverageNameFont());
    const qreal top = content.center().y() - textHeight(frame.width()) / 2;
    painter.setFont(coverageNameFont());
    painter.setPen(Theme::color(ColorToken::text));
    painter.drawText(QPointF(textLeft, top + nameMetrics.ascent()),
                     RowText::cut(text(), coverageNameFont(), static_cast<int>(width)));
    painter.setFont(coverageStatusFont());
    painter.setPen(Theme::color(coverageStatusColor(AppTextCardTexts::tileLevel(tile_))));
    painter.drawText(QRectF(textLeft, top + nameMetrics.height() + 3, width, statusHeight(frame.width())),
                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, status_);
}

} // namespace lumo
