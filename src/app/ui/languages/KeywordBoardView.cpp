#include "app/ui/languages/KeywordBoardView.h"

#include "app/model/AppModel.h"
#include "app/model/ComponentTexts.h"
#include "app/model/languages/LanguagesTexts.h"
#include "app/model/PlaceNames.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/PlainText.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"

#include <QAbstractScrollArea>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStaticText>
#include <QToolTip>
#include <QVariantAnimation>
#include <QWheelEvent>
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
constexpr int emptyNoteHeight = 44; // "No keywords yet." below the header row, never over it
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

QFont boardRankFont() {
    return Theme::tabularFont(13, QFont::DemiBold);
}

QFont boardBadgeFont() {
    return Theme::tabularFont(10, QFont::DemiBold);
}

// The lines of a square's rank and movement badge, centred together in the square.
std::pair<QRect, QRect> boardCellLines(const QRect& square, bool withBadge) {
    const int rankHeight = QFontMetrics(boardRankFont()).height();
    const int badgeHeight = withBadge ? QFontMetrics(boardBadgeFont()).height() : 0;
    const int top = square.center().y() - (rankHeight + badgeHeight) / 2;
    return {QRect(square.left(), top, square.width(), rankHeight),
            QRect(square.left(), top + rankHeight, square.width(), badgeHeight)};
}

// The search header's title, with the sort's arrow while it sorts.
QString boardSearchTitle(const TableSort& sort) {
    QString title = QObject::tr("SEARCH");
    if (sort.key == "search") title += sort.ascending ? " ↑" : " ↓";
    return title;
}

QString boardResetText() {
    return QObject::tr("Reset");
}

// The pixels a wheel or swipe moves the countries sideways: trackpads give pixels, wheels notches of
// one column each. Shift turns a vertical wheel sideways; a mostly vertical swipe is not sideways.
int boardSidewaysDelta(const QWheelEvent& event) {
    const bool shifted = event.modifiers() & Qt::ShiftModifier;
    const auto sideways = [shifted](QPoint delta) {
        if (delta.x() != 0 && std::abs(delta.x()) >= std::abs(delta.y())) return delta.x();
        return shifted ? delta.y() : 0;
    };
    if (!event.pixelDelta().isNull()) return sideways(event.pixelDelta());
    return sideways(event.angleDelta()) * columnWidth / QWheelEvent::DefaultDeltasPerStep;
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
    : PaintedActionList(parent), model_(model), app_(app),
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
    // The board and its scores are worked out together; until then the board shown stays.
    const AuditSummary* audit = model_.audit();
    if (!audit) return;
    app_ = LanguagesTexts::current(model_.apps(), app_);
    rows_ = model_.sharedBoard();
    scores_.clear();
    for (const CountryAudit& country : audit->countries)
        scores_[country.country] = country.score;
    previousScores_ = model_.previousScores();
    columns_ = KeywordBoard::columns(*rows_, app_.countries, model_.homeCountry());
    columnNames_.clear();
    for (const std::string& column : columns_)
        columnNames_.push_back(qs(PlaceNames::countryName(column)));
    rebuild();
}

