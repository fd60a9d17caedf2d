#pragma once

#include "store/KeywordStatus.h"

#include <cstdint>
#include <vector>

namespace lumo {

// One app's keyword counts for the sidebar and the all-apps table, over its checked keywords.
struct AppStats {
    int64_t tracked = 0; // with a latest check
    int64_t top10 = 0;   // latest rank 10 or better
    int64_t up = 0;      // climbed or entered the results
    int64_t down = 0;    // fell or dropped out

    bool operator==(const AppStats&) const = default;

    // Statuses without a latest check count in nothing.
    static AppStats of(const std::vector<KeywordStatus>& statuses);
};

} // namespace lumo
