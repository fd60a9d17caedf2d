/*
 * Defines the grid's filters and turns them into text values and back.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace lumo {

// Which countries the review step's grid shows.
enum class ReviewFilter { all, up, down, unchanged };

// Reading text back searches this list, so a new filter has to be added here as well as to the
// switch below.
inline constexpr std::array<ReviewFilter, 4> allReviewFilters{ReviewFilter::all, ReviewFilter::up,
                                                              ReviewFilter::down, ReviewFilter::unchanged};

constexpr std::string_view reviewFilterRawValue(ReviewFilter filter) {
    switch (filter) {
    case ReviewFilter::all:
        return "all";
    case ReviewFilter::up:
        return "up";
    case ReviewFilter::down:
        return "down";
    case ReviewFilter::unchanged:
        return "unchanged";
    }
    return {};
}

// The match is exact and case-sensitive: "up" is found, while "Up" or an empty text gives none.
constexpr std::optional<ReviewFilter> reviewFilterFromRawValue(std::string_view raw) {
    for (const ReviewFilter filter : allReviewFilters)
        if (reviewFilterRawValue(filter) == raw) return filter;
    return std::nullopt;
}

} // namespace lumo
