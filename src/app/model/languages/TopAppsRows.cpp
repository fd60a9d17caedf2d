/*
 * Numbers a check's saved top apps and supplies the sort values and cell texts for their table.
 * Ranks come from the saved order, so they stay with their app however the table is sorted.
 */
#include "app/model/languages/TopAppsRows.h"

#include <cmath>

namespace lumo {

std::vector<TopAppsRow> TopAppsRow::rows(const KeywordCheck* latest) {
    std::vector<TopAppsRow> rows;
    if (latest == nullptr) return rows;
    int64_t rank = 0;
    for (const KeywordCheck::TopApp& app : latest->topApps)
        rows.push_back({++rank, app});
    return rows;
}

// None stands for a value the check didn't save, and also for an unknown column key.
std::optional<SortValue> TopAppsRow::sortValue(const TopAppsRow& row, const std::string& key) {
    if (key == "rank") return SortValue::number(static_cast<double>(row.rank));
    if (key == "app") return SortValue::text(row.app.name);
    if (key == "developer") {
        if (!row.app.seller) return std::nullopt;
        return SortValue::text(*row.app.seller);
    }
    if (key == "rating") {
        if (!row.app.rating) return std::nullopt;
        return SortValue::number(*row.app.rating);
    }
    if (key == "ratings") return SortValue::number(static_cast<double>(row.app.ratings));
    if (key == "word") return SortValue::number(row.app.usesTerm ? 1 : 0);
    return std::nullopt;
}

std::string TopAppsRow::ratingText(const std::optional<double>& rating) {
    // The finite test must come before the rounding, because lround has no defined result for NaN
    // or infinity.
    if (!rating || !std::isfinite(*rating)) return "—";
    // Rounding to whole tenths first lets the carry reach the units: 4.96 becomes 50 and prints as
    // "5.0".
    const long tenths = std::lround(*rating * 10);
    return "★ " + std::to_string(tenths / 10) + "." + std::to_string(std::labs(tenths % 10));
}

std::string TopAppsRow::shortListNote(std::size_t count) {
    if (count > 9) return "";
    return "Older checks kept only the top " + std::to_string(count) + ". The next check saves all 10.";
}

} // namespace lumo
