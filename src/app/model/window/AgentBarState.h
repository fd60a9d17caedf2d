#pragma once

#include "store/AgentActivity.h"
#include "store/TrackedApp.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo {

// What the agent activity bar shows at one moment: the newest call of the last two minutes.
struct AgentBarState {
    // Calls this old or older are not shown; calls younger than `liveSeconds` are live.
    static constexpr double recentSeconds = 120;
    static constexpr double liveSeconds = 10;
    // Narrower than this, the bar is compact.
    static constexpr int compactWidth = 860;

    AgentActivity latest;
    bool live = false;
    int recentCount = 0;
    // The tracked app the call concerned when that is not the app on screen.
    std::optional<TrackedApp> otherApp;
    // The title of the call's step, when its step names one.
    std::optional<std::string> stepTitle;
    double age = 0;

    // None when no call is younger than two minutes.
    static std::optional<AgentBarState> of(const std::vector<AgentActivity>& activity,
                                           const std::vector<TrackedApp>& apps,
                                           const std::optional<std::string>& selectedAppID, double now);
    // "12 s ago", or "3 calls in 2 min · 12 s ago" for two calls or more when not compact.
    std::string timeText(double now, bool compact) const;
    // Whether the dot pulses: a failed call always, a successful one while live.
    bool dotActive() const { return !latest.ok || live; }
};

// "<s> s ago" below a minute (0 for a date in the future), else "<m> min ago".
std::string timeAgoText(double date, double now);

// The header of the history popover.
struct AgentHistoryHeader {
    // "No agent has called Lumo yet." or "Last <n> calls · <names>".
    static std::string subtitle(const std::vector<AgentActivity>& activity);
    static int failures(const std::vector<AgentActivity>& activity);
};

} // namespace lumo
