/*
 * Derives from the chosen territories the save button's title, whether saving is allowed, and the
 * territory-to-price-point map to store, keeping no state of its own.
 */
#include "app/model/pricing/PriceChoice.h"

#include "app/model/pricing/PriceRows.h"
#include "pricing/PriceSuggestion.h"
#include "pricing/SavedPricePlan.h"

namespace lumo {

std::string PriceChoice::saveTitle(size_t chosen) {
    return "Save " + std::to_string(chosen) + " price" + (chosen == 1 ? "" : "s") + " for Ship";
}

bool PriceChoice::maySave(const std::set<std::string>& chosen,
                          const std::map<std::string, std::string>* planned, const SavedPricePlan* saved) {
    std::set<std::string> plannedTerritories;
    if (planned)
        for (const auto& [territory, point] : *planned)
            plannedTerritories.insert(territory);
    // Compares territories only; the price points in `planned` play no part. A null `planned`
    // leaves the set empty, so choosing nothing with no plan counts as unchanged.
    const bool unchanged = chosen == plannedTerritories;
    // A null `saved` counts as complete, so an unchanged choice passes only for a stored plan
    // whose `current` is empty.
    const bool complete = !saved || !saved->current.empty();
    return !(unchanged && complete);
}

std::map<std::string, std::string> PriceChoice::plan(const std::vector<PriceSuggestion>& rows,
                                                     const std::set<std::string>& chosen) {
    std::map<std::string, std::string> plan;
    // A chosen territory without a suggestion drops out here, so the plan can hold fewer entries
    // than `chosen`.
    for (const auto& row : rows)
        if (row.suggested && chosen.contains(row.territory)) plan[row.territory] = row.suggested->id;
    return plan;
}

std::set<std::string> PriceChoice::allChanges(const std::vector<PriceSuggestion>& rows) {
    std::set<std::string> territories;
    for (const auto& row : rows)
        if (PriceRows::isChangeRow(row)) territories.insert(row.territory);
    return territories;
}

} // namespace lumo
