#include "app/ui/languages/KeywordBoardView.h"

#include "app/model/AppModel.h"
#include "app/model/ComponentTexts.h"
#include "app/model/LanguagesTexts.h"
#include "app/model/PlaceNames.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/PlainText.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"

#include <QHelpEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStaticText>
#include <QToolTip>
#include <QVariantAnimation>
#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

namespace lumo {

namespace {

constexpr int headerHeight = 34;
constexpr int rowHeight = 38;
constexpr int gap = 4;
constexpr int footerHeight = 37; // a divider and a 9-point-padded line
constexpr int fade = 28;
constexpr int columnWidth = static_cast<int>(BoardLayout::columnWidth);
constexpr int squareWidth = static_cast<int>(BoardLayout::squareWidth);
constexpr int inset = static_cast<int>(BoardLayout::inset);
constexpr int blockGap = static_cast<int>(BoardLayout::blockGap);

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QPainterPath rounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A square's rounded fill, drawn once per size and colour and then copied: filling an antialiased
// path for every square was most of the board's paint.
const QPixmap& boardSquareTile(QSize size, qreal ratio, const QColor& color) {
    using Key = std::tuple<int, int, qreal, QRgb>;
    static std::map<Key, QPixmap> tiles;
    const Key key{size.width(), size.height(), ratio, color.rgba()};
    auto found = tiles.find(key);
    if (found != tiles.end()) return found->second;
    if (tiles.size() > 64) tiles.clear(); // sizes and colours change only with the window and theme
    QPixmap tile(size * ratio);
    tile.setDevicePixelRatio(ratio);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(rounded(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5), 6), color);
    painter.end();
    return tiles.emplace(key, tile).first->second;
}

// Ranks and badges repeat all over the board: each is shaped once per font and then only drawn, as
// shaping every square's text was most of a first paint.
const QStaticText& boardShapedText(const QString& text, const QFont& font) {
    static std::map<std::pair<QString, QString>, QStaticText> shaped;
    const std::pair<QString, QString> key{text, font.key()};
    auto found = shaped.find(key);
    if (found != shaped.end()) return found->second;
    if (shaped.size() > 4096) shaped.clear(); // a few hundred ranks and badges per font
    QStaticText made(text);
    made.setTextFormat(Qt::PlainText);
    made.setPerformanceHint(QStaticText::AggressiveCaching);
    made.prepare(QTransform(), font);
    return shaped.emplace(key, std::move(made)).first->second;
}

// Draws `text` in the painter's font centred in `box`.
void boardDrawCentred(QPainter& painter, const QRect& box, const QString& text) {
    if (text.isEmpty()) return;
    const QStaticText& shaped = boardShapedText(text, painter.font());
    const QSizeF size = shaped.size();
    painter.drawStaticText(QPointF(box.left() + (box.width() - size.width()) / 2,
                                   box.top() + (box.height() - size.height()) / 2),
                           shaped);
}

} // namespace

KeywordBoardView::KeywordBoardView(AppModel& model, const TrackedApp& app, QWidget* parent)
    : QWidget(parent), model_(model), app_(app),
      sort_(TableSort::initial(tableID, KeywordBoard::defaultSort())) {
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    scroll_ = new QScrollBar(Qt::Horizontal, this);
    scroll_->hide();
    connect(scroll_, &QScrollBar::valueChanged, this, [this] {
        relayout();
        redraw();
    });
    connect(&Appearance::shared(), &Appearance::changed, this, [this] { redraw(); });
}

void KeywordBoardView::refresh() {
    app_ = LanguagesTexts::current(model_.apps(), app_);
    rows_ = model_.sharedBoard();
    scores_.clear();
    for (const CountryAudit& audit : model_.audit().countries)
        scores_[audit.country] = audit.score;
    previousScores_ = model_.previousScores();
    columns_ = KeywordBoard::columns(*rows_, app_.countries, model_.homeCountry());
    columnNames_.clear();
    for (const std::string& column : columns_)
        columnNames_.push_back(qs(PlaceNames::countryName(column)));
    rebuild();
}

void KeywordBoardView::clearSelection() {
    moveSelection(std::nullopt);
}

