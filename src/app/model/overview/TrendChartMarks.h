#pragma once

#include "pricing/PriceChangeEvent.h"
#include "store/Release.h"
#include "store/TrendPoint.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo {

// What the top-10 trend chart marks, worked out from the model's trend, release and price changes.
struct TrendChartMarks {
    TrendChartMarks() = delete;

    static constexpr double day = 86'400;

    struct Range {
        double lower = 0;
        double upper = 0;
        bool operator==(const Range&) const = default;
    };
    struct PriceMarker {
        double at = 0;
        std::string label;
        bool operator==(const PriceMarker&) const = default;
    };

    // The points of days up to tomorrow: a check dated later (a clock or a sync gone wrong) is no
    // part of any chart or trend.
    static std::vector<TrendPoint> throughTomorrow(std::vector<TrendPoint> points, double now);
    // The days shown: at least 14, ending a day after now (or after the last point, when later),
    // and reaching back to a recent release or price change so its mark is on the chart.
    static Range dayRange(const std::vector<TrendPoint>& points, const std::optional<Release>& release,
                          const std::vector<PriceChangeEvent>& priceChanges, double now);
    // One marker per day with price changes inside the range, at its earliest change, in time order.
    static std::vector<PriceMarker> priceMarkers(const std::vector<PriceChangeEvent>& priceChanges,
                                                 Range range);
    // The marker of one day's events; none when it falls outside the range.
    static std::optional<PriceMarker> priceMarker(const std::vector<const PriceChangeEvent*>& sameDay,
                                                  Range range);
    // 0 up to this: at least 10, and room of 2 above the highest point.
    static double yTop(const std::vector<TrendPoint>& points);
    // A release is marked only when it went live at most 60 days before the first point.
    static bool marksRelease(const std::vector<TrendPoint>& points, const std::optional<Release>& release);
    // "1.4 live · about Mar 4".
    static std::string releaseLabel(const Release& release);
};

} // namespace lumo
