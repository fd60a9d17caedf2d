/*
 * Shows the keyword board from a kept picture and handles its mouse, wheel, keyboard and
 * accessibility input. Data goes from refresh into scene_, then rebuild and relayout place the
 * parts, from which hits, tooltips and actions are read. Input mostly ends in click, which changes
 * the sort, the filters or the selection. redraw collects outdated areas in stale_, and paintEvent
 * repaints those that are exposed. Hover, selection, fade and height each have a motion that
 * writes its progress into a member.
 */
#include "app/ui/languages/KeywordBoardView.h"

#include "app/model/HomeKeywords.h"
#include "app/model/KeywordsModel.h"
#include "app/model/PlaceNames.h"
#include "app/model/PortfolioModel.h"
#include "app/model/languages/LanguagesTexts.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/PlainText.h"
#include "app/ui/components/Theme.h"
#include "app/ui/languages/BoardSpoken.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

namespace lumo {

namespace {

// The pixels a wheel or swipe moves the countries sideways: trackpads give pixels, wheels notches of
// one column each. Shift turns a vertical wheel sideways; a mostly vertical swipe is not sideways.
int boardSidewaysDelta(const QWheelEvent& event) {
    const bool shifted = event.modifiers() & Qt::ShiftModifier;
    const auto sideways = [shifted](QPoint delta) {
        // A delta of (30, 10) gives 30. One of (10, 30) is mostly vertical and gives 0, or 30
        // while Shift is held.
        if (delta.x() != 0 && std::abs(delta.x()) >= std::abs(delta.y())) return delta.x();
        return shifted ? delta.y() : 0;
    };
    if (!event.pixelDelta().isNull()) return sideways(event.pixelDelta());
    // A notch is 120 units, so it comes out as exactly one column width. Multiplying before the
    // division keeps the small steps of fine wheels, which would otherwise round to 0.
    return sideways(event.angleDelta()) * BoardScene::columnWidth / QWheelEvent::DefaultDeltasPerStep;
}

} // namespace

KeywordBoardView::KeywordBoardView(const KeywordsModel& keywords, const PortfolioModel& portfolio,
                                   const TrackedApp& app, QWidget* parent)
    : PaintedActionList(parent), keywords_(keywords), portfolio_(portfolio), app_(app) {
    scene_.sort = TableSort::initial(tableID, KeywordBoard::defaultSort());
    setAccessibleName(tr("Keyword ranks by country"));
    // Without tracking, move events come only while a button is held, and neither the hover shade
    // nor the cursor would follow the pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Layouts ask heightForWidth only when the policy says so; the board's height depends on its
    // width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    scroll_ = new QScrollBar(Qt::Horizontal, this);
    scroll_->hide();
    // The bar's value is the only record of the sideways offset, so each change of it places the
    // parts again and repaints them.
    connect(scroll_, &QScrollBar::valueChanged, this, [this] {
        relayout();
        redraw();
    });
    // The kept picture holds the old colours, so a plain update would only copy them to the screen
    // again.
    connect(&Appearance::shared(), &Appearance::changed, this, [this] { redraw(); });
}

void KeywordBoardView::refresh() {
    // The board and its scores are worked out together; until then the board shown stays.
    const AuditSummary* audit = keywords_.audit();
    if (!audit) return;
    // Comes before the columns are worked out, since they depend on the app's countries.
    app_ = LanguagesTexts::current(portfolio_.apps(), app_);
    scene_.rows = keywords_.sharedBoard();
    // Emptied first, so a country that has left the audit does not keep its old score.
    scene_.scores.clear();
    for (const CountryAudit& country : audit->countries)
        scene_.scores[country.country] = country.score;
    scene_.previousScores = keywords_.previousScores();
    scene_.columns = KeywordBoard::columns(*scene_.rows, app_.countries,
                                           HomeKeywords::country(portfolio_.apps(), app_.id));
    // Kept in step with the columns: the same index is used for a country's code and for its name.
    scene_.columnNames.clear();
    for (const std::string& column : scene_.columns)
        scene_.columnNames.push_back(QString::fromStdString(PlaceNames::countryName(column)));
    rebuild();
}

// Goes through the rows in the order shown, and through each row's columns from left to right. The
// shown list holds indexes into the rows: with {4, 1} it looks at row 4 first. Cells without a
// latest check are passed over.
std::optional<KeywordStatus> KeywordBoardView::firstCheckedSquare() const {
    const std::vector<BoardRow>& rows = *scene_.rows;
    for (std::size_t index : scene_.board.shown) {
        for (const std::string& column : scene_.columns) {
            auto cell = rows[index].cells.find(column);
            if (cell != rows[index].cells.end() && cell->second.latest() != nullptr) return cell->second;
        }
    }
    return std::nullopt;
}

// Compares ids only, so selecting the same keyword with a newer status emits nothing. The id is
// taken out first because the status is moved into the signal.
void KeywordBoardView::select(std::optional<KeywordStatus> status) {
    const std::optional<int64_t> id = status ? std::optional(status->keyword.id) : std::nullopt;
    if (id == marks_.selected) return;
    moveSelection(id);
    Q_EMIT selectionChanged(std::move(status));
}

// An empty region stands for the whole widget. Marking the area stale is what makes the picture be
// painted again; calling update alone, as the fade does, just shows the picture once more.
void KeywordBoardView::redraw(const QRegion& region) {
    stale_ += region.isEmpty() ? QRegion(rect()) : region;
    update(region.isEmpty() ? QRegion(rect()) : region);
}

// Keeps a copy of the picture last painted, to be drawn over the new one while it fades out. Call
// it before the scene changes, as it also reads the old footerTop.
void KeywordBoardView::fadeFromShown(const MotionCurve& curve) {
    if (!isVisible() || picture_.isNull()) return;
    // An earlier fade is dropped, so that two motions do not write the same strength.
    delete fadeMotion_;
    // The footers stay out of it: they move with the board's edge rather than fade.
    const qreal ratio = picture_.devicePixelRatio();
    // copy works in device pixels: a width of 400 and a footerTop of 300 at ratio 2 take 800 by
    // 600 pixels. Setting the ratio on the copy then draws it at 400 by 300 again.
    fading_ = picture_.copy(QRect(QPoint(0, 0), QSize(width(), scene_.footerTop) * ratio));
    fading_.setDevicePixelRatio(ratio);
    fadeMotion_ = Motion::run(this, curve, 1.0, 0.0, [this](const QVariant& value) {
        fadingStrength_ = value.toDouble();
        update();
    });
    // Set at once, so a paint that comes before the motion's first step does not use the strength
    // left over from the last fade.
    fadingStrength_ = fadeMotion_->currentValue().toDouble();
    connect(fadeMotion_, &QAbstractAnimation::finished, this, [this] {
        fading_ = {};
        update();
    });
}

// The order matters: the board is made from the rows, sort and filters, relayout counts its shown
// rows, and the base class hears of the new actions only once they are placed.
void KeywordBoardView::rebuild() {
    scene_.board = KeywordBoard::make(*scene_.rows, scene_.columns, scene_.sort, filters_);
    scene_.describeRows();
    relayout();
    actionsChanged();
    updateGeometry();
    redraw();
}

int KeywordBoardView::heightForWidth(int width) const {
    // While a footer moves the board's height, the moving value is the answer for any width.
    // toggleFooter clears it before it asks for the final height.
    if (movingHeight_) return *movingHeight_;
    return scene_.contentHeight(width, scroll_->sizeHint().height());
}

QSize KeywordBoardView::sizeHint() const {
    // The hint's width fits the narrowest label and all the columns. The height is worked out for
    // the actual width once there is one, as the two widths can differ.
    const int width = static_cast<int>(2 * BoardScene::inset + BoardLayout::minLabelWidth +
                                       BoardScene::columnWidth * scene_.columns.size());
    return {width, heightForWidth(this->width() > 0 ? this->width() : width)};
}

void KeywordBoardView::relayout() {
    const std::size_t blocksBefore = scene_.layout.blocks;
    const BoardLayout shape = BoardLayout::make(width(), scene_.columns.size(), scene_.board.shown.size());
    // A change in the number of blocks moves the parts about, so the old picture fades out. A fade
    // already started, for instance by a click on a header, is left to run.
    if (shape.blocks != blocksBefore && !fadeMotion_) fadeFromShown(Motion::settle());
    const int barHeight = scroll_->sizeHint().height();
    if (shape.scrolling) {
        const int gridX = BoardScene::inset + static_cast<int>(shape.labelWidth) + BoardScene::gap;
        const int gridWidth = static_cast<int>(BoardScene::columnWidth * scene_.columns.size()) +
                              BoardScene::sidewaysSpace;
        const int visible = std::max(0, width() - BoardScene::inset - gridX);
        // The range is what does not fit: a grid 900 wide with 600 visible scrolls from 0 to 300,
        // and one that fits has no range. A smaller range can pull the value in and run relayout
        // again through valueChanged; that inner run finds the range already set and goes no
        // deeper.
        scroll_->setRange(0, std::max(0, gridWidth - visible));
        scroll_->setPageStep(visible);
    } else {
        scroll_->hide();
        // A leftover offset would shift the squares although no bar is there to bring them back.
        scroll_->setValue(0);
    }
    // While a footer moves the board's height, the footers ride its bottom edge.
    scene_.place(width(), scroll_->value(), barHeight, movingHeight_ ? std::optional(height()) : std::nullopt);
    if (!shape.scrolling) return;
    // Must follow the placing, which sets the clip and the bar's resting top. placeSidewaysBar may
    // then lift the bar from there.
    scroll_->setGeometry(scene_.scrollClip.left(), scene_.scrollBarTop, scene_.scrollClip.width(), barHeight);
    scroll_->show();
    placeSidewaysBar();
}

KeywordBoardView::Hit KeywordBoardView::hitAt(QPoint point) const {
    const std::optional<BoardPlaced> placed = scene_.placedAt(point);
    return placed ? placed->hit : Hit{};
}

QString KeywordBoardView::tooltipAt(QPoint point) const {
    return BoardSpoken::tooltip(scene_, hitAt(point), keywords_.advice());
}

QRect KeywordBoardView::resetRect() const {
    for (const BoardPlaced& item : scene_.placed)
        if (item.hit.kind == Hit::Kind::reset) return item.rect;
    return {};
}

QRect KeywordBoardView::badgeRect(std::size_t shownRow, std::size_t column) const {
    const QRect square = scene_.squareRect(shownRow, column);
    return square.isEmpty() ? QRect() : scene_.badgeBox(square, scene_.looks[shownRow][column]);
}

int KeywordBoardView::scrollOffset() const {
    return scroll_->value();
}

QPoint KeywordBoardView::cellCenter(std::size_t shownRow, std::size_t column) const {
    const QRect square = scene_.squareRect(shownRow, column);
    // The point (-1, -1) lies outside the widget and stands for a square that is not placed.
    return square.isEmpty() ? QPoint(-1, -1) : square.center();
}

QPoint KeywordBoardView::footerCenter(std::size_t footer) const {
    for (const BoardPlaced& item : scene_.placed)
        if (item.hit.kind == Hit::Kind::footer && item.hit.footer == footer) return item.rect.center();
    return {-1, -1};
}

// Accessibility is told last, when the actions already belong to the newly sorted board.
void KeywordBoardView::setSort(TableSort sort) {
    scene_.sort = std::move(sort);
    TableSort::remember(tableID, scene_.sort);
    rebuild();
    sortStateChanged();
}

void KeywordBoardView::sortStateChanged() {
    if (!QAccessible::isActive()) return;
    QAccessible::State state;
    // In this event a flag names a state that has changed, not its new value. The event goes to
    // every header, as one may have lost the sort while another gained it.
    state.selected = true;
    for (int action = 0; action < actionCount(); ++action) {
        const Hit& hit = scene_.actions[static_cast<std::size_t>(action)].hit;
        if (hit.kind != Hit::Kind::searchHeader && hit.kind != Hit::Kind::countryHeader) continue;
        QAccessibleStateChangeEvent event(this, state);
        // The action's index also serves as the number of the accessible child.
        event.setChild(action);
        QAccessible::updateAccessibility(&event);
    }
}

void KeywordBoardView::click(const Hit& hit) {
    const TableSort& sort = scene_.sort;
    switch (hit.kind) {
    case Hit::Kind::cell: {
        const KeywordStatus* status = scene_.statusAt(hit.row, hit.column);
        if (status == nullptr) return;
        // A second click on the selected keyword clears it.
        select(marks_.selected == status->keyword.id ? std::nullopt : std::optional(*status));
        return;
    }
    case Hit::Kind::countryHeader: {
        const std::string& column = scene_.columns[hit.column];
        // Taken before setSort, which places the board anew. The fade then running also keeps
        // relayout from starting one of its own.
        fadeFromShown(Motion::springy());
        // Clicking the sorted column turns its direction round, while another column starts
        // ascending. Sorted by "us" ascending, a click on "us" gives descending and a click on
        // "de" gives "de" ascending.
        setSort(sort.key == column ? TableSort{column, !sort.ascending} : TableSort{column, true});
        return;
    }
    case Hit::Kind::searchHeader:
        fadeFromShown(Motion::springy());
        setSort(sort.key == "search" ? TableSort{"search", !sort.ascending} : TableSort{"search", true});
        return;
    case Hit::Kind::reset:
        fadeFromShown(Motion::springy());
        setSort(KeywordBoard::defaultSort());
        return;
    case Hit::Kind::footer:
        toggleFooter(scene_.board.footers[hit.footer]);
        return;
    case Hit::Kind::label:
    case Hit::Kind::none:
        return;
    }
}

// Shows or hides the rows a footer stands for and moves the height from the old to the new one.
// The footer refers into the scene's board, which rebuild replaces, so it must not be read after
// that call.
void KeywordBoardView::toggleFooter(const BoardFooter& footer) {
    const int from = height();
    fadeFromShown(Motion::settle());
    switch (footer.kind) {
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
    // An unfinished move is ended and its height cleared before the rebuild; otherwise
    // heightForWidth below would return the moving height instead of the final one.
    delete heightMotion_;
    movingHeight_.reset();
    rebuild();
    const int to = heightForWidth(width());
    if (!isVisible() || from == to) return;
    // Holds the old height for now: going from 400 to 640, the layout is first told 400 and then
    // the steps up to 640, so the board does not jump.
    movingHeight_ = from;
    heightMotion_ = Motion::run(this, Motion::settle(), from, to, [this](const QVariant& value) {
        movingHeight_ = value.toInt();
        // Makes the parent's layout ask for the height again; the resize that follows places the
        // footers through resizeEvent.
        updateGeometry();
    });
    connect(heightMotion_, &QAbstractAnimation::finished, this, [this] {
        // With the moving height gone, heightForWidth works from the content again and the footers
        // return to their usual place.
        movingHeight_.reset();
        updateGeometry();
        relayout();
        redraw();
    });
    // Runs a second time after the rebuild because the moving height is set only now, and it puts
    // the footers at the old bottom edge for the start.
    relayout();
    updateGeometry();
}

QRect KeywordBoardView::actionRect(int action) const {
    return scene_.actions.at(static_cast<std::size_t>(action)).rect;
}

QString KeywordBoardView::actionName(int action) const {
    return BoardSpoken::name(scene_, scene_.actions.at(static_cast<std::size_t>(action)).hit);
}

QString KeywordBoardView::actionDescription(int action) const {
    return plainText(BoardSpoken::tooltip(scene_, scene_.actions.at(static_cast<std::size_t>(action)).hit,
                                          keywords_.advice()));
}

std::optional<bool> KeywordBoardView::actionSelected(int action) const {
    return BoardSpoken::selected(scene_, scene_.actions.at(static_cast<std::size_t>(action)).hit, marks_.selected);
}

QString KeywordBoardView::actionValue(int action) const {
    return BoardSpoken::value(scene_, scene_.actions.at(static_cast<std::size_t>(action)).hit);
}

std::optional<PaintedTable::Cell> KeywordBoardView::actionCell(int action) const {
    const auto cell = BoardSpoken::cell(scene_.actions.at(static_cast<std::size_t>(action)).hit);
    return cell ? std::optional(Cell{cell->first, cell->second}) : std::nullopt;
}

QAccessible::Role KeywordBoardView::actionRole(int action) const {
    return BoardSpoken::role(scene_, scene_.actions.at(static_cast<std::size_t>(action)).hit);
}

bool KeywordBoardView::actionPressable(int action) const {
    return BoardSpoken::pressable(scene_, scene_.actions.at(static_cast<std::size_t>(action)).hit);
}

void KeywordBoardView::triggerAction(int action) {
    // Shares the mouse's path, so a triggered action sorts, selects or toggles just as a click
    // does.
    click(scene_.actions.at(static_cast<std::size_t>(action)).hit);
}

void KeywordBoardView::keyPressEvent(QKeyEvent* event) {
    // Escape closes the detail a square opened, and the focus stays on the square.
    if (event->key() == Qt::Key_Escape && marks_.selected && event->modifiers() == Qt::NoModifier) {
        select(std::nullopt);
        event->accept();
        return;
    }
    // Escape with nothing selected, or with a modifier held, goes on like any other key.
    PaintedActionList::keyPressEvent(event);
}

// Brings a focused square or header out from under the frozen labels or the fade.
void KeywordBoardView::revealAction(int action) {
    if (!scene_.layout.scrolling) return;
    const BoardPlaced& item = scene_.actions[static_cast<std::size_t>(action)];
    // Parts outside the scrolled area do not move with the bar, so scrolling could not reveal
    // them.
    if (!scene_.clipped(item.hit)) return;
    const QRect& clip = scene_.scrollClip;
    // The strip under the fade counts as hidden. A square whose right edge is 20 beyond this line
    // raises the offset by 20; one that starts 50 left of the clip lowers it by 50. The left edge
    // is tested first.
    const int right = clip.right() - BoardScene::fade;
    if (item.rect.left() < clip.left())
        scroll_->setValue(scroll_->value() - (clip.left() - item.rect.left()));
    else if (item.rect.right() > right)
        scroll_->setValue(scroll_->value() + (item.rect.right() - right));
}

bool KeywordBoardView::event(QEvent* event) {
    // The scroll area around the board can differ after either event, so it is looked up again.
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) watchOuterScroll();
    // A move inside the outer area changes which part of the board is in view, and the bar has to
    // follow.
    if (event->type() == QEvent::Show || event->type() == QEvent::Move) placeSidewaysBar();
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<BoardPlaced> placed = scene_.placedAt(help->pos());
        const QString text =
            placed ? BoardSpoken::tooltip(scene_, placed->hit, keywords_.advice()) : QString();
        // Tied to the area it names, so moving between a square and its badge changes the tooltip.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), plainText(text), this, placed->rect);
        return true;
    }
    return PaintedActionList::event(event);
}

