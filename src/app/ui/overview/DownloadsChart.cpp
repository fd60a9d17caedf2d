/*
 * Plots daily downloads as bars with average lines, a go-live marker and a band for the settling
 * time, or shows a placeholder when there are no days. show() rebuilds the legend, stores the
 * version, live day and window, and picks the page. For a chart, plotted() works out the target
 * numbers, drawnFor() the starting ones, and an animation blends the two. Each step passes through
 * drawFrame(), which remembers the frame and gives the view a complete new description. Because
 * drawFrame() reads the stored fields, they must be set before it runs.
 */
#include "app/ui/overview/DownloadsChart.h"

#include "app/model/overview/ImpactCardTexts.h"
#include "app/model/ValueTexts.h"
#include "app/ui/charts/ChartLegendEntry.h"
#include "app/ui/charts/ChartView.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/PlainText.h"
#include "app/ui/components/Spinner.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>
#include <map>

namespace lumo {

namespace {

// Day values are in seconds, so this is the length of one day on the x axis.
constexpr double downloadsChartDay = 86'400;

// Days before the update and excluded days share one colour token and differ in the numbers after
// it. showLegend() repeats those numbers for its keys, so change both together.
ChartColor downloadsDayColor(ImpactCardTexts::DayLook look) {
    switch (look) {
    case ImpactCardTexts::DayLook::excluded:
        return {ColorToken::faintText, 0.3};
    case ImpactCardTexts::DayLook::before:
        return {ColorToken::faintText, 1.0, 3};
    case ImpactCardTexts::DayLook::above:
        return {ColorToken::good};
    case ImpactCardTexts::DayLook::below:
        return {ColorToken::bad, 0.85};
    }
    // Reached for a value with no case above, which gets a default-made colour.
    return {};
}

QString downloadsDay(double at) {
    return QString::fromStdString(ValueTexts::shortDate(at));
}

// A plotted value as assistive technology reads it: the value's name, then the value.
QString downloadsValue(double value) {
    // Whole values are read without decimals and others with one: 12.0 gives "12", 12.34 gives
    // "12.3".
    return QString::number(value, 'f', value == std::floor(value) ? 0 : 1);
}

// Drawn at `at`, the frame's height, and read as `average`, the series' own.
ChartRule downloadsAverageRule(double from, double to, double at, double average, ChartStroke stroke,
                               const QString& name) {
    ChartRule rule;
    rule.at = at;
    rule.from = from;
    rule.to = to;
    rule.stroke = std::move(stroke);
    // `to` is the end of the last day, so one day is taken off to name that day itself: five days
    // from 0 end at 432,000, and the spoken end is 345,600, the start of the fifth. The text goes
    // through DownloadsChart::tr because a free function has no tr of its own.
    rule.spoken =
        DownloadsChart::tr("s: %1, e: %2, %3: %4")
            .arg(downloadsDay(from), downloadsDay(to - downloadsChartDay), name, downloadsValue(average));
    return rule;
}

} // namespace

DownloadsChart::DownloadsChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("downloadsChart"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* area = new QWidget(this);
    stack_ = new QStackedLayout(area);
    view_ = new ChartView(area);
    // The first page added to a QStackedLayout becomes the current one, so showsChart() is true
    // until show() switches to the placeholder.
    stack_->addWidget(view_);
    placeholder_ = new FilledArea(ColorToken::subtleFill, area);
    placeholder_->setCornerRadius(8);
    auto* centred = new QHBoxLayout(placeholder_);
    centred->setContentsMargins(12, 0, 12, 0);
    missing_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::callout), placeholder_);
    missing_->setAlignment(Qt::AlignCenter);
    spinner_ = new Spinner(16, placeholder_);
    centred->addWidget(missing_, 1);
    centred->addWidget(spinner_, 0, Qt::AlignCenter);
    stack_->addWidget(placeholder_);
    column->addWidget(area, 1);
    legend_ = new QHBoxLayout;
    legend_->setSpacing(14);
    column->addLayout(legend_);
}

const QWidget& DownloadsChart::placeholder() const {
    return *placeholder_;
}

QVariantAnimation* DownloadsChart::arrival() const {
    // arrival_ is a QPointer, so this gives null once the animation object has been deleted
    // instead of a dangling pointer.
    return arrival_;
}

bool DownloadsChart::showsChart() const {
    return stack_->currentWidget() == view_;
}

void DownloadsChart::show(const std::vector<ImpactLists::DayDownloads>& days, const std::string& version,
                          std::optional<double> liveDay, int64_t windowDays,
                          const std::optional<std::string>& missing) {
    showLegend(version, ImpactCardTexts::dailyLook(days).hasExcluded);
    version_ = version;
    // These fields are stored before showChart() because every frame, including those of a move
    // already running, reads them when it is drawn.
    liveDay_ = liveDay;
    windowDays_ = windowDays;
    if (!days.empty()) {
        showChart(days);
        return;
    }
    // The move is stopped before days_ is emptied; another step would otherwise draw a frame whose
    // bars no longer have days to go with them.
    if (arrival_) arrival_->stop();
    days_.clear();
    // A reason shows as text and its absence as the spinner, so exactly one of the two is visible.
    // The label gets a leading dash, the tooltip does not.
    missing_->setVisible(missing.has_value());
    spinner_->setVisible(!missing);
    missing_->setText(missing ? QStringLiteral("— ") + QString::fromStdString(*missing) : QString());
    placeholder_->setToolTip(missing ? plainText(QString::fromStdString(*missing)) : QString());
    stack_->setCurrentWidget(placeholder_);
}

