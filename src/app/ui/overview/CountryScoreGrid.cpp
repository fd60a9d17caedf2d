/*
 * Paints a grid of equally tall country tiles and turns each into an action that can be clicked,
 * focused and read out. setTiles() is the way in for tiles and selection; triggerAction() only
 * reports a country code, so the selection moves when the owner calls setTiles() again.
 * tileRectAt() places the tiles for painting, hit-testing and the action list, and
 * heightForWidth() uses the same columns and tile height. During a change of selection, selected_
 * and deselected_ share one progress value, selectionShown_, which paintEvent() reads through
 * selectionFill().
 */
#include "app/ui/overview/CountryScoreGrid.h"

#include "app/model/ComponentTexts.h"
#include "app/ui/components/AdaptiveGrid.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/PlainText.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/table/RowText.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <utility>

namespace lumo {

namespace {

// tileHeight(), paintTile() and the tooltip zones in event() all add up these distances, so a new
// gap or line in a tile has to go into all three.
constexpr int scoreTileInset = 10;
constexpr int scoreTileGap = 6;
constexpr int scoreTileSubGap = 3;
constexpr int scoreTileSpacing = 8;
constexpr int scoreTileLabelWidth = 50;
constexpr int scoreTileValueWidth = 20;
constexpr int scoreTileDot = 7;

// Shared by tileHeight() and paintTile(), so that the space reserved for the score matches the
// font it is drawn in.
QFont scoreTileNumberFont() {
    return Theme::tabularFont(TextStyle::title1, QFont::Bold);
}

int scoreTileLineHeight(const QFont& font) {
    return QFontMetrics(font).height();
}

// The name line's height: the taller of the code and the name.
int scoreTileNameHeight() {
    return std::max(scoreTileLineHeight(Theme::font(TextStyle::callout)),
                    scoreTileLineHeight(Theme::tabularFont(TextStyle::caption, QFont::Medium)));
}

// The globe at the name line's trailing end, caption-sized.
QRectF scoreTileGlobe(const QRect& box) {
    // The + 1 puts the globe's trailing edge flush with the inner edge, as right() is the last
    // pixel inside: in a tile 150 wide at x = 0, right is 139 and a globe 14 wide covers 126 to
    // 139. event() uses this rectangle too, so the tip follows the drawing.
    const QRect inner = box.adjusted(scoreTileInset, scoreTileInset, -scoreTileInset, -scoreTileInset);
    const int globe = QFontMetrics(Theme::font(TextStyle::caption)).height();
    return {static_cast<double>(inner.right() - globe + 1),
            inner.top() + (scoreTileNameHeight() - globe) / 2.0, static_cast<double>(globe),
            static_cast<double>(globe)};
}

QString scoreTileSubScoreTip() {
    return QStringLiteral(
        "Rank: how high you place for the keywords people search. Covered: how many popular searches use "
        "words that are in your name, subtitle or keyword field. Beatable: how weak the current top 10 are "
        "(fewer ratings is easier to pass).");
}

} // namespace

CountryScoreGrid::CountryScoreGrid(QWidget* parent)
    : PaintedActionList(parent),
      columns_(std::make_unique<AdaptiveGrid>(150, 240, scoreTileSpacing, scoreTileSpacing)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAccessibleName(tr("Countries by listing score"));
}

// Defined here, where AdaptiveGrid is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
CountryScoreGrid::~CountryScoreGrid() = default;

void CountryScoreGrid::setTiles(std::vector<AuditCardFigures::Country> tiles,
                                std::optional<std::string> selected) {
    // Compared before the move, which replaces the old list. Only the number of tiles matters for
    // the height, because the tiles are equally tall whatever they hold.
    const bool resized = tiles.size() != tiles_.size();
    tiles_ = std::move(tiles);
    // selected_ already holds the new code when moveSelection() gets the old one. If the code is
    // unchanged, a running fade goes on undisturbed, even when the tiles' figures are new.
    std::optional<std::string> before = std::exchange(selected_, std::move(selected));
    if (selected_ != before) moveSelection(std::move(before));
    // Comes after tiles_ and selected_ are set, since the action overrides answer from them.
    actionsChanged();
    if (resized) updateGeometry();
    update();
}

void CountryScoreGrid::moveSelection(std::optional<std::string> before) {
    // Two animations must not both write selectionShown_. One stopped before its end does not emit
    // finished(), so its handler cannot clear the deselected_ set below.
    if (selectionMotion_) selectionMotion_->stop();
    // The first selection, on a grid not yet shown, is simply there.
    if (!before || !isVisible()) {
        deselected_.reset();
        selectionShown_ = 1;
        return;
    }
    // The fade starts from 0 even if it interrupts another: going from A to B and then quickly to
    // C, B fades out from full and A loses its fill at once. When the new selection is empty, the
    // old tile simply fades out.
    deselected_ = std::move(before);
    selectionShown_ = 0;
    selectionMotion_ = Motion::run(this, Motion::springy(), 0.0, 1.0, [this](const QVariant& value) {
        // A spring may run past its end value; the clamp keeps both selectionShown_ and 1 -
        // selectionShown_ within 0 to 1, as they serve as opacities.
        selectionShown_ = std::clamp(value.toDouble(), 0.0, 1.0);
        update();
    });
    connect(selectionMotion_, &QAbstractAnimation::finished, this, [this] { deselected_.reset(); });
}

// At progress 0.3 the new tile shows 0.3 and the old one 0.7. An empty optional equals no code, so
// without a selection or a fade the result is 0.
double CountryScoreGrid::selectionFill(const std::string& code) const {
    if (selected_ == code) return selectionShown_;
    if (deselected_ == code) return 1 - selectionShown_;
    return 0;
}

// Counts exactly three sub-score lines, with two gaps between them, as does event(); paintTile()
// draws however many the tile has. The fixed parts come to 20 + 6 + 12 = 38, so lines of 18, 30
// and 13 give 38 + 18 + 30 + 39 = 125.
int CountryScoreGrid::tileHeight() const {
    const int name = scoreTileNameHeight();
    const int score = scoreTileLineHeight(scoreTileNumberFont());
    const int sub = scoreTileLineHeight(Theme::font(TextStyle::caption2));
    return 2 * scoreTileInset + name + score + 3 * sub + 2 * scoreTileSubGap + 2 * scoreTileGap;
}

// Tiles run left to right, then down. With 3 columns of 150, tile 4 is in column 1 of row 1, at x
// = 158 and one tile height plus 8 down.
QRect CountryScoreGrid::tileRectAt(std::size_t index, int width) const {
    if (index >= tiles_.size()) return {};
    const auto columns = columns_->columnsFor(width);
    const int column = static_cast<int>(index % static_cast<std::size_t>(columns.count));
    const int row = static_cast<int>(index / static_cast<std::size_t>(columns.count));
    return {column * (columns.width + scoreTileSpacing), row * (tileHeight() + scoreTileSpacing),
            columns.width, tileHeight()};
}

// Row first, then column, using the same division as tileRectAt(), so that the arrow keys move the
// way the tiles look: with 3 columns, action 4 is cell (1, 1).
std::optional<PaintedTable::Cell> CountryScoreGrid::actionCell(int action) const {
    const int columns = columns_->columnsFor(width()).count;
    return Cell{action / columns, action % columns};
}

// A new width can change the number of columns, and with it the cell of nearly any tile, even
// though the tiles are the same.
void CountryScoreGrid::resizeEvent(QResizeEvent* event) {
    PaintedActionList::resizeEvent(event);
    gridReshaped();
}

QRect CountryScoreGrid::tileRect(std::size_t index) const {
    return tileRectAt(index, width());
}

// Without the early return an empty grid would have 0 rows and -1 gaps, a height of -8. Otherwise
// the rows round up: 7 tiles in 3 columns take (7 + 2) / 3 = 3 rows with 2 gaps.
int CountryScoreGrid::heightForWidth(int width) const {
    if (tiles_.empty()) return 0;
    const auto columns = columns_->columnsFor(width);
    const int rows = static_cast<int>((tiles_.size() + static_cast<std::size_t>(columns.count) - 1) /
                                      static_cast<std::size_t>(columns.count));
    return rows * tileHeight() + (rows - 1) * scoreTileSpacing;
}

QSize CountryScoreGrid::sizeHint() const {
    return {480, heightForWidth(480)};
}

// As wide as the narrowest column given to AdaptiveGrid in the constructor; change the two
// together.
QSize CountryScoreGrid::minimumSizeHint() const {
    return {150, 0};
}

// Tests the rounded shape that paintEvent() fills, with the same radius of 8, so the cut-off
// corners and the gaps between tiles belong to no tile.
std::optional<std::size_t> CountryScoreGrid::tileAt(const QPoint& point) const {
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(tileRect(i)), 8, 8);
        if (shape.contains(point)) return i;
    }
    return std::nullopt;
}

