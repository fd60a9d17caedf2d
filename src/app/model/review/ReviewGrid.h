#pragma once

#include "app/model/review/ReviewFilter.h"
#include "app/model/review/ReviewMetric.h"
#include "app/model/Tone.h"
#include "impact/CountryReview.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// The review step's country grid for one metric, filter and selection: which rows show, in which
// region, which one the detail pane takes, and the counts and texts around them. Rows are referred
// to by their index in the screen's rows, so nothing is copied on a redraw.
struct ReviewGrid {
    struct Counts {
        std::size_t better = 0;
        std::size_t worse = 0;
        std::size_t same = 0;
        std::size_t withoutComparison = 0;

        bool operator==(const Counts&) const = default;
    };
    struct Region {
        std::string name;
        std::vector<std::size_t> rows;

        bool operator==(const Region&) const = default;
    };

    Counts counts;                     // over every row, whatever the filter
    std::vector<std::size_t> shown;    // the filtered rows, in row order
    std::vector<Region> regions;       // non-empty regions in display order
    std::optional<std::size_t> detail; // the selected shown row, else the first shown one

    static ReviewGrid of(const std::vector<CountryReview>& rows, ReviewMetric metric, ReviewFilter filter,
                         const std::optional<std::string>& selected);

    // None when the row has no comparison for the metric. Ranks count from two keywords net.
    static std::optional<CountryReview::Trend> metricTrend(const CountryReview& row, ReviewMetric metric);
    static std::string summarySentence(std::size_t rowCount, const Counts& counts, ReviewMetric metric);
    // "All 40", "Better · 12", "Worse · 3", "Not changed", in filter order.
    static std::array<std::string, 4> filterLabels(std::size_t rowCount, const Counts& counts);
    // The first two legend texts depend on the metric; the others never do.
    static std::array<std::string, 4> legendTexts(ReviewMetric metric);
};

} // namespace lumo
