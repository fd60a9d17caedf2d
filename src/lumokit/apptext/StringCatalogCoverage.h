#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace lumo {

// How far one language is translated: translated, missing and needsReview add up to total.
struct StringCatalogCoverage {
    std::string language;
    int64_t translated = 0;
    int64_t missing = 0;
    int64_t needsReview = 0;
    int64_t total = 0;

    bool operator==(const StringCatalogCoverage&) const = default;

    // Whole percent translated, rounded down; 100 when there is nothing to translate.
    int64_t percent() const;

    // The field names as keys.
    nlohmann::json toJSON() const;
};

} // namespace lumo
