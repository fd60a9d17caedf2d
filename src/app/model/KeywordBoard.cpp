/*
 * Turns tracked searches into the keyword table: which rows appear, in what order, and the footers
 * that fold or unfold the rest. Rows are never copied; the board holds indexes into the caller's
 * vector, so it is valid only while that vector keeps its order. Rows are filtered by country,
 * sorted, split into those that rank and those that rank nowhere, joined again if asked, and then
 * cut to the row limit. Column order and header text are worked out separately from the same data.
 */
#include "app/model/KeywordBoard.h"

#include "app/model/PlaceNames.h"

#include <algorithm>
#include <optional>
#include <set>

namespace lumo {

namespace {

bool hasSquareInColumns(const BoardRow& row, const std::vector<std::string>& countries) {
    return std::ranges::any_of(countries, [&](const std::string& c) { return row.cells.contains(c); });
}

// The key is either "search", which sorts by meaning or else by the phrase itself, or a country.
// An empty answer means there is no rank to sort by: no cell, no check yet, or a check that found
// no rank.
std::optional<SortValue> boardSortValue(const BoardRow& row, const std::string& key) {
    if (key == "search") {
        std::string meaning = KeywordBoard::meaning(row);
        return SortValue::text(meaning.empty() ? row.idea : meaning);
    }
    auto cell = row.cells.find(key);
    if (cell == row.cells.end()) return std::nullopt;
    const KeywordCheck* latest = cell->second.latest();
    if (latest == nullptr || !latest->rank) return std::nullopt;
    return SortValue::number(static_cast<double>(*latest->rank));
}

std::vector<std::size_t> sortedRows(const std::vector<BoardRow>& rows, std::vector<std::size_t> base,
                                    const TableSort& sort) {
    // No values are compared here: the rows must already arrive in order of popularity, and
    // descending just reverses them.
    if (sort.key == "popular") {
        if (!sort.ascending) std::ranges::reverse(base);
        return base;
    }
    return sort.sorted(
        base, [&](std::size_t index, const std::string& key) { return boardSortValue(rows[index], key); });
}

// Checked in a column, and ranked in none of them.
bool ranksNowhere(const BoardRow& row, const std::vector<std::string>& countries) {
    bool checked = false;
    for (const std::string& country : countries) {
        auto cell = row.cells.find(country);
        if (cell == row.cells.end()) continue;
        const KeywordCheck* latest = cell->second.latest();
        if (latest == nullptr) continue;
        // One rank in any column settles it, whatever the other columns hold.
        if (latest->rank) return false;
        checked = true;
    }
    // False for a row that was never checked, so a newly added search stays in the main list and
    // isn't reported as unranked.
    return checked;
}

// Only the start of a sentence; the footer adds where the searches aren't ranked.
std::string moreSearchesNotRanked(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " more search isn't" : " more searches aren't");
}

std::vector<BoardFooter> boardFooters(const KeywordBoard& board, const BoardFilters& filters) {
    std::vector<BoardFooter> result;
    const std::size_t listSize = board.list.size();
    // Needed both when rows were cut and when a long list is fully open, since the footer is also
    // the way back. With 75 in the list and 40 shown it reads "Show all 75 searches (35 more, less
    // searched)".
    if (board.shown.size() < listSize || (listSize > KeywordBoard::limitThreshold && filters.showAllRows)) {
        result.push_back({BoardFooter::Kind::rowLimit, filters.showAllRows,
                          filters.showAllRows
                              ? "Show the 40 most-searched"
                              : "Show all " + std::to_string(listSize) + " searches (" +
                                    std::to_string(listSize - board.shown.size()) + " more, less searched)",
                          ""});
    }
    if (!board.nowhere.empty()) {
        const std::size_t n = board.nowhere.size();
        result.push_back(
            {BoardFooter::Kind::nowhere, filters.showNowhere,
             filters.showNowhere ? "Hide the " + std::to_string(n) + " searches with no rank yet"
                                 : moreSearchesNotRanked(n) + " in the top 200 in any country yet",
             "Lumo checked these and your app isn't in the first 200 results anywhere shown. They "
             "sit below the searches that rank, so those are easy to see."});
    }
    if (board.hiddenCount > 0) {
        result.push_back({BoardFooter::Kind::others, filters.showOthers,
                          filters.showOthers ? "Hide searches from other countries"
                                             : std::to_string(board.hiddenCount) +
                                                   " more searches are tracked only in countries not shown",
                          ""});
    }
    return result;
}

} // namespace