void KeywordBoardView::select(std::optional<KeywordStatus> status) {
    const std::optional<int64_t> id = status ? std::optional(status->keyword.id) : std::nullopt;
    if (id == selectedID_) return;
    moveSelection(id);
    Q_EMIT selectionChanged(std::move(status));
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
    actionsChanged();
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
    if (rows_->empty()) height += emptyNoteHeight;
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
    if (withLabels) placeSearchHeader(QRect(x, y, labelWidth, headerHeight));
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

// The header's title and its reset link 6 points after it, each as tall as its text and standing on
// the cell's bottom, so their focus rings hug the words.
void KeywordBoardView::placeSearchHeader(const QRect& cell) {
    const QFontMetrics titleMetrics(Theme::capsFont());
    const int title = titleMetrics.horizontalAdvance(boardSearchTitle(sort_));
    const int bottom = cell.bottom() - 1;
    placed_.push_back(
        {QRect(cell.left(), bottom - titleMetrics.height() - 1, title + 2, titleMetrics.height() + 2),
         {Hit::Kind::searchHeader}});
    if (sort_ == KeywordBoard::defaultSort()) return;
    const QFontMetrics resetMetrics(Theme::font(TextStyle::caption));
    const int reset = resetMetrics.horizontalAdvance(boardResetText());
    placed_.push_back({QRect(cell.left() + title + 6, bottom - resetMetrics.height() - 1, reset + 2,
                             resetMetrics.height() + 2),
                       {Hit::Kind::reset}});
}

// Takes the actions from what is placed: the headers once (every block repeats them), then the
// squares that hold a keyword, in reading order.
void KeywordBoardView::collectActions() {
    std::vector<bool> headerTaken(columns_.size() + 2, false);
    for (const Placed& item : placed_) {
        const Hit& hit = item.hit;
        std::size_t slot = 0;
        if (hit.kind == Hit::Kind::searchHeader)
            slot = 0;
        else if (hit.kind == Hit::Kind::reset)
            slot = 1;
        else if (hit.kind == Hit::Kind::countryHeader)
            slot = 2 + hit.column;
        else
            continue;
        if (headerTaken[slot]) continue;
        headerTaken[slot] = true;
        actions_.push_back(item);
    }
    for (const Placed& item : placed_) {
        const Hit& hit = item.hit;
        if (hit.kind == Hit::Kind::cell && looks_[hit.row][hit.column].enabled) actions_.push_back(item);
    }
}

void KeywordBoardView::relayout() {
    const std::size_t blocksBefore = layout_.blocks;
    layout_ = BoardLayout::make(width(), columns_.size(), board_.shown.size());
    if (layout_.blocks != blocksBefore && !fadeMotion_) fadeFromShown(Motion::settle());
    placed_.clear();
    actions_.clear();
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
        collectActions();
        scrollClip_ = QRect(gridX, 0, visible, bottom);
        // Squares scrolled out of the visible part are neither drawn nor hit.
        std::erase_if(placed_, [&, index = std::size_t{0}](const Placed& item) mutable {
            return index++ >= cellsFrom && !scrollClip_.intersects(item.rect);
        });
        const int barHeight = scroll_->sizeHint().height();
        scrollBarTop_ = bottom;
        scroll_->setGeometry(gridX, bottom, visible, barHeight);
        scroll_->show();
        placeSidewaysBar();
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
        collectActions();
    }
    emptyNote_ = {};
    if (rows_->empty()) {
        emptyNote_ = QRect(inset, bottom, std::max(0, width() - 2 * inset), emptyNoteHeight);
        bottom += emptyNoteHeight;
    }
    gridBottom_ = bottom + inset;
    for (std::size_t f = 0; f < board_.footers.size(); ++f) {
        placed_.push_back({QRect(0, gridBottom_ + static_cast<int>(f) * footerHeight, width(), footerHeight),
                           {Hit::Kind::footer, 0, 0, f}});
        actions_.push_back(placed_.back());
    }
}

// What a point hits, and the area it hits: a square's badge is an area of its own.
std::optional<KeywordBoardView::Placed> KeywordBoardView::placedAt(QPoint point) const {
    for (const Placed& item : placed_) {
        if (!item.rect.contains(point)) continue;
        if (item.hit.kind != Hit::Kind::cell) return item;
        const BoardCellLook& look = looks_[item.hit.row][item.hit.column];
        const QRect badge = badgeBox(item.rect, look);
        if (!badge.contains(point)) return item;
        Placed onBadge{badge, item.hit};
        onBadge.hit.badge = true;
        return onBadge;
    }
    return std::nullopt;
}

KeywordBoardView::Hit KeywordBoardView::hitAt(QPoint point) const {
    const std::optional<Placed> placed = placedAt(point);
    return placed ? placed->hit : Hit{};
}

QString KeywordBoardView::tooltipAt(QPoint point) const {
    return tooltipOf(hitAt(point));
}

// The badge's text with a little room around it; empty for a square without a badge.
QRect KeywordBoardView::badgeBox(const QRect& square, const BoardCellLook& look) const {
    if (look.badge.empty()) return {};
    const QRect line = boardCellLines(square, true).second;
    const int text = QFontMetrics(boardBadgeFont()).horizontalAdvance(qs(look.badge));
    return QRect(line.center().x() - text / 2 - 3, line.top(), text + 6, line.height()).intersected(square);
}

QRect KeywordBoardView::resetRect() const {
    for (const Placed& item : placed_)
        if (item.hit.kind == Hit::Kind::reset) return item.rect;
    return {};
}