void KeywordBoardView::redraw(const QRegion& region) {
    stale_ += region.isEmpty() ? QRegion(rect()) : region;
    update(region.isEmpty() ? QRegion(rect()) : region);
}

void KeywordBoardView::fadeFromShown(const MotionCurve& curve) {
    if (!isVisible() || picture_.isNull()) return;
    delete fadeMotion_;
    fading_ = picture_;
    fadeMotion_ = Motion::run(this, curve, 1.0, 0.0, [this](const QVariant& value) {
        fadingStrength_ = value.toDouble();
        update();
    });
    fadingStrength_ = fadeMotion_->currentValue().toDouble();
    connect(fadeMotion_, &QAbstractAnimation::finished, this, [this] {
        fading_ = {};
        update();
    });
}

void KeywordBoardView::rebuild() {
    board_ = KeywordBoard::make(*rows_, columns_, sort_, filters_);
    labels_.clear();
    looks_.clear();
    for (std::size_t index : board_.shown) {
        labels_.push_back(BoardRowLabel::make((*rows_)[index]));
        std::vector<BoardCellLook> looks;
        for (std::size_t column = 0; column < columns_.size(); ++column) {
            looks.push_back(BoardCellLook::make(statusAt(labels_.size() - 1, column)));
        }
        looks_.push_back(std::move(looks));
    }
    relayout();
    updateGeometry();
    redraw();
}

const KeywordStatus* KeywordBoardView::statusAt(std::size_t shownRow, std::size_t column) const {
    const BoardRow& row = (*rows_)[board_.shown[shownRow]];
    auto found = row.cells.find(columns_[column]);
    return found == row.cells.end() ? nullptr : &found->second;
}

int KeywordBoardView::contentHeight(int width) const {
    const BoardLayout layout = BoardLayout::make(width, columns_.size(), board_.shown.size());
    const int rows = static_cast<int>(layout.rowsPerBlock);
    int height = 2 * inset + headerHeight + rows * (rowHeight + gap);
    if (layout.scrolling) height += scroll_->sizeHint().height();
    return height + static_cast<int>(board_.footers.size()) * footerHeight;
}

int KeywordBoardView::heightForWidth(int width) const {
    return contentHeight(width);
}

QSize KeywordBoardView::sizeHint() const {
    const int width =
        static_cast<int>(2 * inset + BoardLayout::minLabelWidth + columnWidth * columns_.size());
    return {width, contentHeight(this->width() > 0 ? this->width() : width)};
}

void KeywordBoardView::placeGrid(int x, int y, int labelWidth, std::size_t firstRow, std::size_t rowCount,
                                 bool withLabels, bool withCells, int& bottom) {
    const int cellsX = withLabels ? x + labelWidth + gap : x;
    if (withLabels) placed_.push_back({QRect(x, y, labelWidth, headerHeight), {Hit::Kind::searchHeader}});
    if (withCells) {
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            placed_.push_back(
                {QRect(cellsX + static_cast<int>(c) * columnWidth, y, squareWidth, headerHeight),
                 {Hit::Kind::countryHeader, 0, c}});
        }
    }
    int rowY = y + headerHeight + gap;
    for (std::size_t r = firstRow; r < std::min(firstRow + rowCount, board_.shown.size()); ++r) {
        if (withLabels) placed_.push_back({QRect(x, rowY, labelWidth, rowHeight), {Hit::Kind::label, r}});
        if (withCells) {
            for (std::size_t c = 0; c < columns_.size(); ++c) {
                placed_.push_back(
                    {QRect(cellsX + static_cast<int>(c) * columnWidth, rowY, squareWidth, rowHeight),
                     {Hit::Kind::cell, r, c}});
            }
        }
        rowY += rowHeight + gap;
    }
    bottom = std::max(bottom, y + headerHeight + gap + static_cast<int>(rowCount) * (rowHeight + gap));
}