// The steps depend on their order: sorting comes before the split so both groups keep the sorted
// order, and the cut comes after the groups are joined.
KeywordBoard KeywordBoard::make(const std::vector<BoardRow>& rows, const std::vector<std::string>& countries,
                                const TableSort& sort, const BoardFilters& filters) {
    KeywordBoard board;
    std::vector<std::size_t> base;
    base.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (filters.showOthers || hasSquareInColumns(rows[i], countries)) base.push_back(i);
    }
    // Counted over all rows even when showOthers lets them in, so the footer that hides them again
    // still appears.
    board.hiddenCount = static_cast<std::size_t>(std::ranges::count_if(
        rows, [&](const BoardRow& row) { return !hasSquareInColumns(row, countries); }));

    std::vector<std::size_t> ranking;
    for (std::size_t index : sortedRows(rows, std::move(base), sort)) {
        (ranksNowhere(rows[index], countries) ? board.nowhere : ranking).push_back(index);
    }
    // When nothing ranks, hiding everything would leave an empty board.
    if (ranking.empty()) std::swap(ranking, board.nowhere);
    board.list = std::move(ranking);
    // If the groups were swapped above, `nowhere` is empty by now and no row is added twice.
    if (filters.showNowhere) board.list.insert(board.list.end(), board.nowhere.begin(), board.nowhere.end());

    board.shown = board.list;
    // The limit applies to the joined list, so unranked rows at the end are the first to be cut.
    // `list` stays whole because the footer needs its full size.
    if (!filters.showAllRows && board.shown.size() > limitThreshold) board.shown.resize(limitKept);
    // Comes last because the footers are worked out from the list, the shown rows, the unranked
    // rows and the hidden count.
    board.footers = boardFooters(board, filters);
    return board;
}

// The first non-empty meaning among the row's cells serves for the whole row; an empty string
// means that none has one.
std::string KeywordBoard::meaning(const BoardRow& row) {
    for (const auto& [country, status] : row.cells) {
        if (status.keyword.meaning && !status.keyword.meaning->empty()) return *status.keyword.meaning;
    }
    return "";
}

// A country without any tracked search still gets an entry of 0, which columns relies on when it
// looks up counts with at().
std::map<std::string, std::size_t> KeywordBoard::trackedCounts(const std::vector<BoardRow>& rows,
                                                               const std::vector<std::string>& countries) {
    std::map<std::string, std::size_t> counts;
    for (const std::string& country : countries) {
        counts[country] = static_cast<std::size_t>(
            std::ranges::count_if(rows, [&](const BoardRow& row) { return row.cells.contains(country); }));
    }
    return counts;
}

std::vector<std::string> KeywordBoard::columns(const std::vector<BoardRow>& rows,
                                               const std::vector<std::string>& countries,
                                               const std::string& homeCountry) {
    const auto counts = trackedCounts(rows, countries);
    std::map<std::string, std::string> names;
    for (const std::string& country : countries)
        names[country] = PlaceNames::countryName(country);
    std::vector<std::string> result = countries;
    std::ranges::stable_sort(result, [&](const std::string& a, const std::string& b) {
        // Decides only when exactly one of the two is the home country; otherwise the larger count
        // wins, then the name. With home "us" and counts us 2, de 5, fr 5, "us" leads, and names
        // of France and Germany put "fr" before "de".
        if ((a == homeCountry) != (b == homeCountry)) return a == homeCountry;
        if (counts.at(a) != counts.at(b)) return counts.at(a) > counts.at(b);
        return names.at(a) < names.at(b);
    });
    return result;
}

std::string KeywordBoard::headerTooltip(const std::string& countryName, std::optional<int64_t> score,
                                        std::optional<int64_t> previousScore) {
    std::string lastCheck;
    // The earlier score appears only beside a current one: 72 after 65 gives "listing score 72 out
    // of 100; 65 at the last check", while a missing current score shows a dash alone.
    if (score && previousScore) lastCheck = "; " + std::to_string(*previousScore) + " at the last check";
    return countryName + ": listing score " + (score ? std::to_string(*score) : "—") + " out of 100" +
           lastCheck + ". Click to sort by rank here.";
}

} // namespace lumo