QRect KeywordBoardView::badgeRect(std::size_t shownRow, std::size_t column) const {
    for (const Placed& item : placed_)
        if (item.hit.kind == Hit::Kind::cell && item.hit.row == shownRow && item.hit.column == column)
            return badgeBox(item.rect, looks_[shownRow][column]);
    return {};
}

int KeywordBoardView::scrollOffset() const {
    return scroll_->value();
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
        // A second click on the selected keyword clears it.
        select(selectedID_ == status->keyword.id ? std::nullopt : std::optional(*status));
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

QString KeywordBoardView::tooltipOf(const Hit& hit) const {
    switch (hit.kind) {
    case Hit::Kind::cell:
        if (hit.badge) return qs(looks_[hit.row][hit.column].badgeTooltip);
        return qs(BoardCellLook::tooltip(statusAt(hit.row, hit.column), model_.advice()));
    case Hit::Kind::reset:
        return tr("Back to the default: %1").arg(tr("Most searched first"));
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
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) watchOuterScroll();
    if (event->type() == QEvent::Show || event->type() == QEvent::Move) placeSidewaysBar();
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<Placed> placed = placedAt(help->pos());
        const QString text = placed ? tooltipOf(placed->hit) : QString();
        // Tied to the area it names, so moving between a square and its badge changes the tooltip.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), plainText(text), this, placed->rect);
        return true;
    }
    return PaintedActionList::event(event);
}

QRect KeywordBoardView::actionRect(int action) const {
    return actions_.at(static_cast<std::size_t>(action)).rect;
}

QString KeywordBoardView::sortState(const std::string& key) const {
    if (sort_.key != key) return {};
    return sort_.ascending ? tr("sorted ascending") : tr("sorted descending");
}

QString KeywordBoardView::actionName(int action) const {
    const Hit& hit = actions_.at(static_cast<std::size_t>(action)).hit;
    switch (hit.kind) {
    case Hit::Kind::searchHeader:
        return tr("Search");
    case Hit::Kind::reset:
        return boardResetText();
    case Hit::Kind::countryHeader:
        return tr("%1, sort by rank").arg(columnNames_[hit.column]);
    case Hit::Kind::cell:
        return qs(BoardCellLook::spokenName(labels_[hit.row].title, columnNames_[hit.column].toStdString(),
                                            looks_[hit.row][hit.column]));
    case Hit::Kind::footer:
        return qs(board_.footers[hit.footer].label);
    default:
        return {};
    }
}

QString KeywordBoardView::actionDescription(int action) const {
    return plainText(tooltipOf(actions_.at(static_cast<std::size_t>(action)).hit));
}

std::optional<bool> KeywordBoardView::actionSelected(int action) const {
    const Hit& hit = actions_.at(static_cast<std::size_t>(action)).hit;
    switch (hit.kind) {
    case Hit::Kind::searchHeader:
        return sort_.key == "search";
    case Hit::Kind::countryHeader:
        return sort_.key == columns_[hit.column];
    case Hit::Kind::cell:
        return selectedID_ == statusAt(hit.row, hit.column)->keyword.id;
    default:
        return std::nullopt;
    }
}

QString KeywordBoardView::actionValue(int action) const {
    const Hit& hit = actions_.at(static_cast<std::size_t>(action)).hit;
    if (hit.kind == Hit::Kind::searchHeader) return sortState("search");
    if (hit.kind == Hit::Kind::countryHeader) return sortState(columns_[hit.column]);
    return {};
}

void KeywordBoardView::triggerAction(int action) {
    click(actions_.at(static_cast<std::size_t>(action)).hit);
}

bool KeywordBoardView::focusNextPrevChild(bool next) {
    const bool stayed = PaintedActionList::focusNextPrevChild(next);
    revealFocusedAction();
    return stayed;
}

void KeywordBoardView::focusInEvent(QFocusEvent* event) {
    PaintedActionList::focusInEvent(event);
    revealFocusedAction();
}

void KeywordBoardView::revealFocusedAction() {
    const int action = focusedAction();
    if (action < 0 || !layout_.scrolling) return;
    const Placed& item = actions_[static_cast<std::size_t>(action)];
    if (item.hit.kind != Hit::Kind::cell && item.hit.kind != Hit::Kind::countryHeader) return;
    const int right = scrollClip_.right() - fade;
    if (item.rect.left() < scrollClip_.left())
        scroll_->setValue(scroll_->value() - (scrollClip_.left() - item.rect.left()));
    else if (item.rect.right() > right)
        scroll_->setValue(scroll_->value() + (item.rect.right() - right));
}

