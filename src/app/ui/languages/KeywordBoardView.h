#pragma once

#include "app/ui/components/PaintedActionList.h"
#include "app/ui/languages/BoardPainter.h"
#include "app/ui/languages/BoardScene.h"
#include "store/TrackedApp.h"

#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <cstdint>
#include <optional>

class QAbstractScrollArea;
class QScrollBar;
class QVariantAnimation;

namespace lumo {

class KeywordsModel;
class PortfolioModel;
struct MotionCurve;

// The keyword board: every search idea against the app's countries, painted in one widget from
// figures kept per model change, with hit-tested squares, headers and footers. The keyboard and
// screen readers meet it as a table: one Tab stop, arrow keys between the squares and up to the
// country headers, Return or Space opening a square's detail and Escape closing it; the footers
// and the reset link are buttons of their own.
class KeywordBoardView : public PaintedActionList {
    Q_OBJECT
public:
    static constexpr const char* tableID = "board";
    using Hit = BoardHit;

    KeywordBoardView(const KeywordsModel& keywords, const PortfolioModel& portfolio, const TrackedApp& app,
                     QWidget* parent = nullptr);

    // Reads the model's board and scores again; nothing is read while painting. Shows nothing
    // until called.
    void refresh();
    const KeywordBoard& board() const { return scene_.board; }
    const BoardLayout& layout() const { return scene_.layout; }
    const TableSort& sort() const { return scene_.sort; }
    const std::vector<std::string>& columns() const { return scene_.columns; }
    std::optional<int64_t> selectedID() const { return marks_.selected; }
    // The one place the selection changes, whoever asks: the squares, the summary's advice and the
    // detail's back action. Tells selectionChanged when it changed.
    void select(std::optional<KeywordStatus> status);
    // The status of the first shown square with a check, as a click on it would give; none while no
    // shown square has one.
    std::optional<KeywordStatus> firstCheckedSquare() const;

    // What a point of the widget hits, for clicks, hover and tooltips.
    Hit hitAt(QPoint point) const;
    QString tooltipAt(QPoint point) const;
    // The centre of the square of a shown row and a column, for tests and the screen.
    QPoint cellCenter(std::size_t shownRow, std::size_t column) const;
    QPoint footerCenter(std::size_t footer) const;
    // Where the search header's reset link and a square's movement badge are; empty when not shown.
    QRect resetRect() const;
    QRect badgeRect(std::size_t shownRow, std::size_t column) const;
    int scrollOffset() const;
    // The sideways scroll bar of the scrolling arrangement; hidden otherwise.
    const QScrollBar& sidewaysBar() const { return *scroll_; }
    // Where "No keywords yet." stands, under the header row; empty while the board has rows.
    QRect emptyNoteRect() const { return scene_.emptyNote; }

    int actionCount() const override { return static_cast<int>(scene_.actions.size()); }
    QRect actionRect(int action) const override;
    QString actionName(int action) const override;
    QString actionDescription(int action) const override;
    std::optional<bool> actionSelected(int action) const override;
    QString actionValue(int action) const override;
    std::optional<Cell> actionCell(int action) const override;
    QAccessible::Role actionRole(int action) const override;
    bool actionPressable(int action) const override;
    void triggerAction(int action) override;
    QAccessible::Role paintedItemsRole() const override { return QAccessible::Table; }

    QSize sizeHint() const override;
    // Narrower than one block, the countries scroll beside the frozen labels.
    QSize minimumSizeHint() const override { return {240, 0}; }
    bool hasHeightForWidth() const override { return true; }
    // The board's full height, or where it is on its way there after a footer changed it.
    int heightForWidth(int width) const override;

Q_SIGNALS:
    // The selected square's status, or none when the selection was cleared.
    void selectionChanged(std::optional<KeywordStatus> status);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void revealAction(int action) override;

private:
    void rebuild();
    void relayout();
    // Follows the step's scroll area, so the sideways bar can stay in view while the board is.
    void watchOuterScroll();
    // Under the last row, or at the bottom of the step's view while the last row is below it.
    void placeSidewaysBar();
    void click(const Hit& hit);
    void setSort(TableSort sort);
    // Flips a footer's flag inside the toggle spring: the board's height moves to its new one, the
    // footers riding its bottom edge, and what lies below the board moves with it.
    void toggleFooter(const BoardFooter& footer);
    // Tells screen readers which headers say they are sorted now.
    void sortStateChanged();

    // Marks part of the kept picture to be drawn again on the next paint (all of it by default).
    void redraw(const QRegion& region = {});
    // The board as shown now, down to its footers, fades out over what the next change draws.
    void fadeFromShown(const MotionCurve& curve);
    // Moves a square's hover shade or selection ring in, and the last one's out.
    void moveHover(const Hit& hit);
    void moveSelection(std::optional<int64_t> id);
    QRect cellRect(std::size_t shownRow, std::size_t column) const;
    QRegion ringRegion(std::optional<int64_t> id) const;

    const KeywordsModel& keywords_;
    const PortfolioModel& portfolio_;
    TrackedApp app_;
    BoardFilters filters_;
    BoardScene scene_;
    BoardMarks marks_;
    QPointer<QVariantAnimation> ringMotion_;
    QPointer<QVariantAnimation> hoverMotion_;
    // The board's height on its way to a new one after a footer toggled; none at rest.
    std::optional<int> movingHeight_;
    QPointer<QVariantAnimation> heightMotion_;

    QScrollBar* scroll_ = nullptr;
    QPointer<QAbstractScrollArea> outer_;
    // The board as last drawn: a paint only copies it; what changed is drawn into it first.
    QPixmap picture_;
    QRegion stale_;
    // The picture before a sort, filter or block change, fading out over the new one.
    QPixmap fading_;
    double fadingStrength_ = 0;
    QPointer<QVariantAnimation> fadeMotion_;
};

} // namespace lumo
