#pragma once

#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

namespace lumo {

struct PreparedChart;

// Paints a prepared chart into a box: grid, axis labels and marks in the current appearance.
// It reads nothing but the chart it is given.
struct ChartPainter {
    ChartPainter() = delete;
    static void paint(QPainter& painter, const QRectF& box, const PreparedChart& chart);
    // Where the marks go inside the box, after the axis labels and the insets.
    static QRectF plotArea(const QRectF& box, const PreparedChart& chart);
    // Where the labels of the chart's bands go, in the order of the bands.
    static std::vector<QRectF> bandLabelBoxes(const QRectF& box, const PreparedChart& chart);
    // Each mark (each bar, each point of a line) that has a spoken text, with where it is drawn.
    struct SpokenMark {
        QString text;
        QRectF area;
    };
    static std::vector<SpokenMark> spokenMarks(const QRectF& box, const PreparedChart& chart);
};

} // namespace lumo
