#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace lumo {

// The value a row shows in a sortable column: a number or a text. A row with nothing to show has
// no value at all (an empty optional), which is neither.
struct SortValue {
    std::variant<double, std::string> value;

    static SortValue number(double n) { return {n}; }
    static SortValue text(std::string t) { return {std::move(t)}; }
    bool isNumber() const { return value.index() == 0; }
    double asNumber() const { return std::get<0>(value); }
    const std::string& asText() const { return std::get<1>(value); }

    // Numbers by value (NaN equals nothing), texts when canonically equivalent.
    bool operator==(const SortValue& other) const;
    // Every number before every text; texts in the localized standard order.
    bool operator<(const SortValue& other) const;
};

// The sort of one table: the key of its column and the direction. Rows without a value go last in
// both directions and equal values keep their input order, so the order is a strict weak ordering
// even with NaN (which counts as no value).
struct TableSort {
    std::string key;
    bool ascending = true;

    bool operator==(const TableSort&) const = default;

    // The rows in this sort's order. `value(row, key)` gives an optional SortValue and is called
    // exactly once per row.
    template <typename Row, typename Value>
    std::vector<Row> sorted(const std::vector<Row>& rows, Value value) const {
        std::vector<std::pair<std::size_t, std::optional<SortValue>>> keyed;
        keyed.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) keyed.emplace_back(i, value(rows[i], key));
        std::stable_sort(keyed.begin(), keyed.end(),
                         [this](const auto& a, const auto& b) { return goesBefore(a.second, b.second); });
        std::vector<Row> result;
        result.reserve(rows.size());
        for (const auto& [index, ignored] : keyed) result.push_back(rows[index]);
        return result;
    }

    // The comparison of the sort; ties (equal or both absent) are left to the stable sort.
    bool goesBefore(const std::optional<SortValue>& a, const std::optional<SortValue>& b) const;

    // The sort after a click on a column's header: the active column flips its direction; another
    // column becomes active, descending when numeric, ascending otherwise.
    TableSort clicked(const std::string& columnKey, bool numeric) const;

    // The last sort of each table while the program runs, by table id ("all-apps", "board", ...).
    static std::map<std::string, TableSort>& remembered();
    // The remembered sort of the table, else its default.
    static TableSort initial(const std::string& tableID, const TableSort& fallback);
    static void remember(const std::string& tableID, const TableSort& sort);
};

} // namespace lumo
