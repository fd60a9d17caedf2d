#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <optional>

class QPainter;

namespace lumo {

// How a rounded outline looks: its line's colour (the border colour unless given), width and dash
// pattern (in line widths, as a pen's; none for a whole line), and the fill inside it.
struct OutlineLook {
    std::optional<QColor> fill = std::nullopt;
    std::optional<QColor> edge = std::nullopt;
    double width = 1;
    QList<qreal> dashes = {};
};

// The kit's rounded outline: `box` filled to its rounded edge, and the line stroked inside that edge
// (inset by half its width, its corners following), so it stays sharp and never spills outside the
// box: the look of chips, panels, tiles and outlined fields.
void paintOutline(QPainter& painter, const QRectF& box, double radius, const OutlineLook& look = {});

} // namespace lumo
