#pragma once

#include <initializer_list>

class QBoxLayout;
class QFont;
class QLabel;
class QLayout;
class QWidget;

namespace lumo {

// Rows whose parts stand on one first text baseline. A box layout can't align baselines, so each
// part is top-aligned and dropped by the difference between the row's tallest first line and its own.
struct FirstBaseline {
    FirstBaseline() = delete;

    // How far below the row's top a first line in `font` starts, to stand on the baseline of a first
    // line in `rowFont`.
    static int drop(const QFont& font, const QFont& rowFont);
    // How far below the row's top a mark `height` high starts, to be centred on the capitals of `font`
    // standing on that baseline (a dot, a badge or a symbol beside the text).
    static int markDrop(double height, const QFont& font, const QFont& rowFont);
    // How far below its top the baseline of one line of `font` lies, centred in `height`: a field's,
    // a button's or a badge's text.
    static int centredLine(int height, const QFont& font);
    // A layout holding `widget` `drop` below the top of its place in a row.
    static QLayout* dropped(QWidget* widget, int drop);
    // Top-aligns `labels` in `row` and drops each so that their first lines share the lowest baseline.
    static void align(QBoxLayout& row, std::initializer_list<QLabel*> labels);
};

} // namespace lumo
