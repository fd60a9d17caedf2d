/*
 * Works out the day range, vertical scale and markers of the trend chart, with times in seconds.
 * The range comes first: priceMarkers groups the changes by day and hands each group to
 * priceMarker, which drops those outside it. Functions that read the first or last point take them
 * as the earliest and latest, so points must be in ascending day order.
 */
#include "app/model/overview/TrendChartMarks.h"

#include "base/LocalCalendar.h"

#include <algorithm>
#include <map>

namespace lumo {

std::vector<TrendPoint> TrendChartMarks::throughTomorrow(std::vector<TrendPoint> points, double now) {
    const double end = LocalCalendar().endOfTomorrow(now);
    // The negated comparison also removes a point whose day is NaN; a day exactly at the end is
    // dropped too.
    std::erase_if(points, [end](const TrendPoint& point) { return !(point.day < end); });
    return points;
}

TrendChartMarks::Range TrendChartMarks::dayRange(const std::vector<TrendPoint>& points,
                                                 const std::optional<Release>& release,
                                                 const std::vector<PriceChangeEvent>& priceChanges,
                                                 double now) {
    const double upper = (points.empty() ? now : std::max(now, points.back().day)) + day;
    // Leaves two days of room before the first point. With no points, this starts from the upper
    // end instead.
    double start = (points.empty() ? upper : points.front().day) - 2 * day;
    const double recent = upper - 90 * day;
    // Only a release from the last 90 days may stretch the range. With now at day 100 and no
    // points, upper is 101 and start 99; a release at day 50 moves start to 48.
    if (release && release->liveAt < start && release->liveAt > recent) start = release->liveAt - 2 * day;
    std::optional<double> earliestChange;
    for (const auto& event : priceChanges)
        if (event.changedAt > recent && (!earliestChange || event.changedAt < *earliestChange))
            earliestChange = event.changedAt;
    // Compared with a start the release may already have moved, so a price change can only stretch
    // the range further, not shorten it.
    if (earliestChange && *earliestChange < start) start = *earliestChange - 2 * day;
    return {std::min(start, upper - 14 * day), upper};
}

std::optional<TrendChartMarks::PriceMarker>
TrendChartMarks::priceMarker(const std::vector<const PriceChangeEvent*>& sameDay, Range range) {
    if (sameDay.empty()) return std::nullopt;
    const PriceChangeEvent* earliest = sameDay.front();
    for (const PriceChangeEvent* event : sameDay)
        if (event->changedAt < earliest->changedAt) earliest = event;
    // Only the day's earliest change is tested, so a day whose first change lies before the range
    // gets no marker even if later ones fall inside.
    if (earliest->changedAt < range.lower || earliest->changedAt > range.upper) return std::nullopt;
    const std::string label = sameDay.size() == 1
                                  ? "Price · " + earliest->title()
                                  : "Prices · " + std::to_string(sameDay.size()) + " products";
    return PriceMarker{earliest->changedAt, label};
}

std::vector<TrendChartMarks::PriceMarker>
TrendChartMarks::priceMarkers(const std::vector<PriceChangeEvent>& priceChanges, Range range) {
    std::map<std::string, std::vector<const PriceChangeEvent*>> byDay;
    for (const auto& event : priceChanges)
        byDay[event.day].push_back(&event);
    std::vector<PriceMarker> markers;
    for (const auto& [dayText, events] : byDay)
        if (auto marker = priceMarker(events, range)) markers.push_back(std::move(*marker));
    // The map yields days in the order of their text, so the markers are sorted by actual time;
    // equal times keep the map's order.
    std::stable_sort(markers.begin(), markers.end(),
                     [](const PriceMarker& a, const PriceMarker& b) { return a.at < b.at; });
    return markers;
}

double TrendChartMarks::yTop(const std::vector<TrendPoint>& points) {
    int64_t highest = 0;
    for (const auto& point : points)
        highest = std::max(highest, point.top10);
    // A highest count of 8 or less gives 10; 9 gives 11.
    return static_cast<double>(std::max<int64_t>(10, highest + 2));
}

bool TrendChartMarks::marksRelease(const std::vector<TrendPoint>& points,
                                   const std::optional<Release>& release) {
    // The check for empty points must come before `front()`.
    return release && !points.empty() && release->liveAt >= points.front().day - 60 * day;
}

std::string TrendChartMarks::releaseLabel(const Release& release) {
    return release.version + " live · " + release.liveLabel();
}

} // namespace lumo
