/*
 * Lays out and paints country tiles grouped by region, and animates changes to their bars and
 * selection. set() turns the review data into sections_, and arrange() places those as tiles_, the
 * list that painting, hit areas, keyboard actions and accessibility work from, with a tile's index
 * as its action number. A resize only arranges the same sections again. Animations are keyed by
 * country code instead of index, so they carry on when tiles change places. A pick is only
 * signalled; the selected tile changes with the next set().
 */
#include "app/ui/review/CountryGridView.h"

#include "app/model/review/TrendTone.h"
#include "app/ui/components/BeforeAfterBars.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Theme.h"
#include "app/ui/table/RowText.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>

namespace lumo {
namespace {

constexpr int tileMinimumWidth = 138;
constexpr int tileGap = 8;
constexpr int sectionGap = 14;
constexpr int captionHeight = 14;
constexpr int captionGap = 8;
constexpr double tilePadX = 11;
constexpr double tilePadY = 10;
constexpr double tileTitleHeight = 20;
constexpr double tileLineHeight = 15;
constexpr double tileStackGap = 6;
constexpr double tileBarsHeight = 16; // two 6-point bars 4 apart
constexpr int noMatchHeight = 60;

// Must add up to what paintTile() steps through, with room for four text lines. A tile without
// bars takes 2 * 10 + 20 + 4 * 15 + 4 * 6 = 124; bars add 16 + 2 + 6, which makes 148.
double gridTileHeight(const CountryTileFace& face) {
    double height = 2 * tilePadY + tileTitleHeight + 4 * tileLineHeight + 4 * tileStackGap;
    if (face.bars) height += tileBarsHeight + 2 + tileStackGap;
    return height;
}

QColor gridWithOpacity(ColorToken token, double opacity) {
    return Theme::translucent(token, opacity);
}

QPen gridBorderPen(const CountryTileFace::Border& border) {
    QPen pen(gridWithOpacity(border.color, border.opacity), border.width);
    // Qt measures dashes in pen widths, so dividing by the width keeps them 4 long and 3 apart on
    // screen: a pen of width 2 gets 2 and 1.5.
    if (border.dashed) pen.setDashPattern({4.0 / border.width, 3.0 / border.width});
    return pen;
}

// Each bar's share of the width at rest: on one scale, the larger value filling it.
std::pair<double, double> gridBarShares(const CountryTileFace::Bars& bars) {
    // The small floor avoids dividing by zero when both values are 0. Values of 2 and 4 give
    // shares of 0.5 and 1, and a negative value is held at 0.
    const double scale = std::max({bars.before, bars.after, 0.0001});
    return {std::max(0.0, bars.before / scale), std::max(0.0, bars.after / scale)};
}

} // namespace

// The height depends on how many columns fit, so layouts have to ask heightForWidth().
CountryGridView::CountryGridView(QWidget* parent) : PaintedActionList(parent) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setObjectName(QStringLiteral("countryGrid"));
    setAccessibleName(tr("Countries"));
}

// Replaces the content. The indexes in grid.regions and grid.detail point into rows, so both
// arguments must come from the same review.
void CountryGridView::set(const std::vector<CountryReview>& rows, const ReviewGrid& grid, ReviewMetric metric,
                          bool animateSelection) {
    // Read before anything is replaced, since barShares() depends on the old tiles and the running
    // slide. An interrupted slide thus hands on the shares it had reached.
    std::map<std::string, std::pair<double, double>> drawn;
    for (const auto& tile : tiles_)
        if (const auto shares = barShares(tile.face.code)) drawn[tile.face.code] = *shares;
    const std::string leaving = selected_;
    selected_.clear();
    sections_.clear();
    for (const auto& region : grid.regions) {
        // The capitals are for painting; the region's name as written is kept for
        // actionDescription().
        Section section{QString::fromStdString(region.name).toUpper(), QString::fromStdString(region.name), {}};
        for (const std::size_t index : region.rows) {
            const CountryReview& row = rows[index];
            const bool selected = grid.detail && rows[*grid.detail].code == row.code;
            if (selected) selected_ = row.code;
            const Tone tone = toneOfTrend(ReviewGrid::metricTrend(row, metric));
            // The frame stays empty here; arrange() sets it on its own copy of the tile.
            section.faces.push_back({{}, CountryTileFace::of(row, metric, tone, selected), tone, selected});
        }
        sections_.push_back(std::move(section));
    }
    // Has to be set before arrange(), which adds the message's height. An empty rows list shows no
    // message.
    noMatch_ = grid.shown.empty() && !rows.empty();
    // arrange() appends to the tiles it is given, so the old ones must go first.
    tiles_.clear();
    const int height = arrange(width(), &tiles_, &captionPoints_);
    slideBars(drawn);
    moveSelection(leaving, animateSelection);
    if (height != this->height()) updateGeometry();
    update();
    actionsChanged();
}