void KeywordBoardView::relayout() {
    const std::size_t blocksBefore = layout_.blocks;
    layout_ = BoardLayout::make(width(), columns_.size(), board_.shown.size());
    if (layout_.blocks != blocksBefore && !fadeMotion_) fadeFromShown(Motion::settle());
    placed_.clear();
    scrollClip_ = {};
    int bottom = inset;
    const int label = static_cast<int>(layout_.labelWidth);
    if (layout_.scrolling) {
        const int gridX = inset + label + gap;
        const int gridWidth = static_cast<int>(columnWidth * columns_.size()) + 24;
        const int visible = std::max(0, width() - inset - gridX);
        scroll_->setRange(0, std::max(0, gridWidth - visible));
        scroll_->setPageStep(visible);
        placeGrid(inset, inset, label, 0, board_.shown.size(), true, false, bottom);
        const std::size_t cellsFrom = placed_.size();
        placeGrid(gridX - scroll_->value(), inset, label, 0, board_.shown.size(), false, true, bottom);
        scrollClip_ = QRect(gridX, 0, visible, bottom);
        // Squares scrolled out of the visible part are neither drawn nor hit.
        std::erase_if(placed_, [&, index = std::size_t{0}](const Placed& item) mutable {
            return index++ >= cellsFrom && !scrollClip_.intersects(item.rect);
        });
        const int barHeight = scroll_->sizeHint().height();
        scroll_->setGeometry(gridX, bottom, visible, barHeight);
        scroll_->show();
        bottom += barHeight;
    } else {
        scroll_->hide();
        scroll_->setValue(0);
        const int blockWidth = label + columnWidth * static_cast<int>(columns_.size());
        for (std::size_t block = 0; block < layout_.blocks; ++block) {
            const int x = inset + static_cast<int>(block) * (blockWidth + blockGap);
            placeGrid(x, inset, label, block * layout_.rowsPerBlock, layout_.rowsPerBlock, true, true,
                      bottom);
        }
    }
    gridBottom_ = bottom + inset;
    for (std::size_t f = 0; f < board_.footers.size(); ++f) {
        placed_.push_back({QRect(0, gridBottom_ + static_cast<int>(f) * footerHeight, width(), footerHeight),
                           {Hit::Kind::footer, 0, 0, f}});
    }
}

KeywordBoardView::Hit KeywordBoardView::hitAt(QPoint point) const {
    for (const Placed& item : placed_) {
        if (!item.rect.contains(point)) continue;
        if (item.hit.kind == Hit::Kind::searchHeader && sort_ != KeywordBoard::defaultSort() &&
            point.x() > item.rect.left() + 70) {
            return {Hit::Kind::reset};
        }
        return item.hit;
    }
    return {};
}

QPoint KeywordBoardView::cellCenter(std::size_t shownRow, std::size_t column) const {
    for (const Placed& item : placed_) {
        if (item.hit.kind == Hit::Kind::cell && item.hit.row == shownRow && item.hit.column == column) {
            return item.rect.center();
        }
    }
    return {-1, -1};
}

QPoint KeywordBoardView::footerCenter(std::size_t footer) const {
    for (const Placed& item : placed_) {
        if (item.hit.kind == Hit::Kind::footer && item.hit.footer == footer) return item.rect.center();
    }
    return {-1, -1};
}

void KeywordBoardView::setSort(TableSort sort) {
    sort_ = std::move(sort);
    TableSort::remember(tableID, sort_);
    rebuild();
}

void KeywordBoardView::click(const Hit& hit) {
    switch (hit.kind) {
    case Hit::Kind::cell: {
        const KeywordStatus* status = statusAt(hit.row, hit.column);
        if (status == nullptr) return;
        if (selectedID_ == status->keyword.id) {
            moveSelection(std::nullopt);
            Q_EMIT selectionChanged(std::nullopt);
        } else {
            moveSelection(status->keyword.id);
            Q_EMIT selectionChanged(*status);
        }
        return;
    }
    case Hit::Kind::countryHeader: {
        const std::string& column = columns_[hit.column];
        fadeFromShown(Motion::springy());
        setSort(sort_.key == column ? TableSort{column, !sort_.ascending} : TableSort{column, true});
        return;
    }
    case Hit::Kind::searchHeader:
        fadeFromShown(Motion::springy());
        setSort(sort_.key == "search" ? TableSort{"search", !sort_.ascending} : TableSort{"search", true});
        return;
    case Hit::Kind::reset:
        fadeFromShown(Motion::springy());
        setSort(KeywordBoard::defaultSort());
        return;
    case Hit::Kind::footer: {
        fadeFromShown(Motion::settle());
        switch (board_.footers[hit.footer].kind) {
        case BoardFooter::Kind::rowLimit:
            filters_.showAllRows = !filters_.showAllRows;
            break;
        case BoardFooter::Kind::nowhere:
            filters_.showNowhere = !filters_.showNowhere;
            break;
        case BoardFooter::Kind::others:
            filters_.showOthers = !filters_.showOthers;
            break;
        }
        rebuild();
        return;
    }
    case Hit::Kind::label:
    case Hit::Kind::none:
        return;
    }
}