void DownloadsChart::showChart(const std::vector<ImpactLists::DayDownloads>& days) {
    // Read before the page is switched below, since the stack's current page is what tells the two
    // cases apart.
    const bool arriving = !showsChart();
    if (!arriving && days == days_) {
        // The same series again: a move under way carries on, and the texts follow at once.
        if (!arrival_) drawFrame(target_);
        return;
    }
    // Both ends of the move are worked out before days_ and the page change, because drawnFor()
    // compares the new days with the old ones still stored there.
    const Plotted target = plotted(days);
    const Plotted from = drawnFor(days, target);
    if (arrival_) arrival_->stop();
    days_ = days;
    target_ = target;
    stack_->setCurrentWidget(view_);
    // Draws the starting frame at once, so the view does not keep the old series until the
    // animation's first step. days_ must already be the new list, as the frame's bars are matched
    // to it by index.
    drawFrame(from);
    if (from == target) return;
    // The lambda holds copies of both frames because it runs long after this function has
    // returned. A bar going from 4 to 10 stands at 7 when t is 0.5.
    arrival_ = Motion::run(this, Motion::settle(), 0.0, 1.0, [this, from, target](const QVariant& value) {
        const double t = value.toDouble();
        const auto towards = [t](double a, double b) { return a + (b - a) * t; };
        // Copying the target gives the frame one bar per day. `from` has the same number, as
        // drawnFor() also starts from a copy of the target.
        Plotted frame = target;
        for (size_t i = 0; i < frame.bars.size(); ++i)
            frame.bars[i] = towards(from.bars[i], target.bars[i]);
        frame.top = towards(from.top, target.top);
        frame.beforeAverage = towards(from.beforeAverage, target.beforeAverage);
        frame.afterAverage = towards(from.afterAverage, target.afterAverage);
        drawFrame(frame);
    });
}

DownloadsChart::Plotted DownloadsChart::drawnFor(const std::vector<ImpactLists::DayDownloads>& days,
                                                 const Plotted& target) const {
    Plotted from = target;
    std::fill(from.bars.begin(), from.bars.end(), 0.0);
    // Out of the placeholder the bars rise against the new scale and averages.
    if (!showsChart()) return from;
    // Bars are matched by day, not by position, so they stay with their dates when the range
    // shifts. If days 1, 2 and 3 are drawn at 4, 6 and 8, a move to days 2, 3 and 4 starts at 6, 8
    // and 0.
    std::map<double, double> drawnByDay;
    for (size_t i = 0; i < days_.size() && i < drawn_.bars.size(); ++i)
        drawnByDay[days_[i].day] = drawn_.bars[i];
    for (size_t i = 0; i < days.size(); ++i)
        if (const auto drawn = drawnByDay.find(days[i].day); drawn != drawnByDay.end())
            from.bars[i] = drawn->second;
    from.top = drawn_.top;
    from.beforeAverage = drawn_.beforeAverage;
    from.afterAverage = drawn_.afterAverage;
    return from;
}

void DownloadsChart::drawFrame(const Plotted& frame) {
    // Holds what is on screen, not where the move is heading, so a series that arrives halfway
    // through starts from the heights reached so far.
    drawn_ = frame;
    view_->setChart(chartDescription(days_, version_, liveDay_, windowDays_, frame));
}

DownloadsChart::Plotted DownloadsChart::plotted(const std::vector<ImpactLists::DayDownloads>& days) {
    // chartDescription() calls dailyLook() on the same days for its spoken values, so the last
    // frame and the spoken numbers agree.
    const auto look = ImpactCardTexts::dailyLook(days);
    Plotted values;
    for (const auto& day : days)
        values.bars.push_back(static_cast<double>(day.downloads));
    values.top = look.yTop;
    values.beforeAverage = look.beforeAverage;
    values.afterAverage = look.afterAverage;
    return values;
}

void DownloadsChart::showLegend(const std::string& version, bool hasExcluded) {
    // The keys are made afresh on each show(), as the version in the first label and the need for
    // the excluded key can both change.
    clearLayout(*legend_);
    // The daily average's key is a thin dash.
    const auto add = [this](ChartColor color, const QString& label, bool line = false) {
        legend_->addWidget(
            new ChartLegendEntry(color, label, this, line ? std::optional(1.5) : std::nullopt));
    };
    add({ColorToken::faintText, 1.0, 3}, tr("Before %1").arg(QString::fromStdString(version)));
    if (hasExcluded) add({ColorToken::faintText, 0.3}, tr("Left out: unusual spike"));
    add({ColorToken::good}, tr("After, above the old daily average"));
    add({ColorToken::bad}, tr("After, below it"));
    add({ColorToken::secondaryText}, tr("Daily average"), true);
    legend_->addStretch(1);
}