void KeywordBoardView::wheelEvent(QWheelEvent* event) {
    const int delta = scene_.layout.scrolling ? boardSidewaysDelta(*event) : 0;
    // Over the footers the wheel is left to the outer area even when the countries could scroll.
    if (delta == 0 || event->position().y() >= scene_.gridBottom) {
        event->ignore(); // the step's own scroll area takes it
        return;
    }
    // A positive delta moves the countries to the right, which means a smaller offset: from 200, a
    // delta of 72 leads to 128. The bar keeps the value within its range.
    scroll_->setValue(scroll_->value() - delta);
    event->accept();
}

void KeywordBoardView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No redraw is needed here: paintEvent notices that the picture has the wrong size, makes a
    // new one and marks all of it stale.
    relayout();
}

// Finds the nearest scroll area above the board and follows its viewport's size and its vertical
// scrolling, both of which decide where the sideways bar can be seen.
void KeywordBoardView::watchOuterScroll() {
    QAbstractScrollArea* area = nullptr;
    for (QWidget* up = parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QAbstractScrollArea*>(up);
    // Show events come again and again; without this return each would connect the scroll bar once
    // more.
    if (area == outer_) return;
    if (outer_) {
        // The former area must let go of the board, or its resizes and scrolling would still reach
        // it.
        outer_->viewport()->removeEventFilter(this);
        disconnect(outer_->verticalScrollBar(), nullptr, this, nullptr);
    }
    outer_ = area;
    if (!outer_) return;
    outer_->viewport()->installEventFilter(this);
    connect(outer_->verticalScrollBar(), &QScrollBar::valueChanged, this, &KeywordBoardView::placeSidewaysBar);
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
    if (!scene_.layout.scrolling) return;
    int top = scene_.scrollBarTop;
    if (outer_ && outer_->viewport()->isAncestorOf(this)) {
        // Gives the viewport's lower edge in the board's own coordinates. With a bar 12 high and
        // that edge at 500, the bar goes to 488; if the edge lies below the whole board, it stays
        // at its resting place under the rows.
        const int seenBottom = mapFrom(outer_->viewport(), QPoint(0, outer_->viewport()->height())).y();
        top = std::clamp(seenBottom - scroll_->height(), BoardScene::inset + BoardScene::headerHeight,
                         scene_.scrollBarTop);
    }
    if (scroll_->y() != top) scroll_->move(scroll_->x(), top);
}

void KeywordBoardView::mouseMoveEvent(QMouseEvent* event) {
    const Hit hit = hitAt(event->position().toPoint());
    // The hand appears only where click does something: labels and squares without a keyword keep
    // the arrow.
    const bool clickable = hit.kind != Hit::Kind::none && hit.kind != Hit::Kind::label &&
                           (hit.kind != Hit::Kind::cell || scene_.statusAt(hit.row, hit.column) != nullptr);
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    moveHover(hit);
}

// Where a square is drawn, with room for its shade; none for anything but a square.
QRect KeywordBoardView::cellRect(std::size_t shownRow, std::size_t column) const {
    const QRect square = scene_.squareRect(shownRow, column);
    return square.isEmpty() ? QRect() : square.adjusted(-1, -1, 1, 1);
}

void KeywordBoardView::moveHover(const Hit& hit) {
    // Moves within one spot end here, so they do not restart the shade's motion.
    if (hit.sameSpot(marks_.hover)) return;
    // The spot just left is remembered so that its shade can fade out while the new one fades in.
    marks_.unhovered = marks_.hover;
    marks_.hover = hit;
    const auto shaded = [this] {
        QRegion region;
        // Reads the marks and the squares' places on every call, so a motion step after a relayout
        // repaints the squares where they are then.
        for (const Hit& cell : {marks_.unhovered, marks_.hover})
            if (cell.kind == Hit::Kind::cell) region += cellRect(cell.row, cell.column);
        return region;
    };
    const QRegion before = shaded();
    // Stopping here also matters for redraw, which would take the empty region as the whole board.
    if (before.isEmpty()) return; // neither the old nor the new spot is a square
    delete hoverMotion_;
    hoverMotion_ = Motion::run(this, Motion::easeOut(100), 0.0, 1.0, [this, shaded](const QVariant& value) {
        marks_.hoverIn = value.toDouble();
        redraw(shaded());
    });
    // Set before the first step, so that a paint in between does not show the new square at the
    // strength of the last hover.
    marks_.hoverIn = hoverMotion_->currentValue().toDouble();
    redraw(before);
}

// Where the squares of a keyword are drawn, with their rings.
QRegion KeywordBoardView::ringRegion(std::optional<int64_t> id) const {
    QRegion region;
    if (!id) return region;
    for (const BoardPlaced& item : scene_.placed) {
        if (item.hit.kind != Hit::Kind::cell) continue;
        const KeywordStatus* status = scene_.statusAt(item.hit.row, item.hit.column);
        // The margin of 4 covers the ring, which reaches beyond the square; a smaller one would
        // leave bits of it behind.
        if (status != nullptr && status->keyword.id == *id) region += item.rect.adjusted(-4, -4, 4, 4);
    }
    return region;
}

void KeywordBoardView::moveSelection(std::optional<int64_t> id) {
    if (id == marks_.selected) return;
    // The former keyword is kept so that its ring can go while the new one comes; either may be
    // empty.
    marks_.unselected = marks_.selected;
    marks_.selected = id;
    delete ringMotion_;
    ringMotion_ = Motion::run(this, Motion::springy(), 0.0, 1.0, [this](const QVariant& value) {
        marks_.ringIn = value.toDouble();
        // The regions are worked out at each step, as a sort or scroll may have moved the squares
        // since the motion began.
        redraw(ringRegion(marks_.selected) + ringRegion(marks_.unselected));
    });
    marks_.ringIn = ringMotion_->currentValue().toDouble();
    redraw(ringRegion(marks_.selected) + ringRegion(marks_.unselected));
}

void KeywordBoardView::leaveEvent(QEvent* event) {
    // An empty hit lets the shade of the last square fade out once the pointer has gone.
    moveHover({});
    QWidget::leaveEvent(event);
}

void KeywordBoardView::mousePressEvent(QMouseEvent* event) {
    // Acts on the press and not on the release; other buttons do nothing here.
    if (event->button() == Qt::LeftButton) click(hitAt(event->position().toPoint()));
}

void KeywordBoardView::paintEvent(QPaintEvent* event) {
    const qreal ratio = devicePixelRatioF();
    // The picture is kept in device pixels: a widget of 300 by 200 at ratio 2 needs 600 by 400. It
    // is also made anew when the window moves to a screen with another ratio.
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
        // Drawing a transparent colour in the usual mode would leave the old pixels, so Source
        // mode replaces them. The clip keeps this to the due areas, although the filled rectangle
        // spans them all.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(due.boundingRect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        BoardPainter::paint(painter, scene_, marks_, rect(), due.boundingRect(),
                            scroll_->value() >= scroll_->maximum());
        // Only what was painted is taken off; stale areas outside this event wait for a later one.
        stale_ -= due;
    }
    QPainter painter(this);
    // The source rectangle is in device pixels and the target is not: at ratio 2, a part at (10,
    // 20) is read from (20, 40).
    for (const QRect& part : event->region())
        painter.drawPixmap(part, picture_, QRectF(QRectF(part).topLeft() * ratio, QSizeF(part.size()) * ratio));
    painter.setClipRegion(event->region());
    // The curve may overshoot: a strength below 0 draws nothing, and one above 1 is cut to 1 for
    // the opacity.
    if (!fading_.isNull() && fadingStrength_ > 0) {
        painter.setOpacity(std::min(fadingStrength_, 1.0));
        painter.drawPixmap(0, 0, fading_);
        painter.setOpacity(1);
    }
    // The focus ring is not part of the kept picture: it follows the focus on every paint.
    const int focused = focusedAction();
    if (focused < 0) return;
    // Without this clip the ring of a square scrolled partly out of view would be drawn over the
    // fixed labels.
    if (scene_.clipped(scene_.actions[static_cast<std::size_t>(focused)].hit))
        painter.setClipRect(scene_.scrollClip, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFocusedAction(painter);
}

} // namespace lumo