QString KeywordBoardView::tooltipAt(const Hit& hit) const {
    switch (hit.kind) {
    case Hit::Kind::cell:
        return qs(BoardCellLook::tooltip(statusAt(hit.row, hit.column), model_.advice()));
    case Hit::Kind::label:
        return qs(labels_[hit.row].tooltip);
    case Hit::Kind::countryHeader: {
        const std::string& column = columns_[hit.column];
        auto score = scores_.find(column);
        auto previous = previousScores_.find(column);
        return qs(KeywordBoard::headerTooltip(
            columnNames_[hit.column].toStdString(),
            score == scores_.end() ? std::nullopt : std::optional(score->second),
            previous == previousScores_.end() ? std::nullopt : std::optional(previous->second)));
    }
    case Hit::Kind::footer:
        return qs(board_.footers[hit.footer].tooltip);
    default:
        return {};
    }
}

bool KeywordBoardView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = tooltipAt(hitAt(help->pos()));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), plainText(text), this);
        return true;
    }
    return QWidget::event(event);
}

void KeywordBoardView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void KeywordBoardView::mouseMoveEvent(QMouseEvent* event) {
    const Hit hit = hitAt(event->position().toPoint());
    const bool clickable = hit.kind != Hit::Kind::none && hit.kind != Hit::Kind::label &&
                           (hit.kind != Hit::Kind::cell || statusAt(hit.row, hit.column) != nullptr);
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    moveHover(hit);
}

namespace {

bool boardSameSquare(const KeywordBoardView::Hit& a, const KeywordBoardView::Hit& b) {
    return a.kind == KeywordBoardView::Hit::Kind::cell && b.kind == a.kind && a.row == b.row &&
           a.column == b.column;
}

} // namespace

// Where a square is drawn, with room for its shade; none for anything but a square.
QRect KeywordBoardView::cellRect(std::size_t shownRow, std::size_t column) const {
    for (const Placed& item : placed_)
        if (item.hit.kind == Hit::Kind::cell && item.hit.row == shownRow && item.hit.column == column)
            return item.rect.adjusted(-1, -1, 1, 1);
    return {};
}

void KeywordBoardView::moveHover(const Hit& hit) {
    if (hit.kind == hover_.kind && hit.row == hover_.row && hit.column == hover_.column) return;
    unhovered_ = hover_;
    hover_ = hit;
    const auto shaded = [this] {
        QRegion region;
        for (const Hit& cell : {unhovered_, hover_})
            if (cell.kind == Hit::Kind::cell) region += cellRect(cell.row, cell.column);
        return region;
    };
    const QRegion before = shaded();
    if (before.isEmpty()) return; // neither the old nor the new spot is a square
    delete hoverMotion_;
    hoverMotion_ = Motion::run(this, Motion::easeOut(100), 0.0, 1.0, [this, shaded](const QVariant& value) {
        hoverIn_ = value.toDouble();
        redraw(shaded());
    });
    hoverIn_ = hoverMotion_->currentValue().toDouble();
    redraw(before);
}

double KeywordBoardView::hoverStrength(const Hit& cell) const {
    if (boardSameSquare(cell, hover_)) return hoverIn_;
    if (boardSameSquare(cell, unhovered_)) return 1 - hoverIn_;
    return 0;
}

