/*
 * Supports choosing an app's countries: it tells whether a preset group matches the choice, builds
 * the picker's rows from the storefronts, filters them by name and puts the chosen countries in
 * catalog order.
 */
#include "app/model/languages/CountryChoice.h"

#include "app/model/PlaceNames.h"
#include "base/Text.h"

namespace lumo {

// Comparing as sets ignores order and repeats, so "us, de, de" matches a group of "de, us". One
// country more or fewer turns the preset off.
bool CountryChoice::presetOn(const std::vector<std::string>& countries,
                             const std::vector<std::string>& group) {
    return std::set<std::string>(countries.begin(), countries.end()) ==
           std::set<std::string>(group.begin(), group.end());
}

std::vector<CountryChoice::PickerRow> CountryChoice::pickerRows(const std::vector<Storefront>& storefronts) {
    std::vector<PickerRow> rows;
    for (const Storefront& storefront : storefronts) {
        // The row below dereferences storefront.country without a test, so it relies on
        // isSearchable() letting through only storefronts that have one.
        if (!storefront.isSearchable()) continue;
        const std::string language = PlaceNames::languageName(storefront.locale);
        PickerRow row{*storefront.country, storefront.name, language, "Reads only " + language};
        // With two extra languages the row reads as the main language followed by "+ 2 more", and
        // the tooltip names those two instead of the main one.
        if (!storefront.extra.empty()) {
            row.languages += " + " + std::to_string(storefront.extra.size()) + " more";
            std::vector<std::string> names;
            for (const std::string& extra : storefront.extra)
                names.push_back(PlaceNames::languageName(extra));
            row.tooltip = "Also reads " + Text::joined(names, ", ");
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::size_t> CountryChoice::matching(const std::vector<PickerRow>& rows,
                                                 const std::string& query) {
    // Holds positions in rows, not copies, so the result is only good for the same unchanged list.
    std::vector<std::size_t> found;
    for (std::size_t index = 0; index < rows.size(); ++index)
        if (Text::localizedCaseInsensitiveContains(rows[index].name, query)) found.push_back(index);
    return found;
}

std::vector<std::string> CountryChoice::inCatalogOrder(const std::vector<Storefront>& storefronts,
                                                       const std::set<std::string>& chosen) {
    std::vector<std::string> ordered;
    std::set<std::string> taken; // an app lists each country once
    // Walking the storefronts gives the catalog's order, and a chosen code that no storefront has
    // is left out. insert() reports true only the first time, which keeps a country shared by
    // several storefronts from being added twice.
    for (const Storefront& storefront : storefronts)
        if (storefront.country && chosen.count(*storefront.country) &&
            taken.insert(*storefront.country).second)
            ordered.push_back(*storefront.country);
    return ordered;
}

} // namespace lumo
