#pragma once

#include "asc/ASCListing.h"
#include "store/Proposal.h"
#include "store/Storefront.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumo {

// How far the app's listing languages reach across the App Store, and which to add next.
struct ReachTexts {
    // The locales App Store Connect lists now; none before the listing is read.
    static std::set<std::string> liveLocales(const std::optional<ASCListing>& listing);

    // One language worth adding, with the countries that read it first.
    struct GapRow {
        std::string language;
        std::string countText;
        std::string countries;
        bool operator==(const GapRow&) const = default;
    };

    // Set while the live listing is being read or wasn't read: nothing is counted then, since a
    // language not read is not a language missing.
    std::string unreadText;
    std::string liveText;   // "3 languages live"
    std::string withDrafts; // empty unless drafts add a language
    int64_t native = 0;     // of the live reach
    int64_t secondary = 0;
    int64_t fallback = 0;
    int64_t total = 0; // storefronts in the catalog
    std::string nativeText;
    std::string secondaryText;
    std::string fallbackText;
    std::vector<GapRow> gaps; // of the reach with drafts

    static constexpr std::size_t gapsShown = 6;

    static ReachTexts make(const std::optional<ASCListing>& listing, bool listingLoading,
                           const std::vector<Proposal>& proposals, const std::string& primaryLocale,
                           const std::vector<Storefront>& storefronts);
    // "Show all 7", or empty when every gap fits.
    std::string showAllText() const;
};

} // namespace lumo