// Bars that were drawn and now show other values slide from where they stand; new bars just appear.
void CountryGridView::slideBars(const std::map<std::string, std::pair<double, double>>& drawn) {
    if (barsSlide_) barsSlide_->stop();
    barsFrom_.clear();
    barsProgress_ = 1;
    for (const auto& tile : tiles_)
        if (const auto from = drawn.find(tile.face.code);
            tile.face.bars && from != drawn.end() && from->second != gridBarShares(*tile.face.bars))
            barsFrom_[tile.face.code] = from->second;
    // barShares() now returns the final shares directly, and no animation is started.
    if (barsFrom_.empty()) return;
    // Starts at 0 so that a repaint before the first animation step still shows the old bars.
    barsProgress_ = 0;
    barsSlide_ = Motion::run(this, Motion::settle(), 0.0, 1.0, [this](const QVariant& value) {
        barsProgress_ = value.toDouble();
        update();
    });
}

// Needs selected_ to hold the new code already. Without animation, or when the selection is the
// same, progress stays at 1 and the new frame is drawn at full strength at once.
void CountryGridView::moveSelection(const std::string& leaving, bool animated) {
    if (selectionMove_) selectionMove_->stop();
    selectionProgress_ = 1;
    leaving_.clear();
    if (!animated || leaving == selected_) return;
    leaving_ = leaving;
    selectionProgress_ = 0;
    selectionMove_ = Motion::run(this, Motion::springy(), 0.0, 1.0, [this](const QVariant& value) {
        selectionProgress_ = value.toDouble();
        update();
    });
}

// The shares to draw at this moment, or nothing for a tile without bars. Halfway through a slide,
// a share going from 0.5 to 1 is 0.75. The first tile with the code decides, so a code should
// appear once in the grid.
std::optional<std::pair<double, double>> CountryGridView::barShares(const std::string& code) const {
    for (const auto& tile : tiles_) {
        if (tile.face.code != code) continue;
        if (!tile.face.bars) return std::nullopt;
        const auto to = gridBarShares(*tile.face.bars);
        const auto from = barsFrom_.find(code);
        if (from == barsFrom_.end()) return to;
        const auto [beforeFrom, afterFrom] = from->second;
        return std::pair(beforeFrom + (to.first - beforeFrom) * barsProgress_,
                         afterFrom + (to.second - afterFrom) * barsProgress_);
    }
    return std::nullopt;
}

// The two frames mirror each other: at progress 0.25 the new tile has 0.25 and the one being left
// 0.75.
double CountryGridView::selectionStrength(const std::string& code) const {
    if (code == selected_) return selectionProgress_;
    if (code == leaving_) return 1 - selectionProgress_;
    return 0;
}

// An action number is an index into tiles_; at() throws if it is out of range.
QRect CountryGridView::actionRect(int action) const {
    return tiles_.at(static_cast<std::size_t>(action)).frame.toAlignedRect();
}

QString CountryGridView::actionName(int action) const {
    return QString::fromStdString(tiles_.at(static_cast<std::size_t>(action)).face.accessibleText());
}

QString CountryGridView::actionDescription(int action) const {
    const std::size_t section = tiles_.at(static_cast<std::size_t>(action)).section;
    return section < sections_.size() ? sections_[section].region : QString();
}

std::optional<bool> CountryGridView::actionSelected(int action) const {
    return tiles_.at(static_cast<std::size_t>(action)).selected;
}

// Rows are counted through the whole grid, not from each region's start, so moving up or down can
// cross from one region to the next.
std::optional<PaintedTable::Cell> CountryGridView::actionCell(int action) const {
    const PlacedTile& tile = tiles_.at(static_cast<std::size_t>(action));
    return Cell{tile.row, tile.column};
}

void CountryGridView::triggerAction(int action) {
    pick(QString::fromStdString(tiles_.at(static_cast<std::size_t>(action)).face.code));
}

