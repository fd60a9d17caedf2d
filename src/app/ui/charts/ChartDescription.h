#pragma once

#include "app/model/Tone.h"
#include "app/ui/components/Theme.h"

#include <QPointF>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace lumo {

// A theme colour at an opacity. It is looked up when painted, so a chart follows the appearance.
struct ChartColor {
    ColorToken token = ColorToken::accent;
    double opacity = 1.0;
    // The least contrast with the card it is raised to where the role at its opacity would all but
    // vanish there: 3 for a bar or swatch that must be seen; 0 leaves it as given.
    double seen = 0;
    // The colour painted, in the current appearance.
    QColor resolved() const;
};

// A line's look; dashes are on and off lengths in pixels (empty: solid).
struct ChartStroke {
    ChartColor color{};
    double width = 1.0;
    std::vector<double> dashes{};
    bool roundCaps = false;
};

struct ChartText {
    QString text{};
    ChartColor color{ColorToken::secondaryText};
    TextStyle style = TextStyle::caption2;
    QFont::Weight weight = QFont::Normal;
    // Digits of equal width, for figures that stand side by side.
    bool tabular = false;
};

// One bar; its segments stack from zero up in the order given. A bar of one negative segment
// hangs down from zero.
struct ChartBar {
    double x = 0;
    std::vector<std::pair<double, ChartColor>> segments{};
    // Above the bar's top, or below it when the bar hangs down.
    std::optional<ChartText> label{};
    // What assistive technology reads for the bar: its plotted values by name ("Day: Mar 5,
    // Downloads: 12"); empty leaves it unread.
    QString spoken{};
};

// Bars that share a width: `span` x units (a day is 86,400 s) less a small gap, or `pixels` wide
// when set.
struct ChartBars {
    std::vector<ChartBar> bars{};
    double span = 86'400;
    double pixels = 0;
    double cornerRadius = 2;
};

// An area from zero and a line through points, in x order; a missing value is a missing point,
// which the line bridges. `smooth` bends through the points without overshooting them.
struct ChartLine {
    std::vector<QPointF> points{};
    ChartColor color{};
    double areaOpacity = 0;
    double lineWidth = 1.6;
    bool smooth = false;
    bool pointMarks = false;
    // Diameter of the dot on the last point; 0 draws none.
    double endDot = 0;
    // What assistive technology reads for each point, in the order of `points`; none when empty.
    std::vector<QString> spokenPoints{};
};

// Where a rule's label stands: over the plot or at the rule's own ends.
enum class RuleLabelPlace { plotTopLeading, plotTopTrailing, plotBottomLeading, aboveStart, aboveEnd };

// A horizontal rule at y = `at` or a vertical one at x = `at`, across the plot or from `from` to
// `to` along the other axis.
struct ChartRule {
    bool vertical = false;
    double at = 0;
    std::optional<double> from{};
    std::optional<double> to{};
    ChartStroke stroke{};
    std::optional<ChartText> label{};
    RuleLabelPlace place = RuleLabelPlace::plotTopLeading;
    QString spoken{};
};

// A filled rectangle over data ranges; a missing bound reaches the plot's edge.
struct ChartBand {
    double x0 = 0;
    double x1 = 0;
    std::optional<double> y0{};
    std::optional<double> y1{};
    ChartColor fill{};
    // Centred in the band, or above the plot at the band's trailing end when it does not fit.
    std::optional<ChartText> label{};
    QString spoken{};
};

// A text at a data point, centred above or below it.
struct ChartNote {
    QPointF at{};
    ChartText text{};
    bool below = false;
    QString spoken{};
};

using ChartMark = std::variant<ChartBand, ChartBars, ChartLine, ChartRule, ChartNote>;

// The horizontal axis: hidden, days (x in seconds since 1970, labelled with short dates) or
// categories (bar i stands at x = i, labelled with categories[i]).
struct ChartXAxis {
    enum class Kind { hidden, days, categories };
    Kind kind = Kind::hidden;
    // Without a range the axis spans the marks.
    std::optional<double> from{};
    std::optional<double> to{};
    int ticks = 6;
    std::vector<QString> categories{};
};

// The vertical axis; without a range it spans the marks and zero, rounded outwards.
struct ChartYAxis {
    bool visible = false;
    std::optional<double> from{};
    std::optional<double> to{};
    int ticks = 4;
    QString suffix{};
    // Marks only at whole values, each written as a whole number: for a figure a fraction of
    // would read falsely precise.
    bool wholeNumbers = false;
};

// A chart as plain data: axes and marks, painted in the order given (later marks on top). Built
// by the screen from its series; painting only maps it onto the widget. Assistive technology meets
// the chart by its accessible name and each mark that has a spoken text, in the order painted.
struct ChartDescription {
    ChartXAxis x{};
    ChartYAxis y{};
    // Room over and under the plot for the rules' labels.
    double topInset = 0;
    double bottomInset = 0;
    std::vector<ChartMark> marks{};
    QString accessibleName{};
};

} // namespace lumo
