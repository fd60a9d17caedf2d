/*
 * Works out the days a release is measured over, or nothing when the reports or neighbouring
 * releases leave no day on either side. Days are compared as text, so their format must sort in
 * date order.
 */
#include "app/model/ImpactWindow.h"

#include "base/UTCDays.h"

#include <algorithm>
#include <stdexcept>

namespace lumo {

namespace {

constexpr double impactDay = 86'400;

} // namespace

std::optional<ImpactWindow> ImpactWindow::of(double liveAt, const std::set<std::string>& fetched,
                                             std::optional<double> nextLiveAt,
                                             std::optional<double> previousLiveAt) {
    if (fetched.empty()) return std::nullopt;
    try {
        ImpactWindow window;
        window.liveDay = UTCDays::format(liveAt);
        const std::string& newest = *fetched.rbegin();
        if (newest < window.liveDay) return std::nullopt;
        window.lastDay = newest;
        // If the next release is live on the 10th, this one is measured to the 9th at most.
        if (nextLiveAt) window.lastDay = std::min(window.lastDay, UTCDays::format(*nextLiveAt - impactDay));
        int64_t before = longestBefore;
        // An unknown distance becomes 0 and is refused below, like a same-day predecessor. A
        // distance of 40 days is later cut to 28.
        if (previousLiveAt)
            before = UTCDays::daysBetween(UTCDays::format(*previousLiveAt), window.liveDay).value_or(0);
        if (window.lastDay < window.liveDay || before <= 0) return std::nullopt;
        if (UTCDays::format(liveAt - impactDay) < *fetched.begin()) return std::nullopt;
        window.beforeDays = std::min(before, longestBefore);
        window.firstRowDay = UTCDays::format(liveAt - readHalfWidth);
        window.lastRowDay = UTCDays::format(liveAt + readHalfWidth);
        return window;
    } catch (const std::invalid_argument&) {
        return std::nullopt; // a moment outside the calendar measures nothing
    }
}

} // namespace lumo