void KeywordBoardView::wheelEvent(QWheelEvent* event) {
    const int delta = layout_.scrolling ? boardSidewaysDelta(*event) : 0;
    if (delta == 0 || event->position().y() >= gridBottom_) {
        event->ignore(); // the step's own scroll area takes it
        return;
    }
    scroll_->setValue(scroll_->value() - delta);
    event->accept();
}

void KeywordBoardView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void KeywordBoardView::watchOuterScroll() {
    QAbstractScrollArea* area = nullptr;
    for (QWidget* up = parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QAbstractScrollArea*>(up);
    if (area == outer_) return;
    if (outer_) {
        outer_->viewport()->removeEventFilter(this);
        disconnect(outer_->verticalScrollBar(), nullptr, this, nullptr);
    }
    outer_ = area;
    if (!outer_) return;
    outer_->viewport()->installEventFilter(this);
    connect(outer_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &KeywordBoardView::placeSidewaysBar);
}

bool KeywordBoardView::eventFilter(QObject* watched, QEvent* event) {
    // The type first: the area may be part way through its own destruction when its viewport's last
    // events come, and is no scroll area to look into then.
    if (event->type() == QEvent::Resize && outer_ && watched == outer_->viewport()) placeSidewaysBar();
    return PaintedActionList::eventFilter(watched, event);
}

// A long board's last row can be screens below: the bar then rides on the bottom edge of the view,
// over the rows, but never above the country headers.
void KeywordBoardView::placeSidewaysBar() {
    if (!layout_.scrolling) return;
    int top = scrollBarTop_;
    if (outer_ && outer_->viewport()->isAncestorOf(this)) {
        const int seenBottom = mapFrom(outer_->viewport(), QPoint(0, outer_->viewport()->height())).y();
        top = std::clamp(seenBottom - scroll_->height(), inset + headerHeight, scrollBarTop_);
    }
    if (scroll_->y() != top) scroll_->move(scroll_->x(), top);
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
    painter.setClipRegion(event->region());
    if (!fading_.isNull() && fadingStrength_ > 0) {
        painter.setOpacity(std::min(fadingStrength_, 1.0));
        painter.drawPixmap(0, 0, fading_);
        painter.setOpacity(1);
    }
    // The focus ring is not part of the kept picture: it follows the focus on every paint.
    const int focused = focusedAction();
    if (focused < 0) return;
    const Hit& hit = actions_[static_cast<std::size_t>(focused)].hit;
    if (layout_.scrolling && (hit.kind == Hit::Kind::cell || hit.kind == Hit::Kind::countryHeader))
        painter.setClipRect(scrollClip_, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFocusedAction(painter);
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
        painter.drawText(emptyNote_, Qt::AlignCenter, tr("No keywords yet."));
    }
}

void KeywordBoardView::paintHeader(QPainter& painter, const Placed& item) const {
    const QRect r = item.rect.adjusted(0, 0, 0, -2);
    if (item.hit.kind == Hit::Kind::searchHeader) {
        const bool active = sort_.key == "search";
        painter.setFont(Theme::capsFont());
        painter.setPen(Theme::color(active ? ColorToken::text : ColorToken::secondaryText));
        painter.drawText(item.rect, Qt::AlignLeft | Qt::AlignVCenter, boardSearchTitle(sort_));
        return;
    }
    if (item.hit.kind == Hit::Kind::reset) {
        painter.setFont(Theme::font(TextStyle::caption));
        painter.setPen(Theme::color(ColorToken::accent));
        painter.drawText(item.rect, Qt::AlignHCenter | Qt::AlignVCenter, boardResetText());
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
    const auto [rankLine, badgeLine] = boardCellLines(item.rect, !look.badge.empty());
    painter.setFont(boardRankFont());
    painter.setPen(Theme::color(ColorToken::text));
    boardDrawCentred(painter, rankLine, qs(look.rankText));
    if (look.badge.empty()) return;
    painter.setFont(boardBadgeFont());
    painter.setPen(Theme::color(look.badgeColor));
    boardDrawCentred(painter, badgeLine, qs(look.badge));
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
