#pragma once

#include "impact/VisibilityImpact.h"

namespace lumo::testing {

// A release measured over two days before, its live day and one day after, with impressions from
// search and from elsewhere only: the smallest analysis whose chart has every kind of bar.
inline VisibilityImpact searchAndOtherDays() {
    VisibilityImpact analysis;
    analysis.version = "2.4";
    analysis.liveDate = "2025-03-03";
    analysis.beforeDays = {"2025-03-01", "2025-03-02"};
    analysis.afterDays = {"2025-03-04"};
    using Kind = VisibilityImpact::DayTotals::Kind;
    analysis.daily = {{"2025-03-01", 100, 30, 0, 0, 0, Kind::before},
                      {"2025-03-02", 120, 40, 0, 0, 0, Kind::before},
                      {"2025-03-03", 90, 20, 0, 0, 0, Kind::live},
                      {"2025-03-04", 150, 60, 0, 0, 0, Kind::after}};
    return analysis;
}

} // namespace lumo::testing
