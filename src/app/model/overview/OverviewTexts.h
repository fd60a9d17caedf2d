#pragma once

#include "app/model/Stat.h"
#include "app/model/Tone.h"
#include "store/Cycle.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo {

struct ReleaseImpact;
struct TrackedApp;
struct VisibilityImpact;

// The overview's titles, labels and headline figures, worked out from model data.
struct OverviewTexts {
    OverviewTexts() = delete;

    struct PillText {
        std::string text;
        Tone tone = Tone::none;
        bool operator==(const PillText&) const = default;
    };

    // The page title by where the cycle stands.
    static std::string title(const std::optional<Cycle>& cycle);
    // "Checked today" (good) or "Checked Mar 5"; none before the first check. `now` decides today
    // in the user's time zone.
    static std::optional<PillText> checkedPill(const std::optional<Cycle>& cycle, double now);
    // A check needs a public store id and something to check, and none may be running.
    static bool canCheckNow(const TrackedApp& app, bool checking, bool hasStatuses);
    // The tone of the dot before the "Open App Store Connect" row, when the owner must act there.
    static std::optional<Tone> connectRowTone(const std::optional<Cycle>& cycle);

    static std::string trackedLabel(size_t countries);
    // "next week", "soon" or "on Mar 5": when the next keyword check comes.
    static std::string nextCheckWhen(const std::optional<Cycle>& cycle, double now);
    static std::string noRanksText(const std::optional<Cycle>& cycle, double now);

    static std::string emptyStateText(const TrackedApp& app);
    // What to ask an agent when no keyword is tracked yet.
    static std::string agentPrompt(const TrackedApp& app);

    // The headline tiles left of the movement tile, and right of it; each list leaves out the
    // tiles that have nothing to show.
    static Stat top10Stat(size_t inTop10, std::optional<int64_t> delta, const std::vector<double>& trend);
    static Stat trackedStat(size_t statuses, size_t countries);
    static std::optional<Stat> visibilityStat(const std::optional<VisibilityImpact>& visibility);
    static std::optional<Stat> downloadsStat(const std::optional<ReleaseImpact>& impact);
};

} // namespace lumo
