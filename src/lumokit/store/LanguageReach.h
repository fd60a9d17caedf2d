#pragma once

#include "store/Storefront.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lumo {

// In which storefronts an app's listing shows in the storefront's own language (native), in one of
// its further languages (secondary), or only through a fallback, and which missing default locales
// would add native reach in the most storefronts.
struct LanguageReach {
    enum class Level { native, secondary, fallback };

    // A default locale the app lacks, with every storefront that shows it by default (by name).
    struct Gap {
        std::string locale;
        std::vector<Storefront> countries;

        bool operator==(const Gap&) const = default;
    };

    std::map<std::string, Level> levels; // by storefront region; a later storefront of a region wins
    std::vector<Gap> gaps;               // most storefronts first, then by locale

    // Locale codes match exactly (case-sensitive). Callers pass Catalog::storefronts().
    LanguageReach(const std::vector<std::string>& locales, const std::vector<Storefront>& storefronts);

    // How many regions have the level.
    int64_t count(Level level) const;
};

} // namespace lumo
