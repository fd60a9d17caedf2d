/*
 * Orders table rows by optional values and keeps each table's last sort in a map shared by the
 * whole program. goesBefore drives the stable sort in the header, and a click yields a new
 * TableSort that lasts only once remember stores it.
 */
#include "app/model/TableSort.h"

#include "base/Text.h"

#include <cmath>

namespace lumo {

namespace {

// NaN is no value: it would otherwise break the ordering's transitivity.
bool tableSortHasValue(const std::optional<SortValue>& value) {
    return value && !(value->isNumber() && std::isnan(value->asNumber()));
}

} // namespace

bool SortValue::operator==(const SortValue& other) const {
    if (isNumber() != other.isNumber()) return false;
    if (isNumber()) return asNumber() == other.asNumber();
    return Text::compare(asText(), other.asText()) == 0;
}

bool SortValue::operator<(const SortValue& other) const {
    if (isNumber() != other.isNumber()) return isNumber();
    if (isNumber()) return asNumber() < other.asNumber();
    return Text::localizedStandardCompare(asText(), other.asText()) < 0;
}

bool TableSort::goesBefore(const std::optional<SortValue>& a, const std::optional<SortValue>& b) const {
    const bool hasA = tableSortHasValue(a);
    const bool hasB = tableSortHasValue(b);
    // Also covers both being absent, which must count as a tie. Direction isn't consulted until
    // both values exist, which keeps empty rows last either way.
    if (!hasA) return false;
    if (!hasB) return true;
    // In a mixed column, ascending puts the number first and descending the text.
    if (a->isNumber() != b->isNumber()) return a->isNumber() == ascending;
    if (a->isNumber())
        return ascending ? a->asNumber() < b->asNumber() : a->asNumber() > b->asNumber();
    const auto order = Text::localizedStandardCompare(a->asText(), b->asText());
    // Swapping the test, not negating it, keeps equal texts a tie in both directions.
    return ascending ? order < 0 : order > 0;
}

TableSort TableSort::clicked(const std::string& columnKey, bool numeric) const {
    if (columnKey == key) return {key, !ascending};
    return {columnKey, !numeric};
}

// Hands out the map itself, built on first use and not guarded by a lock.
std::map<std::string, TableSort>& TableSort::remembered() {
    static std::map<std::string, TableSort> sorts;
    return sorts;
}

TableSort TableSort::initial(const std::string& tableID, const TableSort& fallback) {
    const auto found = remembered().find(tableID);
    return found == remembered().end() ? fallback : found->second;
}

void TableSort::remember(const std::string& tableID, const TableSort& sort) {
    remembered()[tableID] = sort;
}

} // namespace lumo
