/*
 * Works out which country rows the review grid shows and how they are counted, grouped and
 * labelled. `of` makes one pass over the rows to count trends and apply the filter, then picks the
 * detail row and the regions from the rows that passed. `metricTrend` supplies the trend for both
 * the counts and the up and down filters, so those always agree. The results are indexes, valid
 * only for the same rows in the same order.
 */
#include "app/model/review/ReviewGrid.h"

#include "base/Text.h"

namespace lumo {
namespace {

// Up and down depend on the metric, but unchanged asks whether the update changed the country, so
// it gives the same rows for every metric. A row without a comparison passes neither up nor down.
bool passes(const CountryReview& row, ReviewMetric metric, ReviewFilter filter) {
    switch (filter) {
    case ReviewFilter::all:
        return true;
    case ReviewFilter::up:
        return ReviewGrid::metricTrend(row, metric) == CountryReview::Trend::up;
    case ReviewFilter::down:
        return ReviewGrid::metricTrend(row, metric) == CountryReview::Trend::down;
    case ReviewFilter::unchanged:
        return row.changed == false;
    }
    return false;
}

std::optional<CountryReview::Trend> changeTrend(const std::optional<CountryReview::Change>& change) {
    if (!change) return std::nullopt;
    return change->trend;
}

} // namespace

std::optional<CountryReview::Trend> ReviewGrid::metricTrend(const CountryReview& row, ReviewMetric metric) {
    switch (metric) {
    case ReviewMetric::seen:
        return changeTrend(row.seen);
    case ReviewMetric::opened:
        return changeTrend(row.opened);
    case ReviewMetric::downloads:
        return changeTrend(row.downloads);
    case ReviewMetric::ranks:
        return row.rankTrend();
    }
    return std::nullopt;
}

ReviewGrid ReviewGrid::of(const std::vector<CountryReview>& rows, ReviewMetric metric, ReviewFilter filter,
                          const std::optional<std::string>& selected) {
    ReviewGrid grid;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto trend = metricTrend(rows[i], metric);
        // An empty trend equals none of the three values, so it falls through to
        // `withoutComparison` and the four counts add up to the number of rows.
        if (trend == CountryReview::Trend::up)
            ++grid.counts.better;
        else if (trend == CountryReview::Trend::down)
            ++grid.counts.worse;
        else if (trend == CountryReview::Trend::same)
            ++grid.counts.same;
        else
            ++grid.counts.withoutComparison;
        if (passes(rows[i], metric, filter)) grid.shown.push_back(i);
    }
    // Only shown rows are searched. If the filter hides the selected country, or nothing is
    // selected, the first shown row is taken, and with nothing shown `detail` stays empty.
    for (const std::size_t i : grid.shown)
        if (selected && rows[i].code == *selected) {
            grid.detail = i;
            break;
        }
    if (!grid.detail && !grid.shown.empty()) grid.detail = grid.shown.front();
    // Sections follow `regionOrder`, and rows keep their order inside each one. A row is placed
    // only if its region's name is in that list.
    for (const std::string& name : CountryReview::regionOrder()) {
        Region region{name, {}};
        for (const std::size_t i : grid.shown)
            if (CountryReview::region(rows[i].code) == name) region.rows.push_back(i);
        if (!region.rows.empty()) grid.regions.push_back(std::move(region));
    }
    return grid;
}

std::string ReviewGrid::summarySentence(std::size_t rowCount, const Counts& counts, ReviewMetric metric) {
    if (rowCount == 0) return "No country numbers yet.";
    std::string sentence = std::to_string(counts.better) + " better · " + std::to_string(counts.worse) +
                           " worse · " + std::to_string(counts.same) + " about the same by " +
                           Text::lowercased(reviewMetricLabel(metric)) + ".";
    if (counts.withoutComparison > 0)
        sentence += " " + std::to_string(counts.withoutComparison) + " without a comparison.";
    return sentence;
}

std::array<std::string, 4> ReviewGrid::filterLabels(std::size_t rowCount, const Counts& counts) {
    // The last label has no number because `same` counts flat trends, which isn't the same as
    // countries the update left alone.
    return {"All " + std::to_string(rowCount), "Better · " + std::to_string(counts.better),
            "Worse · " + std::to_string(counts.worse), "Not changed"};
}

std::array<std::string, 4> ReviewGrid::legendTexts(ReviewMetric metric) {
    const bool ranks = metric == ReviewMetric::ranks;
    return {ranks ? "More keywords up than down" : "Up", ranks ? "More down than up" : "Down",
            "About the same or too few", "Not changed by this update"};
}

} // namespace lumo
