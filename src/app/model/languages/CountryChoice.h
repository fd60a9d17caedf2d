#pragma once

#include "store/Storefront.h"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace lumo {

// The app's countries as the presets and the country picker show and change them.
struct CountryChoice {
    CountryChoice() = delete;

    // A preset is on when the app's countries are exactly its group, whatever the order.
    static bool presetOn(const std::vector<std::string>& countries, const std::vector<std::string>& group);

    // One country the picker lists.
    struct PickerRow {
        std::string country;
        std::string name;
        std::string languages; // "German + 2 more"
        std::string tooltip;   // "Reads only German" / "Also reads French, Italian"

        bool operator==(const PickerRow&) const = default;
    };
    // Every searchable storefront in catalog order, named once when the picker opens.
    static std::vector<PickerRow> pickerRows(const std::vector<Storefront>& storefronts);
    // The rows whose name contains the query, ignoring case; every row for an empty query.
    static std::vector<std::size_t> matching(const std::vector<PickerRow>& rows, const std::string& query);
    // The chosen codes in catalog order; codes no storefront carries are dropped.
    static std::vector<std::string> inCatalogOrder(const std::vector<Storefront>& storefronts,
                                                   const std::set<std::string>& chosen);
};

} // namespace lumo