bool CountryScoreGrid::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const auto index = tileAt(help->pos());
        // Ignoring the event off the tiles lets Qt offer the tooltip to the parent widget.
        if (!index) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // The globe and the sub-score lines explain themselves; the rest of the tile names its
        // first fix.
        const QRect box = tileRect(*index);
        // Measured up from the bottom edge, so the zone includes the inset below the last line. In
        // a tile 125 high with sub-score lines of 13 it starts at 124 - 10 - 45 = 69, right above
        // the first line at 70.
        const int subTop = box.bottom() - scoreTileInset -
                           (3 * scoreTileLineHeight(Theme::font(TextStyle::caption2)) + 2 * scoreTileSubGap);
        // The tile's own tooltip is the default; the sub-score zone is tested before the globe,
        // whose target is 2 pixels larger on each side than its drawing.
        QString tip = QString::fromStdString(tiles_[*index].tooltip);
        if (help->pos().y() >= subTop)
            tip = scoreTileSubScoreTip();
        else if (tiles_[*index].usesFallback &&
                 scoreTileGlobe(box).adjusted(-2, -2, 2, 2).contains(help->pos()))
            tip = tr("No listing in a language people there read");
        // Passing the tile's box makes Qt hide the tip once the pointer leaves that tile.
        QToolTip::showText(help->globalPos(), plainText(tip), this, box);
        return true;
    }
    return QWidget::event(event);
}

