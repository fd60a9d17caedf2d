#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumo {

// First-time downloads around an app's latest update, per country, over the same number of days
// before and after it went live.
struct ReleaseImpact {
    struct CountryImpact {
        std::string country;
        int64_t downloadsBefore = 0;
        int64_t downloadsAfter = 0;
        bool operator==(const CountryImpact&) const = default;
    };

    std::string version;
    int64_t days = 0;
    std::vector<CountryImpact> countries;
    // "yyyy-MM-dd" days left out of the before side as one-off bursts.
    std::vector<std::string> excludedDays;

    bool operator==(const ReleaseImpact&) const = default;

    int64_t downloadsBefore() const;
    int64_t downloadsAfter() const;
};

} // namespace lumo
