#pragma once

#include <vector>

class QWidget;

namespace lumo {

// Tab in the order a person sees things. Qt's focus chain follows the order widgets were made in,
// so a card filled in once its data came, or a screen set into its pane after the footer was
// made, is reached last. This order follows the layouts instead: a column top to bottom, a row
// left to right, a grid row by row, and children no layout holds after the layout's.
struct LayoutTabOrder {
    LayoutTabOrder() = delete;

    // The widgets under `root` (itself included) that Tab stops on, shown and enabled, in that
    // order.
    static std::vector<QWidget*> stops(QWidget& root);
    // Moves the keyboard focus from the focused widget under `root` to the next (or previous) stop
    // under it, or past its last (first) stop to the next one outside it in the focus chain.
    // False when the focus isn't under `root`.
    static bool move(QWidget& root, bool next);
};

} // namespace lumo