// The tile's texts in the order they stand: name and globe note, score, then the sub-scores.
QFont CountryScoreGrid::fittedNameFont(const QString& name, int width) {
    // A long name shrinks, down to 80 % of its size, before it is cut.
    return Theme::shrunkToFit(Theme::font(TextStyle::callout), name, width, 0.8);
}

// Puts into words what the tile shows by colour, bar and globe, for example "DE Germany, score 62,
// Rank 40, Covered 70, Beatable 55". The draft text follows the score after a space, within the
// same part. at() throws for an action outside the list.
QString CountryScoreGrid::actionName(int action) const {
    const auto& tile = tiles_.at(static_cast<std::size_t>(action));
    QStringList parts{QString::fromStdString(tile.tag + " " + tile.name)};
    if (tile.usesFallback) parts << tr("No listing in a language people there read");
    QString score = tr("score %1").arg(tile.score);
    if (tile.withDrafts) score += QStringLiteral(" ") + QString::fromStdString(tile.withDrafts->text);
    parts << score;
    for (const auto& sub : tile.subScores)
        parts << QStringLiteral("%1 %2").arg(QString::fromStdString(sub.label)).arg(sub.value);
    return parts.join(QStringLiteral(", "));
}

// The result holds a value for any valid action: with nothing selected it is false, not empty.
std::optional<bool> CountryScoreGrid::actionSelected(int action) const {
    return selected_ && *selected_ == tiles_.at(static_cast<std::size_t>(action)).code;
}

QString CountryScoreGrid::actionDescription(int action) const {
    return QString::fromStdString(tiles_.at(static_cast<std::size_t>(action)).tooltip);
}

// Leaves selected_ alone, so no fill changes here.
void CountryScoreGrid::triggerAction(int action) {
    Q_EMIT clicked(QString::fromStdString(tiles_.at(static_cast<std::size_t>(action)).code));
}

void CountryScoreGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        const QRect box = tileRect(i);
        // Skips tiles outside the area to be redrawn, which keeps a small update cheap in a long
        // list.
        if (!box.intersects(event->rect())) continue;
        // Set anew for each tile, because paintTile() leaves a text pen behind that would outline
        // the next fill.
        painter.setPen(Qt::NoPen);
        const double selection = selectionFill(tiles_[i].code);
        // The hover fill goes under the selection fill and is left out once that is complete;
        // during a fade both are drawn.
        if (selection < 1 && hoveredAction() == static_cast<int>(i)) {
            painter.setBrush(Theme::color(ColorToken::subtleFill));
            painter.drawRoundedRect(QRectF(box), 8, 8);
        }
        if (selection > 0) {
            painter.setBrush(Theme::translucent(ColorToken::accentFill, selection));
            painter.drawRoundedRect(QRectF(box), 8, 8);
        }
        paintTile(painter, tiles_[i], box);
    }
    // Drawn after the tiles so that none of their fills covers it.
    paintFocusedAction(painter);
}

