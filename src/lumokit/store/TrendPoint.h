#pragma once

#include <cstdint>

namespace lumo {

// One local day of an app's keyword ranks: how many of its checked keywords stood in the top ten.
struct TrendPoint {
    double day = 0; // the start of the local day, seconds since 1970
    int64_t top10 = 0;
    int64_t checked = 0;
    bool operator==(const TrendPoint&) const = default;
};

} // namespace lumo
