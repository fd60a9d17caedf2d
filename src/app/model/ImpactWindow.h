#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace lumo {

// The days one release is measured over from the stored daily sales: the after window from the live
// day to the newest report (or the day before the next release), against up to 28 days before.
struct ImpactWindow {
    static constexpr int64_t longestBefore = 28;
    // Rows are read this far on each side of the live moment (29 days).
    static constexpr double readHalfWidth = 2'505'600;

    std::string liveDay;
    std::string lastDay;
    int64_t beforeDays = 0;
    std::string firstRowDay;
    std::string lastRowDay;

    bool operator==(const ImpactWindow&) const = default;

    // None when the fetched reports do not reach from the day before the release to its live day, or
    // when a neighbouring release went live on the same UTC day. Only the oldest and newest fetched
    // days are looked at.
    static std::optional<ImpactWindow> of(double liveAt, const std::set<std::string>& fetched,
                                          std::optional<double> nextLiveAt,
                                          std::optional<double> previousLiveAt);
};

} // namespace lumo