void CountryScoreGrid::paintTile(QPainter& painter, const AuditCardFigures::Country& tile,
                                 const QRect& box) const {
    const QRect inner = box.adjusted(scoreTileInset, scoreTileInset, -scoreTileInset, -scoreTileInset);
    int y = inner.top();

    // Name line: the code, the name (elided), and a globe where the store falls back.
    const QFont tagFont = Theme::tabularFont(TextStyle::caption, QFont::Medium);
    const int nameHeight = scoreTileNameHeight();
    const QString tag = QString::fromStdString(tile.tag);
    // The name starts after the measured code, so its room varies from tile to tile.
    const int tagWidth = QFontMetrics(tagFont).horizontalAdvance(tag);
    painter.setFont(tagFont);
    painter.setPen(Theme::color(ColorToken::secondaryText));
    painter.drawText(QRect(inner.left(), y, tagWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter, tag);
    // Zero doubles as "no globe" in the lines below.
    const int globe = tile.usesFallback ? QFontMetrics(Theme::font(TextStyle::caption)).height() : 0;
    const int nameLeft = inner.left() + tagWidth + scoreTileGap;
    // In a tile 150 wide with a code 16 wide, the name gets 139 - 32 = 107, or 87 beside a globe
    // of 14 and its gap. A very long code stops it at 0 instead of going negative.
    const int nameWidth = std::max(0, inner.right() - nameLeft - (globe ? globe + scoreTileGap : 0));
    const QString name = QString::fromStdString(tile.name);
    const QFont fitted = fittedNameFont(name, nameWidth);
    RowText::paint(painter, QRect(nameLeft, y, nameWidth, nameHeight), name, fitted, Theme::color(ColorToken::text));
    if (globe)
        Symbols::paint(painter, QStringLiteral("globe"), scoreTileGlobe(box),
                       Theme::color(ColorToken::okayText));
    y += nameHeight + scoreTileGap;

    // Score line: the band's dot, the score and what the drafts would make of it.
    const QFont numberFont = scoreTileNumberFont();
    const int scoreHeight = scoreTileLineHeight(numberFont);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(toneColor(tile.tone, ColorToken::faintText)));
    painter.drawEllipse(
        QRectF(inner.left(), y + (scoreHeight - scoreTileDot) / 2.0, scoreTileDot, scoreTileDot));
    const QString score = QString::number(tile.score);
    const int scoreLeft = inner.left() + scoreTileDot + scoreTileGap;
    painter.setFont(numberFont);
    painter.setPen(Theme::color(ColorToken::text));
    painter.drawText(QRect(scoreLeft, y, inner.right() - scoreLeft, scoreHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, score);
    // The change is drawn from a point, which drawText() takes as the start of the baseline, while
    // the score was centred in a box. The baseline is therefore worked out from that centring:
    // height 30, ascent 24 and descent 6 put it at y + 24.
    if (tile.withDrafts) {
        const QFont changeFont = Theme::tabularFont(TextStyle::caption, QFont::DemiBold);
        const int changeLeft = scoreLeft + QFontMetrics(numberFont).horizontalAdvance(score) + scoreTileGap;
        // On the score's baseline, as the two read as one line.
        const int baseline =
            y + (scoreHeight + QFontMetrics(numberFont).ascent() - QFontMetrics(numberFont).descent()) / 2;
        painter.setFont(changeFont);
        painter.setPen(Theme::color(tile.withDrafts->color));
        painter.drawText(QPoint(changeLeft, baseline), QString::fromStdString(tile.withDrafts->text));
    }
    y += scoreHeight + scoreTileGap;

    // Sub-scores: label, a 5 px bar in the chart blue, the value.
    const QFont subFont = Theme::font(TextStyle::caption2);
    const QFont valueFont = Theme::tabularFont(TextStyle::caption2);
    const int subHeight = scoreTileLineHeight(subFont);
    for (const auto& sub : tile.subScores) {
        painter.setFont(subFont);
        painter.setPen(Theme::color(ColorToken::secondaryText));
        painter.drawText(QRect(inner.left(), y, scoreTileLabelWidth, subHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(sub.label));
        const int barLeft = inner.left() + scoreTileLabelWidth + scoreTileGap;
        // The bar takes what label and value leave: in a tile 150 wide, 139 - 20 - 6 - 66 = 47. It
        // stops at 0 in a narrower tile.
        const int barWidth = std::max(0, inner.right() - scoreTileValueWidth - scoreTileGap - barLeft);
        const QRectF track(barLeft, y + (subHeight - 5) / 2.0, barWidth, 5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(ColorToken::border));
        painter.drawRoundedRect(track, 2.5, 2.5);
        // A fraction of 0.5 on a bar of 47 fills 23.5. At zero nothing is drawn over the track,
        // unlike the country bars with their minimum length.
        const double fill = ComponentTexts::barFraction(sub.value) * barWidth;
        if (fill > 0) {
            painter.setBrush(Theme::color(ColorToken::accent));
            painter.drawRoundedRect(QRectF(track.left(), track.top(), fill, track.height()), 2.5, 2.5);
        }
        painter.setFont(valueFont);
        painter.setPen(Theme::color(ColorToken::text));
        painter.drawText(QRect(inner.right() - scoreTileValueWidth, y, scoreTileValueWidth, subHeight),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(sub.value));
        y += subHeight + scoreTileSubGap;
    }
}

} // namespace lumo
