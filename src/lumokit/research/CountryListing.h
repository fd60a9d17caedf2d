#pragma once

#include "store/ListingText.h"

#include <optional>
#include <string>

namespace lumo {

// The listing a country is judged by, and the texts its storefront shows.
struct CountryListing {
    bool usesFallback = false; // listings exist, but none in the storefront's default language
    std::optional<ListingText> listing;
    std::string nameText;    // names and subtitles shown, joined by single spaces
    std::string keywordText; // keyword fields shown, joined by ","

    bool operator==(const CountryListing&) const = default;
};

} // namespace lumo