// Where the squares of a keyword are drawn, with their rings.
QRegion KeywordBoardView::ringRegion(std::optional<int64_t> id) const {
    QRegion region;
    if (!id) return region;
    for (const Placed& item : placed_) {
        if (item.hit.kind != Hit::Kind::cell) continue;
        const KeywordStatus* status = statusAt(item.hit.row, item.hit.column);
        if (status != nullptr && status->keyword.id == *id) region += item.rect.adjusted(-4, -4, 4, 4);
    }
    return region;
}

void KeywordBoardView::moveSelection(std::optional<int64_t> id) {
    if (id == selectedID_) return;
    unselectedID_ = selectedID_;
    selectedID_ = id;
    delete ringMotion_;
    ringMotion_ = Motion::run(this, Motion::springy(), 0.0, 1.0, [this](const QVariant& value) {
        ringIn_ = value.toDouble();
        redraw(ringRegion(selectedID_) + ringRegion(unselectedID_));
    });
    ringIn_ = ringMotion_->currentValue().toDouble();
    redraw(ringRegion(selectedID_) + ringRegion(unselectedID_));
}

double KeywordBoardView::ringStrength(int64_t id) const {
    if (selectedID_ == id) return std::clamp(ringIn_, 0.0, 1.0);
    if (unselectedID_ == id) return std::clamp(1 - ringIn_, 0.0, 1.0);
    return 0;
}

void KeywordBoardView::leaveEvent(QEvent* event) {
    moveHover({});
    QWidget::leaveEvent(event);
}

void KeywordBoardView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) click(hitAt(event->position().toPoint()));
}

void KeywordBoardView::paintEvent(QPaintEvent* event) {
    const qreal ratio = devicePixelRatioF();
    if (picture_.size() != size() * ratio || picture_.devicePixelRatio() != ratio) {
        picture_ = QPixmap(size() * ratio);
        picture_.setDevicePixelRatio(ratio);
        picture_.fill(Qt::transparent); // gives the picture an alpha channel for the rounded corners
        stale_ = rect();
    }
    // In the step's scroll area only part of a long board is exposed: the rest waits until it is.
    const QRegion due = stale_.intersected(event->region());
    if (!due.isEmpty()) {
        QPainter painter(&picture_);
        painter.setClipRegion(due);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(due.boundingRect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        paintBoard(painter, due.boundingRect());
        stale_ -= due;
    }
    QPainter painter(this);
    for (const QRect& part : event->region())
        painter.drawPixmap(part, picture_,
                           QRectF(QRectF(part).topLeft() * ratio, QSizeF(part.size()) * ratio));
    if (fading_.isNull() || fadingStrength_ <= 0) return;
    painter.setClipRegion(event->region());
    painter.setOpacity(std::min(fadingStrength_, 1.0));
    painter.drawPixmap(0, 0, fading_);
}

void KeywordBoardView::paintBoard(QPainter& painter, const QRect& exposed) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillPath(rounded(panel, 8), Theme::color(ColorToken::surface));
    painter.setPen(QPen(Theme::color(ColorToken::border), 1));
    painter.drawPath(rounded(panel, 8));

    // Only what changed is drawn again.
    for (const Placed& item : placed_) {
        if (!item.rect.adjusted(-4, -4, 4, 4).intersects(exposed)) continue; // rings reach past a square
        const bool clipped = layout_.scrolling &&
                             (item.hit.kind == Hit::Kind::cell || item.hit.kind == Hit::Kind::countryHeader);
        painter.save();
        if (clipped) painter.setClipRect(scrollClip_, Qt::IntersectClip);
        switch (item.hit.kind) {
        case Hit::Kind::cell:
            paintCell(painter, item);
            break;
        case Hit::Kind::label:
            paintLabel(painter, item);
            break;
        case Hit::Kind::footer:
            paintFooter(painter, item);
            break;
        default:
            paintHeader(painter, item);
            break;
        }
        painter.restore();
    }
    if (layout_.scrolling && scroll_->value() < scroll_->maximum()) {
        const QRect band(scrollClip_.right() - fade + 1, scrollClip_.top(), fade, scrollClip_.height());
        QLinearGradient gradient(band.topLeft(), band.topRight());
        QColor clear = Theme::color(ColorToken::surface);
        clear.setAlpha(0);
        gradient.setColorAt(0, clear);
        gradient.setColorAt(1, Theme::color(ColorToken::surface));
        painter.fillRect(band, gradient);
    }
    if (rows_->empty()) {
        painter.setPen(Theme::color(ColorToken::secondaryText));
        painter.setFont(Theme::font(TextStyle::body));
        painter.drawText(rect(), Qt::AlignCenter, tr("No keywords yet."));
    }
}

