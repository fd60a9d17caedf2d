/*
 * Maps a prepared chart's data onto widget pixels and draws it. `paint` takes the plot area from
 * `plotArea`, which leaves room for axis labels and insets, wraps it in a ChartMapping, draws the
 * grid and then the marks in order, so later marks cover earlier ones. `spokenMarks` and
 * `bandLabelBoxes` build the same mapping and share box helpers with the painting code, so their
 * areas follow what is drawn. No state is kept between calls.
 */
#include "app/ui/charts/ChartPainter.h"

#include "app/ui/charts/PreparedChart.h"
#include "app/ui/components/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

namespace lumo {

namespace {

QColor chartColor(const ChartColor& color) {
    return color.resolved();
}

QFont chartAxisFont() {
    return Theme::font(TextStyle::caption2);
}

QFont chartTextFont(const ChartText& text) {
    return text.tabular ? Theme::tabularFont(text.style, text.weight) : Theme::font(text.style, text.weight);
}

// Maps data values onto the plot area.
struct ChartMapping {
    const PreparedChart& chart;
    QRectF plot;

    // Linear, and needs xFrom and xTo to differ. With a range of 0 to 10 on a plot 200 wide
    // starting at 30, the value 5 lands on 130.
    double x(double value) const {
        return plot.left() + (value - chart.xFrom) / (chart.xTo - chart.xFrom) * plot.width();
    }
    // Measured up from the bottom, as widget y grows downwards: 20 on a range of 0 to 50, with the
    // bottom at 150 and a height of 100, gives 110.
    double y(double value) const {
        return plot.bottom() - (value - chart.yFrom) / (chart.yTo - chart.yFrom) * plot.height();
    }
    QPointF point(const QPointF& value) const { return {x(value.x()), y(value.y())}; }
    // Where bars and areas stand: zero, or the nearest end of the range when zero lies outside it.
    // On an axis from 10 to 50 that is the plot's bottom.
    double base() const { return y(std::clamp(0.0, chart.yFrom, chart.yTo)); }
};

void chartText(QPainter& painter, const ChartText& text, const QRectF& box, int flags) {
    painter.setFont(chartTextFont(text));
    painter.setPen(chartColor(text.color));
    painter.drawText(box, flags | Qt::TextSingleLine | Qt::TextDontClip, text.text);
}

// A one-line text box of the text's width with one edge or its centre at x, bottom at `bottom`.
QRectF chartTextBox(const ChartText& text, double x, double bottom, Qt::Alignment alignment) {
    const QFontMetricsF metrics(chartTextFont(text));
    // One pixel to spare over the measured advance. An advance of 40 gives a width of 41, so a
    // right-aligned text at x = 100 starts at 59.
    const double width = metrics.horizontalAdvance(text.text) + 1;
    const double left = alignment & Qt::AlignRight     ? x - width
                        : alignment & Qt::AlignHCenter ? x - width / 2
                                                       : x;
    return {left, bottom - metrics.height(), width, metrics.height()};
}

void chartGrid(QPainter& painter, const ChartMapping& map, const QRectF& box) {
    const PreparedChart& chart = map.chart;
    // Must be the font plotArea measured with, or the labels outgrow the room left for them. The
    // date and category labels below are also measured through the painter's font.
    painter.setFont(chartAxisFont());
    const QColor grid = Theme::color(ColorToken::border);
    const QColor label = Theme::color(ColorToken::secondaryText);
    if (chart.chartDescription.y.visible)
        for (const auto& tick : chart.yTicks) {
            // A one-pixel pen centred on a half pixel fills one row sharply: 87.3 becomes 87.5. On
            // a whole number, antialiasing would smear it over two.
            const double y = std::round(map.y(tick.value)) + 0.5;
            painter.setPen(QPen(grid, 1));
            painter.drawLine(QPointF(map.plot.left(), y), QPointF(map.plot.right(), y));
            painter.setPen(label);
            painter.drawText(QRectF(box.left(), y - 8, map.plot.left() - box.left() - 5, 16),
                             Qt::AlignRight | Qt::AlignVCenter, tick.label);
        }
    if (chart.chartDescription.x.kind == ChartXAxis::Kind::hidden) return;
    const bool days = chart.chartDescription.x.kind == ChartXAxis::Kind::days;
    double lastRight = -std::numeric_limits<double>::infinity();
    for (const auto& tick : chart.xTicks) {
        const double x = std::round(map.x(tick.value)) + 0.5;
        if (days) {
            painter.setPen(QPen(grid, 1));
            painter.drawLine(QPointF(x, map.plot.top()), QPointF(x, map.plot.bottom()));
        }
        // Dates start at their day, categories stand under their bar; neither leaves the box.
        const double width = QFontMetricsF(painter.font()).horizontalAdvance(tick.label) + 1;
        // The inner max keeps the clamp's bounds in order when a label is wider than the box;
        // std::clamp is undefined if the upper bound is below the lower.
        const double left =
            std::clamp(days ? x : x - width / 2, box.left(), std::max(box.left(), box.right() - width));
        // A label pushed back from the edge onto its neighbour is left out.
        if (left < lastRight + 4) continue;
        // Moves on only for labels drawn, so a skipped one does not push out the next. After a
        // label ending at 60, one starting at 62 is dropped and one at 64 is kept.
        lastRight = left + width;
        painter.setPen(label);
        painter.drawText(QRectF(left, map.plot.bottom() + 3, width, 14), Qt::AlignLeft | Qt::AlignTop,
                         tick.label);
    }
}

QRectF chartBandBox(const ChartMapping& map, const ChartBand& band) {
    const double top = band.y1 ? map.y(*band.y1) : map.plot.top();
    const double bottom = band.y0 ? map.y(*band.y0) : map.plot.bottom();
    // Normalising accepts bounds given in either order, and the intersection keeps a band that
    // runs past the axis within the plot.
    return QRectF(QPointF(map.x(band.x0), top), QPointF(map.x(band.x1), bottom))
        .normalized()
        .intersected(map.plot);
}

// Centred in the band when it fits there; otherwise on one line above the plot, ending with the
// band's trailing edge but never past the box, so neither marks nor the edge cut it.
QRectF chartBandLabelBox(const ChartMapping& map, const ChartBand& band, const QRectF& box) {
    const QRectF area = chartBandBox(map, band);
    const QFontMetricsF metrics(chartTextFont(*band.label));
    const QSizeF text(metrics.horizontalAdvance(band.label->text) + 1, metrics.height());
    if (text.width() <= area.width() && text.height() <= area.height())
        return QRectF(area.center() - QPointF(text.width() / 2, text.height() / 2), text);
    const double right = std::min(area.right(), box.right());
    // A label too long for the space to its left gives up the shared trailing edge: 80 wide with
    // `right` at 50 and a box from 0, it starts at 0, not -30.
    const double left = std::max(box.left(), right - text.width());
    return QRectF(QPointF(left, std::max(box.top(), map.plot.top() - text.height())), text);
}

void chartBand(QPainter& painter, const ChartMapping& map, const ChartBand& band, const QRectF& box) {
    painter.save();
    painter.setClipRect(map.plot.adjusted(-1, -1, 1, 1));
    painter.fillRect(chartBandBox(map, band), chartColor(band.fill));
    // Lifts the clip before the label, which may stand above the plot.
    painter.restore();
    if (band.label) chartText(painter, *band.label, chartBandLabelBox(map, band, box), Qt::AlignCenter);
}

double chartBarWidth(const ChartMapping& map, const ChartBars& bars) {
    // A difference of two mapped values, so xFrom cancels out and only the scale counts. Thirty
    // days over 300 pixels give 10 a day and a bar of 8; at 4 pixels or less the bar takes the
    // whole span.
    const double spanPixels = std::abs(map.x(bars.span) - map.x(0));
    return bars.pixels > 0 ? bars.pixels : spanPixels > 4 ? spanPixels * 0.8 : spanPixels;
}

double chartBarCentre(const ChartMapping& map, const ChartBars& bars, const ChartBar& bar, bool centred) {
    // Without categories, x is the start of the bar's span, so the centre is half a span later: a
    // day bar at 0 is centred on 43,200 s, even when `pixels` sets the width.
    return centred ? map.x(bar.x) : map.x(bar.x + bars.span / 2);
}

// The whole bar, from zero to the end of its last segment.
QRectF chartBarBox(const ChartMapping& map, const ChartBars& bars, const ChartBar& bar, bool centred) {
    double value = 0;
    for (const auto& segment : bar.segments)
        value += segment.first;
    const double centre = chartBarCentre(map, bars, bar, centred);
    const double width = chartBarWidth(map, bars);
    return QRectF(QPointF(centre - width / 2, map.base()), QPointF(centre + width / 2, map.y(value)))
        .normalized();
}

void chartBars(QPainter& painter, const ChartMapping& map, const ChartBars& bars, bool centred) {
    const double width = chartBarWidth(map, bars);
    painter.setPen(Qt::NoPen);
    for (const ChartBar& bar : bars.bars) {
        const double centre = chartBarCentre(map, bars, bar, centred);
        double value = 0;
        // In widget coordinates, so the lowest edge has the largest y. Both start at the base,
        // which places the label of a bar without segments.
        double lowest = map.base();
        double highest = map.base();
        for (const auto& [height, color] : bar.segments) {
            const double from = map.y(value);
            value += height;
            const QRectF box =
                QRectF(QPointF(centre - width / 2, from), QPointF(centre + width / 2, map.y(value)))
                    .normalized();
            // Never more than half a side, so a segment one pixel high gets a radius of at most
            // 0.5.
            const double radius = std::min({bars.cornerRadius, box.width() / 2, box.height() / 2});
            painter.setBrush(chartColor(color));
            painter.drawRoundedRect(box, radius, radius);
            lowest = std::max(lowest, box.bottom());
            highest = std::min(highest, box.top());
        }
        if (!bar.label) continue;
        const bool below = value < 0;
        // The label may lie outside the plot, where `paint` has set a clip. Restoring brings back
        // that clip and also the empty pen; without it the next bar would be outlined in the
        // label's colour.
        painter.save();
        painter.setClipping(false);
        const QRectF text =
            chartTextBox(*bar.label, centre, below ? lowest + 2 : highest - 2, Qt::AlignHCenter);
        // Moved down by its height plus 4, the label's top stands 6 pixels under the bar.
        chartText(painter, *bar.label, below ? text.translated(0, text.height() + 4) : text, Qt::AlignCenter);
        painter.restore();
    }
}

void chartLine(QPainter& painter, const ChartMapping& map, const ChartLine& line,
               const PreparedChart::Curve& curve) {
    if (line.points.empty()) return;
    QPainterPath path(map.point(line.points.front()));
    for (size_t i = 1; i < line.points.size(); ++i) {
        // Pair i - 1 bends the stretch from point i - 1 to point i; where the curve has no pair,
        // the stretch is straight. The controls are in data units, and as the mapping is linear,
        // mapping them maps the whole curve.
        if (i - 1 < curve.controls.size())
            path.cubicTo(map.point(curve.controls[i - 1].first), map.point(curve.controls[i - 1].second),
                         map.point(line.points[i]));
        else
            path.lineTo(map.point(line.points[i]));
    }
    const QColor color = chartColor(line.color);
    if (line.areaOpacity > 0 && line.points.size() > 1) {
        QPainterPath area = path;
        area.lineTo(map.x(line.points.back().x()), map.base());
        area.lineTo(map.x(line.points.front().x()), map.base());
        area.closeSubpath();
        QColor fill = color;
        // Scales the line's own alpha: a line at 0.5 with an area opacity of 0.2 fills at 0.1.
        fill.setAlphaF(static_cast<float>(color.alphaF() * line.areaOpacity));
        painter.fillPath(area, fill);
    }
    if (line.lineWidth > 0) {
        QPen pen(color, line.lineWidth);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(path, pen);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    if (line.pointMarks)
        for (const QPointF& point : line.points)
            painter.drawEllipse(map.point(point), 2.5, 2.5);
    if (line.endDot > 0) painter.drawEllipse(map.point(line.points.back()), line.endDot / 2, line.endDot / 2);
}

QPen chartPen(const ChartStroke& stroke) {
    QPen pen(chartColor(stroke.color), stroke.width);
    pen.setCapStyle(stroke.roundCaps ? Qt::RoundCap : Qt::FlatCap);
    if (!stroke.dashes.empty()) {
        // Qt counts dashes in pen widths.
        QList<qreal> pattern;
        // A dash of 4 pixels on a pen 2 wide becomes 2. The floor of 0.1 avoids dividing by a
        // width of zero. Qt expects an even number of entries, on and off in turn.
        for (const double length : stroke.dashes)
            pattern << length / std::max(0.1, stroke.width);
        pen.setDashPattern(pattern);
    }
    return pen;
}

void chartRuleLabel(QPainter& painter, const ChartMapping& map, const ChartRule& rule, const QLineF& line,
                    const QRectF& box) {
    const ChartText& text = *rule.label;
    const double height = QFontMetricsF(chartTextFont(text)).height();
    QRectF place;
    switch (rule.place) {
    case RuleLabelPlace::plotTopLeading:
        place = chartTextBox(text, line.x1() + 2, map.plot.top() - 1, Qt::AlignLeft);
        break;
    case RuleLabelPlace::plotTopTrailing:
        place = chartTextBox(text, line.x1() - 2, map.plot.top() - 1, Qt::AlignRight);
        break;
    case RuleLabelPlace::plotBottomLeading:
        place = chartTextBox(text, line.x1() + 2, box.bottom(), Qt::AlignLeft);
        break;
    case RuleLabelPlace::aboveStart:
        place = chartTextBox(text, std::min(line.x1(), line.x2()), std::min(line.y1(), line.y2()) - 2,
                             Qt::AlignLeft);
        break;
    case RuleLabelPlace::aboveEnd:
        place = chartTextBox(text, std::max(line.x1(), line.x2()), std::min(line.y1(), line.y2()) - 2,
                             Qt::AlignRight);
        break;
    }
    // Kept inside the chart's box.
    place.moveLeft(std::clamp(place.left(), box.left(), std::max(box.left(), box.right() - place.width())));
    place.moveTop(std::clamp(place.top(), box.top(), std::max(box.top(), box.bottom() - height)));
    chartText(painter, text, place, Qt::AlignLeft | Qt::AlignVCenter);
}

QLineF chartRuleLine(const ChartMapping& map, const ChartRule& rule) {
    if (rule.vertical) {
        const double x = map.x(rule.at);
        // The first point is `to`, the upper end, while a horizontal rule starts at `from`. Labels
        // placed by the plot take x1, so for a horizontal rule they follow its start.
        return QLineF(x, rule.to ? map.y(*rule.to) : map.plot.top(), x,
                      rule.from ? map.y(*rule.from) : map.plot.bottom());
    }
    const double y = map.y(rule.at);
    return QLineF(rule.from ? map.x(*rule.from) : map.plot.left(), y,
                  rule.to ? map.x(*rule.to) : map.plot.right(), y);
}

void chartRule(QPainter& painter, const ChartMapping& map, const ChartRule& rule, const QRectF& box) {
    const QLineF line = chartRuleLine(map, rule);
    painter.save();
    // One pixel of slack shows the full width of a thin rule lying on the plot's edge. A rule
    // outside the axis range shows no line, yet its label is still placed in the box.
    painter.setClipRect(map.plot.adjusted(-1, -1, 1, 1));
    painter.setPen(chartPen(rule.stroke));
    painter.drawLine(line);
    painter.restore();
    if (rule.label) chartRuleLabel(painter, map, rule, line, box);
}

void chartNote(QPainter& painter, const ChartMapping& map, const ChartNote& note) {
    const QPointF at = map.point(note.at);
    QRectF box = chartTextBox(note.text, at.x(), note.below ? at.y() + 2 : at.y() - 2, Qt::AlignHCenter);
    if (note.below) box.translate(0, box.height() + 4);
    chartText(painter, note.text, box, Qt::AlignCenter);
}

} // namespace

// Takes the widest y label plus 6 from the left, and one line of axis text plus 4 from the bottom.
// In a box 320 by 170 with a label 24 wide, a top inset of 10, no bottom inset and text 14 high,
// the plot runs from 30 to 317 across and from 13 to 152 down. A small box can yield a negative
// size, which `paint` checks for.
QRectF ChartPainter::plotArea(const QRectF& box, const PreparedChart& chart) {
    double left = 0;
    if (chart.chartDescription.y.visible) {
        const QFontMetricsF metrics(chartAxisFont());
        for (const auto& tick : chart.yTicks)
            left = std::max(left, metrics.horizontalAdvance(tick.label) + 6);
    }
    const double bottom = chart.chartDescription.x.kind == ChartXAxis::Kind::hidden
                              ? 0
                              : QFontMetricsF(chartAxisFont()).height() + 4;
    // A little room at the top and the trailing end, so dots and line caps at the edges show whole.
    constexpr double edge = 3;
    return box.adjusted(left, chart.chartDescription.topInset + edge, -edge,
                        -bottom - chart.chartDescription.bottomInset);
}

std::vector<QRectF> ChartPainter::bandLabelBoxes(const QRectF& box, const PreparedChart& chart) {
    const ChartMapping map{chart, plotArea(box, chart)};
    std::vector<QRectF> boxes;
    for (const ChartMark& mark : chart.chartDescription.marks)
        if (const auto* band = std::get_if<ChartBand>(&mark); band && band->label)
            boxes.push_back(chartBandLabelBox(map, *band, box));
    return boxes;
}

std::vector<ChartPainter::SpokenMark> ChartPainter::spokenMarks(const QRectF& box,
                                                                const PreparedChart& chart) {
    const ChartMapping map{chart, plotArea(box, chart)};
    const bool centred = chart.chartDescription.x.kind == ChartXAxis::Kind::categories;
    std::vector<SpokenMark> spoken;
    // A mark a few pixels across, so a point or a hairline still has a place to point at.
    const auto around = [](const QRectF& area) {
        // Grows each side by whatever the area lacks to 6 pixels, keeping its centre: 2 wide gains
        // 2 on either side, 10 wide stays as it is.
        return area.adjusted(-std::max(0.0, 3 - area.width() / 2), -std::max(0.0, 3 - area.height() / 2),
                             std::max(0.0, 3 - area.width() / 2), std::max(0.0, 3 - area.height() / 2));
    };
    for (const ChartMark& mark : chart.chartDescription.marks) {
        if (const auto* band = std::get_if<ChartBand>(&mark); band && !band->spoken.isEmpty())
            spoken.push_back({band->spoken, chartBandBox(map, *band)});
        else if (const auto* bars = std::get_if<ChartBars>(&mark))
            for (const ChartBar& bar : bars->bars) {
                if (!bar.spoken.isEmpty())
                    spoken.push_back({bar.spoken, around(chartBarBox(map, *bars, bar, centred))});
            }
        else if (const auto* line = std::get_if<ChartLine>(&mark))
            for (size_t i = 0; i < line->points.size() && i < line->spokenPoints.size(); ++i) {
                if (!line->spokenPoints[i].isEmpty())
                    spoken.push_back(
                        {line->spokenPoints[i], around(QRectF(map.point(line->points[i]), QSizeF()))});
            }
        else if (const auto* rule = std::get_if<ChartRule>(&mark); rule && !rule->spoken.isEmpty()) {
            const QLineF line = chartRuleLine(map, *rule);
            spoken.push_back({rule->spoken, around(QRectF(line.p1(), line.p2()).normalized())});
        } else if (const auto* note = std::get_if<ChartNote>(&mark); note && !note->spoken.isEmpty())
            spoken.push_back({note->spoken, around(QRectF(map.point(note->at), QSizeF()))});
    }
    return spoken;
}

void ChartPainter::paint(QPainter& painter, const QRectF& box, const PreparedChart& chart) {
    const ChartMapping map{chart, plotArea(box, chart)};
    // In a box too small for its labels nothing is drawn, not even the grid.
    if (map.plot.width() <= 0 || map.plot.height() <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    chartGrid(painter, map, box);
    const bool centred = chart.chartDescription.x.kind == ChartXAxis::Kind::categories;
    // Counts by index because `curves` runs parallel to `marks`: a line needs its entry at its own
    // position.
    for (size_t i = 0; i < chart.chartDescription.marks.size(); ++i) {
        const ChartMark& mark = chart.chartDescription.marks[i];
        // Keeps one mark's clip, pen, brush and font from reaching the next.
        painter.save();
        // Rules, notes and band labels may stand outside the plot; bands clip their own fill.
        if (std::holds_alternative<ChartBars>(mark) || std::holds_alternative<ChartLine>(mark))
            painter.setClipRect(map.plot.adjusted(-1, -1, 1, 1));
        if (const auto* band = std::get_if<ChartBand>(&mark))
            chartBand(painter, map, *band, box);
        else if (const auto* bars = std::get_if<ChartBars>(&mark))
            chartBars(painter, map, *bars, centred);
        else if (const auto* line = std::get_if<ChartLine>(&mark))
            chartLine(painter, map, *line, chart.curves[i]);
        else if (const auto* rule = std::get_if<ChartRule>(&mark))
            chartRule(painter, map, *rule, box);
        else if (const auto* note = std::get_if<ChartNote>(&mark))
            chartNote(painter, map, *note);
        painter.restore();
    }
    painter.restore();
}

} // namespace lumo
