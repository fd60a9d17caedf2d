#pragma once

#include "store/Storefront.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// Finds the storefront a country code names (by country, else by region).
using StorefrontLookup = std::function<std::optional<Storefront>(std::string_view code)>;

// The searchable storefronts, in list order; with a (lower-cased) query only those whose name or
// default locale contains it, or whose country is it.
std::vector<Storefront> matchingStorefronts(const std::vector<Storefront>& storefronts,
                                            const std::optional<std::string>& query);

// "de · Germany · default language de-DE (also en-GB)". Only for a storefront with a country.
std::string storefrontLine(const Storefront& storefront);

// The codes, as given and in order (repeats kept), that name no searchable storefront.
std::vector<std::string> unsearchableCountries(const std::vector<std::string>& codes,
                                               const StorefrontLookup& lookup);
std::vector<std::string> unsearchableCountries(const std::vector<std::string>& codes);

// The refusal of a country list that names any code that cannot be tracked; nothing otherwise.
void requireSearchableCountries(const std::vector<std::string>& codes);

// Every code lower-cased, in order, each once.
std::vector<std::string> uniqueLowercasedCodes(const std::vector<std::string>& codes);

} // namespace lumo
