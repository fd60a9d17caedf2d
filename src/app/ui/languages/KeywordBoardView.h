#pragma once

#include "app/model/BoardCellLook.h"
#include "app/model/languages/BoardLayout.h"
#include "app/model/KeywordBoard.h"
#include "app/ui/components/PaintedActionList.h"
#include "store/TrackedApp.h"

#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAbstractScrollArea;
class QScrollBar;
class QVariantAnimation;

namespace lumo {

class AppModel;
struct MotionCurve;

// The keyword board: every search idea against the app's countries, painted in one widget from
// figures kept per model change, with hit-tested squares, headers and footers that the keyboard and
// screen readers reach as buttons.
class KeywordBoardView : public PaintedActionList {
    Q_OBJECT
public:
    static constexpr const char* tableID = "board";

    KeywordBoardView(AppModel& model, const TrackedApp& app, QWidget* parent = nullptr);

    // Reads the model's board and scores again; nothing is read while painting. Shows nothing
    // until called.
    void refresh();
    const KeywordBoard& board() const { return board_; }
    const BoardLayout& layout() const { return layout_; }
    const TableSort& sort() const { return sort_; }
    const std::vector<std::string>& columns() const { return columns_; }
    std::optional<int64_t> selectedID() const { return selectedID_; }
    // The one place the selection changes, whoever asks: the squares, the summary's advice and the
    // detail's back action. Tells selectionChanged when it changed.
    void select(std::optional<KeywordStatus> status);

    // What a point of the widget hits, for clicks, hover and tooltips.
    struct Hit {
        enum class Kind { none, cell, label, countryHeader, searchHeader, reset, footer };
        Kind kind = Kind::none;
        std::size_t row = 0;    // index into the shown rows
        std::size_t column = 0; // index into the columns
        std::size_t footer = 0;
        bool badge = false; // on a square's movement badge, which has its own tooltip
    };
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
    QRect emptyNoteRect() const { return emptyNote_; }

    int actionCount() const override { return static_cast<int>(actions_.size()); }
    QRect actionRect(int action) const override;
    QString actionName(int action) const override;
    QString actionDescription(int action) const override;
    std::optional<bool> actionSelected(int action) const override;
    QString actionValue(int action) const override;
    void triggerAction(int action) override;

    QSize sizeHint() const override;
    // Narrower than one block, the countries scroll beside the frozen labels.
    QSize minimumSizeHint() const override { return {240, 0}; }
    bool hasHeightForWidth() const override { return true; }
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
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed {
        QRect rect;
        Hit hit;
    };

    void rebuild();
    void relayout();
    // Follows the step's scroll area, so the sideways bar can stay in view while the board is.
    void watchOuterScroll();
    // Under the last row, or at the bottom of the step's view while the last row is below it.
    void placeSidewaysBar();
    void placeGrid(int x, int y, int labelWidth, std::size_t firstRow, std::size_t rowCount, bool withLabels,
                   bool withCells, int& bottom);
    void placeSearchHeader(const QRect& cell);
    void collectActions();
    std::optional<Placed> placedAt(QPoint point) const;
    QRect badgeBox(const QRect& square, const BoardCellLook& look) const;
    // Brings the focused square or header out from under the frozen labels or the fade.
    void revealFocusedAction();
    QString sortState(const std::string& key) const;
    int contentHeight(int width) const;
    void click(const Hit& hit);
    void setSort(TableSort sort);
    QString tooltipOf(const Hit& hit) const;
    const KeywordStatus* statusAt(std::size_t shownRow, std::size_t column) const;

    // Marks part of the kept picture to be drawn again on the next paint (all of it by default).
    void redraw(const QRegion& region = {});
    // The board as shown now fades out over what the next change draws.
    void fadeFromShown(const MotionCurve& curve);
    // Moves a square's hover shade or selection ring in, and the last one's out.
    void moveHover(const Hit& hit);
    void moveSelection(std::optional<int64_t> id);
    QRect cellRect(std::size_t shownRow, std::size_t column) const;
    QRegion ringRegion(std::optional<int64_t> id) const;
    double hoverStrength(const Hit& cell) const;
    double ringStrength(int64_t id) const;
    void paintBoard(QPainter& painter, const QRect& exposed) const;
    void paintHeader(QPainter& painter, const Placed& item) const;
    void paintLabel(QPainter& painter, const Placed& item) const;
    void paintCell(QPainter& painter, const Placed& item) const;
    void paintFooter(QPainter& painter, const Placed& item) const;

    AppModel& model_;
    TrackedApp app_;
    BoardFilters filters_;
    TableSort sort_;
    std::optional<int64_t> selectedID_;
    std::optional<int64_t> unselectedID_; // its ring fading out
    double ringIn_ = 1;
    QPointer<QVariantAnimation> ringMotion_;
    Hit hover_;
    Hit unhovered_; // its shade fading out
    double hoverIn_ = 1;
    QPointer<QVariantAnimation> hoverMotion_;

    // Kept per model change.
    std::shared_ptr<const std::vector<BoardRow>> rows_ = std::make_shared<const std::vector<BoardRow>>();
    std::vector<std::string> columns_;
    std::vector<QString> columnNames_;
    std::map<std::string, int64_t> scores_;
    std::map<std::string, int64_t> previousScores_;
    // Kept per change of the rows, sort or filters.
    KeywordBoard board_;
    std::vector<BoardRowLabel> labels_;
    std::vector<std::vector<BoardCellLook>> looks_; // by shown row, then column
    // Kept per change of width too.
    BoardLayout layout_;
    std::vector<Placed> placed_;
    // What the keyboard steps through: the first block's headers, every square with a keyword, the
    // footers; squares scrolled out of view included.
    std::vector<Placed> actions_;
    QRect scrollClip_;
    QRect emptyNote_;
    int gridBottom_ = 0;
    QScrollBar* scroll_ = nullptr;
    int scrollBarTop_ = 0; // under the last row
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