void KeywordBoardView::paintHeader(QPainter& painter, const Placed& item) const {
    const QRect r = item.rect.adjusted(0, 0, 0, -2);
    if (item.hit.kind == Hit::Kind::searchHeader) {
        const bool active = sort_.key == "search";
        painter.setFont(Theme::capsFont());
        painter.setPen(Theme::color(active ? ColorToken::text : ColorToken::secondaryText));
        QString title = tr("SEARCH");
        if (active) title += sort_.ascending ? " ↑" : " ↓";
        painter.drawText(r, Qt::AlignLeft | Qt::AlignBottom, title);
        if (sort_ != KeywordBoard::defaultSort()) {
            painter.setFont(Theme::font(TextStyle::caption));
            painter.setPen(Theme::color(ColorToken::accent));
            painter.drawText(r.adjusted(70, 0, 0, 0), Qt::AlignLeft | Qt::AlignBottom,
                             tr("Most searched first"));
        }
        return;
    }
    const std::string& column = columns_[item.hit.column];
    const bool active = sort_.key == column;
    auto score = scores_.find(column);
    const int lineHeight = 15;
    QRect line1(r.left(), r.bottom() - (score != scores_.end() ? 2 * lineHeight : lineHeight), r.width(),
                lineHeight);
    painter.setFont(Theme::font(TextStyle::caption, active ? QFont::Bold : QFont::Medium));
    painter.setPen(Theme::color(active ? ColorToken::text : ColorToken::secondaryText));
    const QString code = qs(column).toUpper();
    if (active) {
        const int codeWidth = painter.fontMetrics().horizontalAdvance(code);
        const int left = line1.center().x() - (codeWidth + 3 + 7) / 2;
        painter.drawText(QRect(left, line1.top(), codeWidth, line1.height()), Qt::AlignCenter, code);
        Symbols::paint(painter, sort_.ascending ? "arrow.up" : "arrow.down",
                       QRectF(left + codeWidth + 3, line1.center().y() - 3.5, 7, 7),
                       Theme::color(ColorToken::text));
    } else {
        painter.drawText(line1, Qt::AlignCenter, code);
    }
    if (score == scores_.end()) return;
    auto previous = previousScores_.find(column);
    const auto change = ComponentTexts::scoreChange(
        score->second, previous == previousScores_.end() ? std::nullopt : std::optional(previous->second));
    const QFont font = Theme::tabularFont(TextStyle::caption2);
    const QFontMetrics metrics(font);
    const QString value = QString::number(score->second);
    const QString moved = change ? qs(change->text) : QString();
    const int dot = 6;
    const int total = dot + 3 + metrics.horizontalAdvance(value) +
                      (moved.isEmpty() ? 0 : 3 + metrics.horizontalAdvance(moved));
    int x = r.center().x() - total / 2;
    const int y = line1.bottom() + 1;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(toneColor(scoreTone(score->second), ColorToken::secondaryText)));
    painter.drawEllipse(QRectF(x, y + (lineHeight - dot) / 2.0, dot, dot));
    x += dot + 3;
    painter.setFont(font);
    painter.setPen(Theme::color(ColorToken::secondaryText));
    painter.drawText(QRect(x, y, total, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, value);
    if (moved.isEmpty()) return;
    x += metrics.horizontalAdvance(value) + 3;
    painter.setPen(Theme::color(change->color));
    painter.drawText(QRect(x, y, total, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, moved);
}

void KeywordBoardView::paintLabel(QPainter& painter, const Placed& item) const {
    const BoardRowLabel& label = labels_[item.hit.row];
    const QFont titleFont = Theme::font(TextStyle::callout, QFont::DemiBold);
    const QFont subtitleFont = Theme::font(TextStyle::caption2);
    const QRect r = item.rect;
    painter.setPen(Theme::color(ColorToken::text));
    painter.setFont(titleFont);
    const QFontMetrics titleMetrics(titleFont);
    const QString title = titleMetrics.elidedText(qs(label.title), Qt::ElideRight, r.width());
    if (label.subtitle.empty()) {
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, title);
        return;
    }
    const QFontMetrics subtitleMetrics(subtitleFont);
    const int height = titleMetrics.height() + subtitleMetrics.height();
    const int top = r.center().y() - height / 2;
    painter.drawText(QRect(r.left(), top, r.width(), titleMetrics.height()), Qt::AlignLeft, title);
    painter.setFont(subtitleFont);
    painter.setPen(Theme::color(ColorToken::faintText));
    painter.drawText(QRect(r.left(), top + titleMetrics.height(), r.width(), subtitleMetrics.height()),
                     Qt::AlignLeft,
                     subtitleMetrics.elidedText(qs(label.subtitle), Qt::ElideRight, r.width()));
}

