#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QAbstractItemView;
class QVariantAnimation;

namespace lumo {

// The hover fill of painted rows eases in and out (0.12 s, ease-out): the row under the pointer
// rises to full strength, the row it left falls back to none, and each repaints only itself.
// Delegates read `strength` for the row they paint.
class RowHover : public QObject {
    Q_OBJECT
public:
    // On a view that already has its model.
    explicit RowHover(QAbstractItemView& view);
    // From 0 (no fill) to 1.
    double strength(int row) const { return strengths_.value(row, 0.0); }
    int hoveredRow() const { return hovered_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hover(int row);
    void fade(int row, double to);

    QAbstractItemView& view_;
    int hovered_ = -1;
    QHash<int, double> strengths_;
    QHash<int, QPointer<QVariantAnimation>> fades_;
};

} // namespace lumo