ChartDescription DownloadsChart::chartDescription(const std::vector<ImpactLists::DayDownloads>& days,
                                                  const std::string& version, std::optional<double> liveDay,
                                                  int64_t windowDays) {
    // Describes the chart at rest: the frame is the target itself, with no move involved.
    return chartDescription(days, version, liveDay, windowDays, plotted(days));
}

// Colours and spoken values come from the days themselves; the frame gives only the heights.
ChartDescription DownloadsChart::chartDescription(const std::vector<ImpactLists::DayDownloads>& days,
                                                  const std::string& version, std::optional<double> liveDay,
                                                  int64_t windowDays, const Plotted& frame) {
    const auto look = ImpactCardTexts::dailyLook(days);
    ChartDescription chart;
    chart.accessibleName = tr("First-time downloads per day");
    chart.x.kind = ChartXAxis::Kind::days;
    chart.y.visible = true;
    chart.y.from = 0;
    chart.y.to = frame.top;
    chart.topInset = 12;
    // The band starts in the middle of the last day, where its bar is centred, and the x axis is
    // stretched to the settle end so that the band fits. It needs a last day to start from; show()
    // sends an empty list to the placeholder instead.
    if (const auto settle = ImpactCardTexts::settleEnd(liveDay, windowDays, days)) {
        ChartBand band;
        band.x0 = days.back().day + downloadsChartDay / 2;
        band.x1 = *settle;
        band.y0 = 0;
        band.y1 = frame.top;
        band.fill = {ColorToken::accent, 0.06};
        band.label = ChartText{tr("%1-day settle, still to come").arg(28), {ColorToken::secondaryText}};
        band.spoken = tr("From: %1, To: %2, Low: 0, High: %3")
                          .arg(downloadsDay(band.x0), downloadsDay(band.x1), downloadsValue(look.yTop));
        chart.marks.emplace_back(std::move(band));
        chart.x.to = *settle;
    }
    ChartBars bars;
    for (size_t i = 0; i < days.size(); ++i) {
        const auto& day = days[i];
        // Half a day is added so that the bar is centred on its day: a day starting at 0 has its
        // bar at 43,200. The frame must hold a height for each day.
        bars.bars.push_back({day.day + downloadsChartDay / 2,
                             {{frame.bars[i], downloadsDayColor(ImpactCardTexts::dayLook(day, look))}},
                             std::nullopt,
                             tr("Day: %1, Downloads: %2").arg(downloadsDay(day.day)).arg(day.downloads)});
    }
    chart.marks.emplace_back(std::move(bars));
    // Gives the stretch from the start of the first matching day to the end of the last, or
    // nothing if none matches. It keeps the first start and overwrites the end, so the days must
    // be in time order. Excluded days are skipped only on the before side: with days at 0, 86,400
    // and 172,800 and the last one excluded, the line runs from 0 to 172,800. One excluded in the
    // middle is still spanned.
    const auto span = [&days](bool after) {
        std::optional<std::pair<double, double>> range;
        for (const auto& day : days)
            if (day.after == after && (after || !day.excluded))
                range = std::pair(range ? range->first : day.day, day.day + downloadsChartDay);
        return range;
    };
    if (const auto before = span(false); before && look.hasBefore)
        chart.marks.emplace_back(
            downloadsAverageRule(before->first, before->second, frame.beforeAverage, look.beforeAverage,
                                 {{ColorToken::secondaryText}, 1.5, {4, 3}}, tr("Average before")));
    if (const auto after = span(true); after && look.hasAfter) {
        // Compares the series' own averages, not the frame's, so the colour does not flip while
        // the lines move. Equal averages count as good.
        const ColorToken tone = look.afterAverage >= look.beforeAverage ? ColorToken::good : ColorToken::bad;
        chart.marks.emplace_back(downloadsAverageRule(after->first, after->second, frame.afterAverage,
                                                      look.afterAverage, {{tone}, 2}, tr("Average after")));
    }
    if (liveDay) {
        ChartRule live;
        live.vertical = true;
        // No half day is added here, unlike for the bars, so a live day given as the start of a
        // day puts the line at that day's left edge.
        live.at = *liveDay;
        live.stroke = {{ColorToken::text, 0.5}, 1, {3, 3}};
        live.label = ChartText{QString::fromStdString(version) + tr(" live"),
                               {ColorToken::text},
                               TextStyle::caption2,
                               QFont::DemiBold};
        live.place = RuleLabelPlace::plotTopLeading;
        live.spoken = tr("Live: %1").arg(downloadsDay(*liveDay));
        chart.marks.emplace_back(std::move(live));
    }
    return chart;
}

} // namespace lumo
