#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

namespace lumo::testing {

// Where a label's first line stands in `root`: below its top by its margin and its font's ascent.
inline int firstBaseline(const QWidget& root, const QLabel& label) {
    return label.mapTo(&root, QPoint(0, label.contentsRect().top())).y() + label.fontMetrics().ascent();
}

// Where the one line of a widget that centres its text in its height stands: a field, a button.
inline int centredBaseline(const QWidget& root, const QWidget& widget) {
    const QFontMetrics metrics(widget.font());
    return widget.mapTo(&root, QPoint(0, 0)).y() + (widget.height() - metrics.height()) / 2 +
           metrics.ascent();
}

} // namespace lumo::testing
