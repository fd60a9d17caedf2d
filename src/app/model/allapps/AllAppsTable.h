#pragma once

#include "app/model/allapps/AllAppsRow.h"
#include "app/model/AppStats.h"
#include "app/model/AppsFilter.h"
#include "app/model/Stat.h"
#include "app/model/TableSort.h"
#include "pricing/ReleaseImpact.h"
#include "store/Cycle.h"
#include "store/LumoWork.h"
#include "store/TrackedApp.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// What the all-apps view shows, worked out from the model's lists on each redraw.
struct AllAppsTable {
    static constexpr const char* tableID = "all-apps";
    static TableSort defaultSort() { return {"needs", true}; }

    std::vector<TrackedApp> apps;
    std::map<std::string, Cycle> cycles;
    std::map<std::string, LumoWork> lumoWork;
    std::map<std::string, AppStats> appStats;
    std::map<std::string, int64_t> appScores;
    std::map<std::string, ReleaseImpact> appImpacts;
    std::optional<AppsFilter> appsFilter;

    bool operator==(const AllAppsTable&) const = default;

    const Cycle* cycleOf(const std::string& appID) const;
    bool workedOn(const std::string& appID) const;
    int workedOnCount() const;
    AppsFilter effectiveFilter() const;
    std::vector<TrackedApp> filteredApps() const;
    bool waitsForOwner(const std::string& appID) const;
    std::vector<TrackedApp> waitingApps() const;
    bool showsRankColumns() const;
    std::string summaryLine() const;
    std::vector<Stat> summaryStats() const;
    // The segment labels, in the picker's order (workedOn, notYet, all).
    std::vector<std::string> filterLabels() const;
    // Shown when the sorted rows are empty.
    std::string emptyMessage() const;

    static int needsRank(const Cycle* cycle);
    std::vector<TrackedApp> needsOrder(std::vector<TrackedApp> apps) const;
    std::optional<SortValue> sortValue(const TrackedApp& app, const std::string& key) const;
    std::vector<TrackedApp> sortedApps(const TableSort& sort) const;
    // `rankColumns` is showsRankColumns(), worked out once for all rows.
    AllAppsRow row(const TrackedApp& app, const AllAppsWidths& widths, bool rankColumns) const;

    // The "Open App Store Connect" address of an app, or none.
    static std::optional<std::string> connectURL(const TrackedApp& app);

    static const char* filterInfo();
    static const char* listingScoreText();
    static const char* downloadsText();
    static const char* top10Text();
};

} // namespace lumo
