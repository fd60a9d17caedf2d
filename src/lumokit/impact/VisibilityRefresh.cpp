#include "impact/VisibilityRefresh.h"

#include "asc/AppStoreConnect.h"
#include "base/NumberText.h"
#include "store/LumoStore.h"

#include <algorithm>

namespace lumo {

namespace {

std::string checkedAtKey(const std::string& app) {
    return "visibilityCheckedAt." + app;
}

VisibilityStatus storedStatus(LumoStore& store, const std::string& app) {
    const auto through = store.visibilityReportedThrough(app);
    const auto engagement = through.find(VisibilityReport::engagement);
    return engagement == through.end() ? VisibilityStatus::waitingForFirstFiles()
                                       : VisibilityStatus::ready(engagement->second);
}

// Whether the last complete walk is recent enough to answer from the store. A time in the future is
// no proof of a recent walk (a clock set back, or a value from elsewhere), so it counts as stale.
bool walkedRecently(LumoStore& store, const std::string& app, double now) {
    const auto stored = store.setting(checkedAtKey(app));
    const auto checkedAt = stored ? NumberText::parseDecimal(*stored) : std::nullopt;
    return checkedAt && *checkedAt <= now && now - *checkedAt < VisibilityRefresh::interval;
}

} // namespace

std::optional<std::string> VisibilityRefresh::Result::note() const {
    if (shortLines <= 0) return std::nullopt;
    return "Left out " + NumberText::integer(shortLines) + (shortLines == 1 ? " line" : " lines") +
           " of Apple's analytics files with too few fields.";
}

VisibilityRefresh::Result VisibilityRefresh::refresh(LumoStore& store, AppStoreConnect& asc,
                                                     const std::string& app, const std::string& ascID,
                                                     bool force, double now) {
    if (!force && walkedRecently(store, app, now)) {
        const VisibilityStatus status = storedStatus(store, app);
        if (status.kind == VisibilityStatus::Kind::ready) return {status};
    }
    const auto requests = asc.analyticsReportRequests(ascID);
    const auto active =
        std::find_if(requests.begin(), requests.end(),
                     [](const AnalyticsReportRequest& request) { return request.isActive(); });
    if (active == requests.end()) {
        const bool ongoing =
            std::any_of(requests.begin(), requests.end(), [](const AnalyticsReportRequest& request) {
                return request.accessType == "ONGOING";
            });
        return {ongoing ? VisibilityStatus::stopped() : VisibilityStatus::notStarted()};
    }

    Result result;
    const auto known = store.visibilityInstanceIDs(app);
    for (const VisibilityReport report : allVisibilityReports) {
        const auto reportID = asc.analyticsReportID(active->id, report);
        if (!reportID) continue;
        for (const AnalyticsInstance& instance : asc.analyticsInstances(*reportID)) {
            if (known.count(instance.id)) continue;
            const std::string text = asc.analyticsInstanceText(instance.id);
            VisibilityRow::Parsed parsed;
            if (!text.empty()) parsed = VisibilityRow::parse(text, report);
            store.saveVisibilityFile(parsed.rows, app, report, instance.id, instance.processingDate, now);
            result.shortLines += parsed.shortLines;
        }
    }
    store.setSetting(checkedAtKey(app), NumberText::time(now));
    result.status = storedStatus(store, app);
    return result;
}

} // namespace lumo
