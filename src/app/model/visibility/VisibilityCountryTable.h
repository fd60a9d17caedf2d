#pragma once

#include "app/model/review/ReviewTexts.h"
#include "app/model/TableSort.h"
#include "impact/VisibilityImpact.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo {

// Every country of an analysis as the visibility card's table shows it: per-day figures before
// and after the release, the change of people who saw the app, and the sort values of its columns.
struct VisibilityCountryTable {
    VisibilityCountryTable() = delete;

    static constexpr const char* tableID = "visibility.countries";
    static constexpr int collapsedRows = 10;
    static TableSort defaultSort() { return {"seen", false}; }
    static std::string defaultSortName() { return "Seen after the update, most first"; }

    // One side is "—" when the country reported nothing on it.
    struct BeforeAfter {
        std::string before;
        std::string after;

        bool operator==(const BeforeAfter&) const = default;
    };

    struct Row {
        CountryVisibility country;
        std::string name;
        BeforeAfter seen;
        BeforeAfter views;
        BeforeAfter downloads;
        // "—" without tone when the country's discovery numbers are not comparable.
        ReviewTexts::ChangeLabel change;
    };

    static Row row(const CountryVisibility& country);
    // In the analysis's order, the order equal sort values keep.
    static std::vector<Row> rows(const VisibilityImpact& analysis);
    // "country", "seen", "seenChange", "views" or "downloads"; a rise from nothing sorts as the
    // greatest rise, nothing before and after as no value.
    static std::optional<SortValue> sortValue(const Row& row, const std::string& key);
    // "<n> with numbers · per day, before → after".
    static std::string countNote(size_t countries);
    // "All <n> countries" or "Show fewer"; none with ten rows or fewer.
    static std::optional<std::string> showAllLabel(size_t rows, bool showAll);
};

} // namespace lumo
