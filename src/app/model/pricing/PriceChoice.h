#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace lumo {

struct PriceSuggestion;
struct SavedPricePlan;

// The countries the owner chose on the pricing step, and what saving them stores.
struct PriceChoice {
    PriceChoice() = delete;

    // "Save 1 price for Ship", "Save 3 prices for Ship".
    static std::string saveTitle(size_t chosen);
    // An unchanged choice can't be saved twice, and nothing before a choice exists; a plan kept
    // without its current prices may be saved again to complete it.
    static bool maySave(const std::set<std::string>& chosen,
                        const std::map<std::string, std::string>* planned, const SavedPricePlan* saved);
    // Territory → suggested price point of each chosen row that has a suggestion.
    static std::map<std::string, std::string> plan(const std::vector<PriceSuggestion>& rows,
                                                   const std::set<std::string>& chosen);
    // The territories of every row whose price would move.
    static std::set<std::string> allChanges(const std::vector<PriceSuggestion>& rows);
};

} // namespace lumo
