#pragma once

#include "app/model/BoardRow.h"
#include "app/model/TableSort.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// Which rows the keyword board shows beside the rows that rank in its countries.
struct BoardFilters {
    bool showOthers = false;  // rows tracked only in countries that are not columns
    bool showAllRows = false; // lift the row limit
    bool showNowhere = false; // append the rows that rank nowhere

    bool operator==(const BoardFilters&) const = default;
};

// A toggle under the board; `on` is the state of the flag it flips.
struct BoardFooter {
    enum class Kind { rowLimit, nowhere, others };
    Kind kind;
    bool on = false;
    std::string label;
    std::string tooltip;

    bool operator==(const BoardFooter&) const = default;
};

// The board's rows for one model board, one set of countries, one sort and one set of filters.
// Rows are indices into the model's board so that thousands of statuses are not copied.
struct KeywordBoard {
    static constexpr std::size_t limitThreshold = 50; // lists longer than this are cut
    static constexpr std::size_t limitKept = 40;

    std::size_t hiddenCount = 0; // rows with no square in any column
    std::vector<std::size_t> nowhere;
    std::vector<std::size_t> list;
    std::vector<std::size_t> shown;
    std::vector<BoardFooter> footers;

    static KeywordBoard make(const std::vector<BoardRow>& rows, const std::vector<std::string>& countries,
                             const TableSort& sort, const BoardFilters& filters);

    // The sort a board starts with when none is remembered: most searched first.
    static TableSort defaultSort() { return {"popular", true}; }
    // The first non-empty meaning of the row's keywords in country-code order; empty when none.
    static std::string meaning(const BoardRow& row);
    // Per country of `countries`: the rows with a square there.
    static std::map<std::string, std::size_t> trackedCounts(const std::vector<BoardRow>& rows,
                                                            const std::vector<std::string>& countries);
    // The home country first, then the most tracked, then by country name.
    static std::vector<std::string> columns(const std::vector<BoardRow>& rows,
                                            const std::vector<std::string>& countries,
                                            const std::string& homeCountry);
    // The tooltip of a country's column header.
    static std::string headerTooltip(const std::string& countryName, std::optional<int64_t> score,
                                     std::optional<int64_t> previousScore);
};

} // namespace lumo