// Returns the height needed at this width and, when placed is given, appends the tiles with their
// frames. With null pointers it only measures, which lets heightForWidth() share the same
// arithmetic. At width 600, one region of five tiles without bars takes 22 for the caption and 124
// + 8 + 124 for two lines, 278 in all.
int CountryGridView::arrange(int width, std::vector<PlacedTile>* placed,
                             std::vector<QPointF>* captions) const {
    if (captions) captions->clear();
    // Four tiles have only three gaps, so one gap is added to the width before dividing. At 576,
    // (576 + 8) / 146 gives 4 columns; without the added gap it would give 3. A very narrow grid
    // still gets one column.
    const int columns = std::max(1, (width + tileGap) / (tileMinimumWidth + tileGap));
    const double tileWidth = std::max(1.0, (width - tileGap * (columns - 1)) / static_cast<double>(columns));
    double y = 0;
    int line = 0;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        if (s > 0) y += sectionGap;
        if (captions) captions->push_back({0, y});
        y += captionHeight + captionGap;
        const auto& faces = sections_[s].faces;
        for (std::size_t start = 0; start < faces.size(); start += columns) {
            const std::size_t end = std::min(faces.size(), start + columns);
            double lineHeight = 0;
            // Tiles in a line share the tallest one's height, so one tile with bars makes its
            // neighbours 148 high too.
            for (std::size_t i = start; i < end; ++i)
                lineHeight = std::max(lineHeight, gridTileHeight(faces[i].face));
            for (std::size_t i = start; i < end && placed; ++i) {
                // Whole pixels, so a frame painted once lands on the pixels unchanged.
                const double x = std::round(static_cast<double>(i - start) * (tileWidth + tileGap));
                PlacedTile tile = faces[i];
                tile.frame = QRectF(x, y, std::floor(tileWidth), lineHeight);
                tile.row = line;
                tile.column = static_cast<int>(i - start);
                tile.section = s;
                placed->push_back(std::move(tile));
            }
            // The gap goes between lines only; after a region's last line, sectionGap does the
            // spacing.
            y += lineHeight + (end < faces.size() ? tileGap : 0);
            ++line;
        }
    }
    if (noMatch_) y += noMatchHeight;
    return static_cast<int>(std::ceil(y));
}

int CountryGridView::heightForWidth(int width) const {
    return arrange(width, nullptr, nullptr);
}

// Asks for room for at least four columns, 4 * 138 + 3 * 8 = 576.
QSize CountryGridView::sizeHint() const {
    const int width = std::max(this->width(), tileMinimumWidth * 4 + tileGap * 3);
    return {width, heightForWidth(width)};
}

QSize CountryGridView::minimumSizeHint() const {
    return {tileMinimumWidth, 0};
}

// A new width can change the number of columns, and with it each tile's row and column, so the
// tiles are placed again and the base class is told. The last check asks the layout for another
// height when the present one doesn't fit the new arrangement.
void CountryGridView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    tiles_.clear();
    arrange(width(), &tiles_, &captionPoints_);
    gridReshaped();
    if (heightForWidth(width()) != height()) updateGeometry();
}

void CountryGridView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(Theme::capsFont());
    painter.setPen(Theme::color(ColorToken::secondaryText));
    for (std::size_t s = 0; s < captionPoints_.size() && s < sections_.size(); ++s)
        painter.drawText(QRectF(captionPoints_[s], QSizeF(width(), captionHeight)),
                         Qt::AlignLeft | Qt::AlignVCenter, sections_[s].caption);
    // Tiles outside the area to repaint are skipped.
    for (const auto& tile : tiles_)
        if (tile.frame.intersects(event->rect())) paintTile(painter, tile);
    if (noMatch_) {
        painter.setFont(Theme::font(TextStyle::body));
        painter.drawText(QRectF(0, 20, width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
                         tr("No countries match."));
    }
    // Drawn last so that the tiles don't cover it.
    paintFocusedAction(painter);
}

