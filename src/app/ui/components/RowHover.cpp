/*
 * Turns the viewport's mouse events into a fill strength per row. eventFilter finds the row under
 * the pointer, hover fades the former row out and the new one in, and fade stores each step in
 * strengths_ and repaints. Both hashes go by row number, so they are emptied when the model resets
 * or changes its layout.
 */
#include "app/ui/components/RowHover.h"

#include "app/ui/components/Motion.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QVariantAnimation>

namespace lumo {

namespace {

constexpr int rowHoverMilliseconds = 120;

} // namespace

RowHover::RowHover(QAbstractItemView& view) : QObject(&view), view_(view) {
    // Without tracking, Qt sends mouse moves only while a button is held.
    view_.viewport()->setMouseTracking(true);
    view_.viewport()->installEventFilter(this);
    // Row numbers change meaning when the rows are rebuilt.
    const auto forget = [this] {
        // Stopped before the hashes are cleared, since a fade still running would write its old
        // row number back into strengths_.
        for (const auto& running : fades_)
            if (running) running->stop();
        fades_.clear();
        strengths_.clear();
        hovered_ = -1;
    };
    if (!view_.model()) return;
    connect(view_.model(), &QAbstractItemModel::modelReset, this, forget);
    connect(view_.model(), &QAbstractItemModel::layoutChanged, this, forget);
}

bool RowHover::eventFilter(QObject* watched, QEvent* event) {
    // While the view is being destroyed its viewport still reports here, but by then the view is
    // no longer an item view and must not be asked anything.
    if (qobject_cast<QAbstractItemView*>(parent()) == nullptr) return QObject::eventFilter(watched, event);
    if (watched == view_.viewport()) {
        if (event->type() == QEvent::MouseMove)
            hover(view_.indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row());
        else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide)
            hover(-1);
    }
    return QObject::eventFilter(watched, event);
}

void RowHover::hover(int row) {
    if (row == hovered_) return;
    if (hovered_ >= 0) fade(hovered_, 0);
    hovered_ = row;
    // Row -1 means no row: indexAt gives it over empty space, and leaving or hiding passes it
    // directly.
    if (row >= 0) fade(row, 1);
}

void RowHover::fade(int row, double to) {
    if (const auto running = fades_.value(row)) running->stop();
    // Starts from the present strength, so a pointer that returns to a row faded down to 0.4
    // raises it from 0.4 without a jump.
    fades_[row] = Motion::run(this, Motion::easeOut(rowHoverMilliseconds), strength(row), to,
                              [this, row](const QVariant& value) {
                                  const double strength = value.toDouble();
                                  // A row at 0 needs no entry, because strength() reads a missing
                                  // row as 0.
                                  if (strength <= 0)
                                      strengths_.remove(row);
                                  else
                                      strengths_[row] = strength;
                                  view_.viewport()->update(view_.visualRect(view_.model()->index(row, 0)));
                              });
}

} // namespace lumo
