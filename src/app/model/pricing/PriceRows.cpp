/*
 * Formats the cells of the pricing table and orders its rows. `sorted` is the full path: it puts
 * the rows in country order, then hands them to the `TableSort` with `sortValue` as the callback
 * that reads a column. An empty optional runs through the code as the mark of a missing figure,
 * shown as a dash in text and passed on as no value when sorting.
 */
#include "app/model/pricing/PriceRows.h"

#include "app/model/MoneyText.h"
#include "app/model/PlaceNames.h"
#include "pricing/PriceSuggestion.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lumo {

namespace {

std::optional<SortValue> tierValue(const std::optional<PricePoint>& point) {
    if (!point) return std::nullopt;
    const auto tier = point->tier();
    if (!tier) return std::nullopt;
    double value = 0;
    // Parsed as a number so that tier 10 ranks above tier 9, which comparing text would reverse.
    // The whole text must be consumed: "12x" stops early and gives no value.
    const auto [end, error] = std::from_chars(tier->data(), tier->data() + tier->size(), value);
    if (error != std::errc() || end != tier->data() + tier->size()) return std::nullopt;
    return SortValue::number(value);
}

} // namespace

bool PriceRows::isChangeRow(const PriceSuggestion& row) {
    const auto change = row.change();
    return change && *change != 0;
}

std::string PriceRows::changeText(std::optional<double> change) {
    if (!change) return "—";
    if (*change == 0) return "Keep";
    // The arrow carries the sign, so the percentage comes from the magnitude: -0.204 becomes 20.4,
    // rounds to 20 and reads "▼ 20%".
    const auto percent = static_cast<int64_t>(std::round(std::abs(*change) * 100));
    return std::string(*change < 0 ? "▼ " : "▲ ") + std::to_string(percent) + "%";
}

bool PriceRows::isQuietChange(std::optional<double> change) {
    // Both directions count, so -0.02 is quiet and 0.05 is not.
    return !change || std::abs(*change) <= 0.03;
}

std::string PriceRows::money(std::optional<double> amount, const std::string& currency) {
    return amount ? MoneyText::amount(*amount, currency.empty() ? "USD" : currency) : "—";
}

std::string PriceRows::levelText(std::optional<double> level) {
    if (!level) return "—";
    return std::to_string(static_cast<int64_t>(std::round(*level * 100))) + "%";
}

std::optional<SortValue> PriceRows::sortValue(const PriceSuggestion& row, const std::string& key) {
    if (key == "country") return SortValue::text(PlaceNames::countryName(row.territory));
    if (key == "level") return row.level ? std::optional(SortValue::number(*row.level)) : std::nullopt;
    if (key == "now") return tierValue(row.current ? std::optional(row.current->point) : std::nullopt);
    if (key == "suggested") return tierValue(row.suggested);
    // Reached by any key not named above. The sign is dropped, so -0.4 and 0.4 give the same
    // value.
    const auto change = row.change();
    return change ? std::optional(SortValue::number(std::abs(*change))) : std::nullopt;
}

std::vector<PriceSuggestion> PriceRows::countryOrder(std::vector<PriceSuggestion> rows) {
    std::vector<std::pair<std::string, PriceSuggestion>> named;
    named.reserve(rows.size());
    // Looks each name up once instead of in every comparison. Naming the row in both arguments
    // works because `std::move` is only a cast; its contents move when the pair is built, after
    // the name has been found.
    for (auto& row : rows)
        named.emplace_back(PlaceNames::countryName(row.territory), std::move(row));
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first, a.second.territory) < std::tie(b.first, b.second.territory);
    });
    // The elements have been moved from, so they are cleared before the vector is refilled in
    // order.
    rows.clear();
    for (auto& [name, row] : named)
        rows.push_back(std::move(row));
    return rows;
}

std::vector<PriceSuggestion> PriceRows::sorted(std::vector<PriceSuggestion> rows, const TableSort& sort) {
    return sort.sorted(countryOrder(std::move(rows)), &PriceRows::sortValue);
}

} // namespace lumo
