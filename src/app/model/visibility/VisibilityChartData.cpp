/*
 * Turns the daily totals of an analysis into what a chart of one chosen measure needs: averages,
 * bars, scale, the kind of content and a note. The constructor works out both averages and their
 * change once, while bars, scale, content and note are computed on each call from the referenced
 * analysis. That analysis is not copied, so it must outlive the object and stay unchanged for the
 * stored averages to match. Day texts pass through one strict parser, and a text it rejects yields
 * no bars, no start and no note.
 */
#include "app/model/visibility/VisibilityChartData.h"

#include <QDate>
#include <QTimeZone>
#include <algorithm>

namespace lumo {
namespace {

// Equals 4 × 1.15, the headroom applied to the largest whole number below smallValuesBelow, so
// days of 0 to 4 share one scale and 5 is the first to get its own, 5.75.
constexpr double smallestScaleTop = 4.6;
constexpr double scaleHeadroom = 1.15;
constexpr int64_t smallValuesBelow = 5;
constexpr int settleDays = 28;

// The length check comes first so that only a full ten-character day is parsed. A well-formed but
// impossible day such as 2025-02-30 fails isValid and also gives none.
std::optional<QDate> reportDayOf(const std::string& text) {
    if (text.size() != 10) return std::nullopt;
    const QDate day = QDate::fromString(QString::fromStdString(text), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid()) return std::nullopt;
    return day;
}

} // namespace

// The averages call valueOf, which reads analysis and measure, and change reads both averages.
// Members are initialised in the order the header declares them, so moving those fields there
// would read values not yet set.
VisibilityChartData::VisibilityChartData(const VisibilityImpact& impact, Measure chosen)
    : analysis(impact), measure(chosen), averageBefore(average(DayKind::before)),
      averageAfter(average(DayKind::after)), change(ReviewTexts::changeLabel(averageBefore, averageAfter)) {}

std::string VisibilityChartData::label(Measure measure) {
    switch (measure) {
    case Measure::impressions:
        return "Seen";
    case Measure::pageViews:
        return "Page views";
    case Measure::downloads:
        break;
    }
    return "Downloads";
}

std::string VisibilityChartData::explanation(Measure measure) {
    switch (measure) {
    case Measure::impressions:
        return "Times the app was shown in the App Store each day. The darker part of each bar came from "
               "search, "
               "which is what keywords bring.";
    case Measure::pageViews:
        return "Times the app's page was opened each day.";
    case Measure::downloads:
        break;
    }
    return "First downloads each day (not updates or re-downloads).";
}

std::optional<double> VisibilityChartData::dayStart(const std::string& day) {
    const auto date = reportDayOf(day);
    if (!date) return std::nullopt;
    // Using UTC keeps the result independent of the machine's time zone: "1970-01-02" gives 86400
    // everywhere.
    return static_cast<double>(date->startOfDay(QTimeZone::utc()).toSecsSinceEpoch());
}

int64_t VisibilityChartData::valueOf(const VisibilityImpact::DayTotals& day) const {
    switch (measure) {
    case Measure::impressions:
        return day.impressions;
    case Measure::pageViews:
        return day.pageViews;
    case Measure::downloads:
        break;
    }
    return day.firstDownloads;
}

std::vector<VisibilityChartData::Bar>
VisibilityChartData::dayBars(const VisibilityImpact::DayTotals& day) const {
    const auto start = dayStart(day.date);
    if (!start) return {};
    // The two parts add up to the day's impressions: 100 with 30 from search give bars of 30 and
    // 70.
    if (measure == Measure::impressions)
        return {{*start, "Search", day.searchImpressions, day.kind},
                {*start, "Other", day.impressions - day.searchImpressions, day.kind}};
    return {{*start, "All", valueOf(day), day.kind}};
}

double VisibilityChartData::barOpacity(const Bar& bar) {
    const bool other = bar.part == "Other";
    switch (bar.kind) {
    case DayKind::before:
        return other ? 0.25 : 0.45;
    case DayKind::excluded:
        return 0.25;
    case DayKind::live:
        return 0.4;
    case DayKind::after:
        return other ? 0.2 : 0.38;
    case DayKind::other:
        break;
    }
    return 0.5;
}

double VisibilityChartData::average(DayKind kind) const {
    double sum = 0;
    int64_t count = 0;
    for (const auto& day : analysis.daily)
        if (day.kind == kind) {
            sum += static_cast<double>(valueOf(day));
            ++count;
        }
    // Days with a value of zero count towards the divisor, so 10, 0 and 20 average 10. With no day
    // of this kind the result is 0 rather than a division by zero, so 0 can also mean no days.
    return count == 0 ? 0 : sum / static_cast<double>(count);
}

double VisibilityChartData::scaleTop() const {
    std::optional<int64_t> largest;
    // An excluded day is skipped so that its burst doesn't flatten the others; its own bar may
    // therefore exceed the scale.
    for (const auto& day : analysis.daily)
        if (day.kind != DayKind::excluded) largest = std::max(largest.value_or(valueOf(day)), valueOf(day));
    if (!largest || *largest < smallValuesBelow) return smallestScaleTop;
    return static_cast<double>(*largest) * scaleHeadroom;
}

VisibilityChartData::Content VisibilityChartData::content() const {
    const auto afterCount = static_cast<int64_t>(analysis.afterDays.size());
    const auto beforeCount = static_cast<int64_t>(analysis.beforeDays.size());
    // Downloads are compared only if they cover as many days on each side as the analysis windows
    // and don't come from sales.
    const bool downloadsMatchWindows = analysis.downloadDays == afterCount &&
                                       analysis.downloadBaselineDays == beforeCount &&
                                       !analysis.downloadsFromSales;
    if (measure == Measure::downloads && !downloadsMatchWindows) return Content::downloadsSentence;
    if (beforeCount > 0 && afterCount > 0) return Content::comparison;
    const bool anyCompared = std::any_of(analysis.daily.begin(), analysis.daily.end(), [](const auto& day) {
        return day.kind == DayKind::before || day.kind == DayKind::after;
    });
    return anyCompared ? Content::daily : Content::none;
}

std::optional<std::string> VisibilityChartData::settleNote() const {
    // Going live on 2025-03-01 settles on 2025-03-29: the note shows while the last day is the
    // 28th or earlier. The last entry of daily is taken as the latest day, so the list must be in
    // date order.
    const auto live = reportDayOf(analysis.liveDate);
    if (!live || analysis.daily.empty()) return std::nullopt;
    const auto last = reportDayOf(analysis.daily.back().date);
    if (!last) return std::nullopt;
    const QDate settled = live->addDays(settleDays);
    if (*last >= settled) return std::nullopt;
    return "Numbers keep moving for about 4 weeks after an update. The settled comparison comes around " +
           ReviewTexts::shortDayText(settled.toString(QStringLiteral("yyyy-MM-dd")).toStdString()) +
           "; until then each new day joins both sides.";
}

} // namespace lumo