void KeywordBoardView::paintCell(QPainter& painter, const Placed& item) const {
    const BoardCellLook& look = looks_[item.hit.row][item.hit.column];
    const QRectF r = QRectF(item.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const double hovered = look.enabled ? hoverStrength(item.hit) : 0;
    const auto fill = [&](const QColor& color) {
        painter.drawPixmap(item.rect.topLeft(),
                           boardSquareTile(item.rect.size(), painter.device()->devicePixelRatioF(), color));
    };
    if (hovered > 0) {
        painter.setOpacity(hovered);
        fill(Theme::color(ColorToken::accentFill));
        painter.setOpacity(1);
    }
    if (look.fill == BoardCellLook::Fill::surface) fill(Theme::color(ColorToken::surface));
    if (look.fill == BoardCellLook::Fill::tone) fill(Theme::strongFill(look.tone));
    if (look.badEdge) {
        painter.setPen(QPen(Theme::color(ColorToken::bad), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(rounded(r, 6));
    }
    const KeywordStatus* status = look.enabled ? statusAt(item.hit.row, item.hit.column) : nullptr;
    if (const double ring = status != nullptr ? ringStrength(status->keyword.id) : 0; ring > 0) {
        painter.setOpacity(ring);
        painter.setPen(QPen(Theme::color(ColorToken::text), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(rounded(r.adjusted(-2, -2, 2, 2), 8));
        painter.setOpacity(1);
    }
    const QFont rankFont = Theme::tabularFont(13, QFont::DemiBold);
    const QFont badgeFont = Theme::tabularFont(10, QFont::DemiBold);
    const int rankHeight = QFontMetrics(rankFont).height();
    const int badgeHeight = look.badge.empty() ? 0 : QFontMetrics(badgeFont).height();
    const int top = static_cast<int>(r.center().y()) - (rankHeight + badgeHeight) / 2;
    painter.setFont(rankFont);
    painter.setPen(Theme::color(ColorToken::text));
    boardDrawCentred(painter, QRect(item.rect.left(), top, item.rect.width(), rankHeight), qs(look.rankText));
    if (look.badge.empty()) return;
    painter.setFont(badgeFont);
    painter.setPen(Theme::color(look.badgeColor));
    boardDrawCentred(painter, QRect(item.rect.left(), top + rankHeight, item.rect.width(), badgeHeight),
                     qs(look.badge));
}

void KeywordBoardView::paintFooter(QPainter& painter, const Placed& item) const {
    const BoardFooter& footer = board_.footers[item.hit.footer];
    painter.fillRect(QRect(item.rect.left() + 1, item.rect.top(), item.rect.width() - 2, 1),
                     Theme::color(ColorToken::border));
    const QFont font = Theme::font(TextStyle::callout);
    const QString text = qs(footer.label);
    const QRect line = item.rect.adjusted(14, 1, -14, 0);
    painter.setFont(font);
    painter.setPen(Theme::color(ColorToken::accent));
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text);
    const int x = line.left() + QFontMetrics(font).horizontalAdvance(text) + 5;
    Symbols::paint(painter, footer.on ? "chevron.up" : "chevron.down",
                   QRectF(x, line.center().y() - 5, 10, 10), Theme::color(ColorToken::accent));
}

} // namespace lumo