// Works downwards from the top padding, and each step of y must match a term in gridTileHeight().
void CountryGridView::paintTile(QPainter& painter, const PlacedTile& tile) {
    const CountryTileFace& face = tile.face;
    paintFrame(painter, tile);

    const double left = tile.frame.left() + tilePadX;
    const double width = tile.frame.width() - 2 * tilePadX;
    double y = tile.frame.top() + tilePadY;
    const QFont codeFont = Theme::font(TextStyle::title3, QFont::Bold);
    painter.setPen(Theme::color(ColorToken::text));
    const QString code = QString::fromStdString(face.code);
    const double codeWidth = paintCache_.textWidth(code, codeFont);
    paintCache_.drawText(painter, QRectF(left, y, width, tileTitleHeight), code, codeFont,
                         Qt::AlignLeft | Qt::AlignBottom);
    const QFont nameFont = Theme::font(TextStyle::caption);
    painter.setPen(Theme::color(ColorToken::secondaryText));
    // The name gets what the code leaves over, after a gap of 6: in a tile 144 wide the inside is
    // 122, so a code 24 wide leaves 92. A longer name is cut to fit.
    const double nameWidth = std::max(0.0, width - codeWidth - 6);
    QString name = QString::fromStdString(face.name);
    if (paintCache_.textWidth(name, nameFont) > nameWidth)
        name = RowText::cut(name, nameFont, static_cast<int>(nameWidth));
    paintCache_.drawText(painter, QRectF(left + codeWidth + 6, y, nameWidth, tileTitleHeight - 2), name,
                         nameFont, Qt::AlignLeft | Qt::AlignBottom);
    y += tileTitleHeight + tileStackGap;
    // A value here means the tile has bars, which is why face.bars is read below without a check.
    if (const auto shares = barShares(face.code)) {
        // The kit scales a pair by its larger value: a box as wide as the larger share draws each
        // bar at its own share of the tile, mid-slide too.
        const auto [before, after] = *shares;
        BeforeAfterBars::paintCompact(painter,
                                      QRectF(left, y, width * std::max(before, after), tileBarsHeight),
                                      before, after, face.bars->tone);
        y += tileBarsHeight + 2 + tileStackGap;
    }
    const QFont labelFonts[2] = {Theme::font(TextStyle::caption),
                                 Theme::font(TextStyle::caption, QFont::Bold)};
    const QFont valueFonts[2] = {Theme::tabularFont(TextStyle::caption, QFont::DemiBold),
                                 Theme::tabularFont(TextStyle::caption, QFont::Bold)};
    for (const auto& line : face.lines) {
        // Label and value are drawn in the same box, one from each side.
        const QRectF box(left, y, width, tileLineHeight);
        const int emphasis = line.emphasised ? 1 : 0;
        painter.setPen(Theme::color(line.emphasised ? ColorToken::text : ColorToken::secondaryText));
        paintCache_.drawText(painter, box, QString::fromStdString(line.label), labelFonts[emphasis],
                             Qt::AlignLeft);
        painter.setPen(Theme::color(toneTextColor(line.tone, ColorToken::secondaryText)));
        paintCache_.drawText(painter, box, QString::fromStdString(line.value), valueFonts[emphasis],
                             Qt::AlignRight);
        y += tileLineHeight + tileStackGap;
    }
}

// While the selection moves, the selected frame fades in over the resting one, or out of it.
void CountryGridView::paintFrame(QPainter& painter, const PlacedTile& tile) {
    const CountryTileFace& face = tile.face;
    const QColor fill = face.unchanged ? Theme::color(ColorToken::surface) : Theme::softFill(tile.tone);
    const double strength = selectionStrength(face.code);
    // At either end one frame is enough. Values below 0 or above 1 count as the ends, so an
    // animation that runs past its target paints a plain resting or selected frame.
    if (strength <= 0 || strength >= 1) {
        paintCache_.drawFrame(
            painter, tile.frame.toRect(), fill,
            gridBorderPen(CountryTileFace::borderOf(tile.tone, face.unchanged, strength >= 1)));
        return;
    }
    paintCache_.drawFrame(painter, tile.frame.toRect(), fill,
                          gridBorderPen(CountryTileFace::borderOf(tile.tone, face.unchanged, false)));
    // The opacity must be undone afterwards, or the text that paintTile() draws next would fade as
    // well.
    painter.save();
    painter.setOpacity(strength);
    paintCache_.drawFrame(painter, tile.frame.toRect(), fill,
                          gridBorderPen(CountryTileFace::borderOf(tile.tone, face.unchanged, true)));
    painter.restore();
}

// Mouse, keyboard and accessibility actions can all end here. selected_ is left alone, so the
// frame moves only once the receiver calls set() with the new detail.
void CountryGridView::pick(const QString& code) {
    Q_EMIT picked(code);
}

} // namespace lumo
