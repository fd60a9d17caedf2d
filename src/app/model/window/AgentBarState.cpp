/*
 * Derives the agent bar's state from the recorded calls, and words call times and the history
 * header. The caller passes the current time in, so results depend only on the arguments. No state
 * is returned when no call is recent enough.
 */
#include "app/model/window/AgentBarState.h"

#include "app/model/Step.h"
#include "base/Text.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace lumo {

std::optional<AgentBarState> AgentBarState::of(const std::vector<AgentActivity>& activity,
                                               const std::vector<TrackedApp>& apps,
                                               const std::optional<std::string>& selectedAppID, double now) {
    // Takes the first recent row, not the one with the greatest time, so the list must have the
    // newest call first for this to be the latest.
    const auto latest = std::find_if(activity.begin(), activity.end(),
                                     [now](const AgentActivity& row) { return now - row.at < recentSeconds; });
    if (latest == activity.end()) return std::nullopt;
    AgentBarState state;
    state.latest = *latest;
    state.age = now - latest->at;
    state.live = state.age < liveSeconds;
    state.recentCount = static_cast<int>(std::count_if(
        activity.begin(), activity.end(), [now](const AgentActivity& row) { return now - row.at < recentSeconds; }));
    // otherApp is filled only if the call names an app other than the selected one and that app is
    // still in the list; no selection or an empty one counts as different.
    if (latest->appID && (!selectedAppID || selectedAppID->empty() || *selectedAppID != *latest->appID)) {
        const auto app = std::find_if(apps.begin(), apps.end(),
                                      [&](const TrackedApp& candidate) { return candidate.id == *latest->appID; });
        if (app != apps.end()) state.otherApp = *app;
    }
    if (const auto step = Steps::named(latest->step)) state.stepTitle = std::string(Steps::title(*step));
    return state;
}

std::string AgentBarState::timeText(double now, bool compact) const {
    const std::string ago = timeAgoText(latest.at, now);
    // The "2 min" below is fixed text and doesn't follow recentSeconds, so change them together.
    if (recentCount < 2 || compact) return ago;
    return std::to_string(recentCount) + " calls in 2 min · " + ago;
}

std::string timeAgoText(double date, double now) {
    // Parts of a second and of a minute are dropped: 59.9 gives "59 s ago" and 125 gives "2 min
    // ago". A time in the future or a NaN gives "0 s ago".
    const double gap = std::trunc(now - date);
    if (!(gap >= 0)) return "0 s ago";
    const auto seconds = static_cast<long long>(gap);
    if (seconds < 60) return std::to_string(seconds) + " s ago";
    return std::to_string(seconds / 60) + " min ago";
}

std::string AgentHistoryHeader::subtitle(const std::vector<AgentActivity>& activity) {
    if (activity.empty()) return "No agent has called Lumo yet.";
    // The set lists each agent once, in the order of Text::precedes, however many calls it made.
    std::set<std::string, decltype(&Text::precedes)> names(&Text::precedes);
    for (const AgentActivity& row : activity) names.insert(row.agent);
    return "Last " + std::to_string(activity.size()) + " calls · " +
           Text::joined(std::vector<std::string>(names.begin(), names.end()), ", ");
}

int AgentHistoryHeader::failures(const std::vector<AgentActivity>& activity) {
    return static_cast<int>(
        std::count_if(activity.begin(), activity.end(), [](const AgentActivity& row) { return !row.ok; }));
}

} // namespace lumo
