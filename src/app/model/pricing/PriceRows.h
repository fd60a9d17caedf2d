#pragma once

#include "app/model/TableSort.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo {

struct PriceSuggestion;

// What the pricing table shows of each country's suggestion, and its orders.
struct PriceRows {
    PriceRows() = delete;

    // A change that moves the price: only such rows can be chosen.
    static bool isChangeRow(const PriceSuggestion& row);
    // "▼ 2%", "▲ 40%", "Keep" for no change, "—" for none.
    static std::string changeText(std::optional<double> change);
    // Small moves and no move read quietly.
    static bool isQuietChange(std::optional<double> change);
    // "—" for no amount; otherwise in the currency, US dollars when it names none.
    static std::string money(std::optional<double> amount, const std::string& currency);
    static std::string levelText(std::optional<double> level);
    // The value of a sortable column: "country", "level", "now" and "suggested" by price tier (so
    // currencies line up), anything else by the size of the change.
    static std::optional<SortValue> sortValue(const PriceSuggestion& row, const std::string& key);
    // By country name in code-point order, then territory code: the order equal values keep.
    static std::vector<PriceSuggestion> countryOrder(std::vector<PriceSuggestion> rows);
    // Country order, then the sort.
    static std::vector<PriceSuggestion> sorted(std::vector<PriceSuggestion> rows, const TableSort& sort);
};

} // namespace lumo
