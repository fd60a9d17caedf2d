/*
 * Defines the figures the review can be coloured by, with a label for the screen and a separate
 * text value that can be read back. The grid, the tile and the summary sentence all switch on or
 * word this one choice.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace lumo {

// The figure that colours the review step's country tiles, in the order of its control.
enum class ReviewMetric { seen, opened, downloads, ranks };

// Keep this in the enum's order. CountryTileFace uses the enum's number as an index into its four
// lines, so moving a value there also moves which line is emphasised.
inline constexpr std::array<ReviewMetric, 4> allReviewMetrics{ReviewMetric::seen, ReviewMetric::opened,
                                                              ReviewMetric::downloads, ReviewMetric::ranks};

constexpr std::string_view reviewMetricLabel(ReviewMetric metric) {
    switch (metric) {
    case ReviewMetric::seen:
        return "Seen";
    case ReviewMetric::opened:
        return "Page opened";
    case ReviewMetric::downloads:
        return "Downloads";
    case ReviewMetric::ranks:
        return "Keyword ranks";
    }
    return {};
}

// Differs from the label, as in "opened" against "Page opened", so only this form can be read
// back.
constexpr std::string_view reviewMetricRawValue(ReviewMetric metric) {
    switch (metric) {
    case ReviewMetric::seen:
        return "seen";
    case ReviewMetric::opened:
        return "opened";
    case ReviewMetric::downloads:
        return "downloads";
    case ReviewMetric::ranks:
        return "ranks";
    }
    return {};
}

// Text that matches no metric exactly gives none, which leaves the fallback to the caller.
constexpr std::optional<ReviewMetric> reviewMetricFromRawValue(std::string_view raw) {
    for (const ReviewMetric metric : allReviewMetrics)
        if (reviewMetricRawValue(metric) == raw) return metric;
    return std::nullopt;
}

} // namespace lumo
