/*
 * Turns one language's counts into a whole percentage and a flat JSON object.
 */
#include "apptext/StringCatalogCoverage.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace lumo {

int64_t StringCatalogCoverage::percent() const {
    if (total == 0) return 100;
    // Rounding down keeps 100 for a finished language: 199 of 200 is 99.5 and gives 99.
    return static_cast<int64_t>(
        std::floor(static_cast<double>(translated) * 100.0 / static_cast<double>(total)));
}

nlohmann::json StringCatalogCoverage::toJSON() const {
    return {{"language", language},
            {"translated", translated},
            {"missing", missing},
            {"needsReview", needsReview},
            {"total", total}};
}

} // namespace lumo
