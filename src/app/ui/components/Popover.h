#pragma once

#include "app/ui/components/Surfaces.h"

#include <QRect>

namespace lumo {

// A card that floats next to an anchor widget and closes on a click outside it. It opens on the
// preferred side of the anchor when it fits there, else on the other side, and slides along the
// anchor's screen so that it is never cut by an edge.
class Popover : public CardSurface {
    Q_OBJECT
public:
    enum class Side { below, above };

    // The popover shows `body` (taken over) at its own size; it is deleted when closed.
    Popover(QWidget& anchor, QWidget* body, Side preferred = Side::below);
    // Sizes to the body, places itself by the anchor and shows.
    void open();
    // Keeps its place by the anchor after its size or the anchor moved.
    void place();

    // Where a popover of `size` goes beside `anchor` (both in screen coordinates) inside `screen`,
    // `gap` away from the anchor.
    static QRect placement(const QRect& anchor, const QSize& size, const QRect& screen, Side preferred,
                           int gap = 4);

private:
    QWidget& anchor_;
    Side preferred_;
};

} // namespace lumo
