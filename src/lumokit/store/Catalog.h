#pragma once

#include "store/ListingLocale.h"
#include "store/Storefront.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The fixed knowledge of the App Store's countries and listing languages, read once from the
// storefront catalog compiled into the library and never changed afterwards.
namespace lumo::Catalog {

// The decoded catalog. Lookups scan in file order and return the first match.
struct File {
    std::vector<ListingLocale> locales;
    std::vector<Storefront> storefronts;

    // Throws LumoError::badData naming the entry and key at fault; there is no partial catalog.
    static File fromJSON(const nlohmann::json& json);

    // The storefront whose country equals the code lower-cased, else whose region equals it upper-cased.
    std::optional<Storefront> storefront(std::string_view code) const;
    // Exact, case-sensitive match of the listing locale code.
    std::optional<ListingLocale> locale(std::string_view code) const;
    // Loose input to a real listing locale: the exact code, else a match ignoring case, else the one
    // locale of a bare language; none when a language has several locales.
    std::optional<std::string> appStoreLocale(std::string_view code) const;
};

// Decodes catalog text. Throws LumoError::badData when it is not valid JSON or any entry is wrong.
File decode(std::string_view text);

// One country preset: a title and lower-case country codes.
struct Region {
    std::string title;
    std::vector<std::string> countries;
};

// The catalog compiled into the library, loaded on first use from any thread. A catalog that does
// not decode stops the program: nothing that names a country could work without it.
const std::vector<ListingLocale>& locales();
const std::vector<Storefront>& storefronts();
std::optional<Storefront> storefront(std::string_view code);
std::optional<ListingLocale> locale(std::string_view code);
std::optional<std::string> appStoreLocale(std::string_view code);

// The built-in country presets, in the order they are offered.
const std::vector<Region>& regions();

} // namespace lumo::Catalog
