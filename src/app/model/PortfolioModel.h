#pragma once

#include "app/model/AppStats.h"
#include "app/model/AppsFilter.h"
#include "app/model/ConcernModel.h"
#include "asc/ASCApp.h"
#include "pricing/ReleaseImpact.h"
#include "store/AgentActivity.h"
#include "store/Cycle.h"
#include "store/LumoWork.h"
#include "store/TrackedApp.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

namespace lumo {

class AppStoreConnect;
struct ModelContext;

// The owner's apps side by side: the tracked apps with their release cycles and figures (scores,
// checked keywords, the work done for them, 30-day downloads, the latest release's impact), the
// account's apps, the sidebar's search and the all-apps filter, and the agents' activity.
// Screens read it; the AppModel's operations write it, but for the go-live question's answers, which
// are its own operations, and the account's apps, which it reads itself.
class PortfolioModel : public ConcernModel {
    Q_OBJECT
public:
    explicit PortfolioModel(const ModelContext& context) : ctx_(context) {}

    const std::vector<TrackedApp>& apps() const { return apps_; }
    // The tracked app with the id; null for none.
    const TrackedApp* app(const std::string& appID) const;
    // The same for the selected app; null for none, the all-apps view or a product.
    const TrackedApp* selectedApp(const std::optional<std::string>& selectedAppID) const;
    // The app's release cycle; none for no app or one without a cycle.
    std::optional<Cycle> cycleOf(const std::optional<std::string>& appID) const;
    const std::map<std::string, Cycle>& cycles() const { return cycles_; }
    const std::string& sidebarQuery() const { return sidebarQuery_; }
    const std::optional<AppsFilter>& appsFilter() const { return appsFilter_; }
    const std::map<std::string, AppStats>& appStats() const { return appStats_; }
    const std::map<std::string, int64_t>& appScores() const { return appScores_; }
    const std::map<std::string, LumoWork>& lumoWork() const { return lumoWork_; }
    // First-time downloads of the last 31 UTC days, by the sales report's Apple identifier.
    const std::map<std::string, int>& downloads30() const { return downloads30_; }
    // The downloads around each app's latest release, by app id.
    const std::map<std::string, ReleaseImpact>& appImpacts() const { return appImpacts_; }
    const std::vector<ASCApp>& accountApps() const { return accountApps_; }
    const std::vector<AgentActivity>& activity() const { return activity_; }
    bool followAgents() const { return followAgents_; }
    const std::optional<int64_t>& lastActivityID() const { return lastActivityID_; }
    // The store's revision as the agent watch last saw it.
    int64_t revision() const { return revision_; }

    // Kept by the sales reading (ImpactModel), which measures them: the downloads by the sales
    // report's Apple identifier, and an app's latest impact (none removes it).
    void setDownloads30(std::map<std::string, int> value) {
        assign(downloads30_, std::move(value), ModelField::downloads30);
    }
    void putImpact(const std::string& appID, std::optional<ReleaseImpact> impact);
    // --- The go-live question (PortfolioModelGoLive.cpp) ---
    // The selected app's update went live on `day`, in seconds since 1970.
    QCoro::Task<> recordGoLive(double day);
    QCoro::Task<> snoozeQuestion();

    // --- The App Store Connect account's apps (PortfolioModelAccountApps.cpp) ---
    // Reads them with the account's client (none reads none) into `accountApps`, for the
    // workspace-only apps' details; a failed read leaves the list empty, so the next detail reads it
    // again.
    QCoro::Task<> loadAccountApps(std::shared_ptr<AppStoreConnect> asc);

    // The store changed beyond the model's own fields: `revision` rises.
    void noteStoreChanged() { setRevision(revision_ + 1); }

private:
    QCoro::Task<> saveGoLive(double day);
    friend class AppModel;
    friend class ModelStaging;

    void setApps(std::vector<TrackedApp> value) { assign(apps_, std::move(value), ModelField::apps); }
    // Sets or, for none, removes the app's entry.
    void putCycle(const std::string& appID, std::optional<Cycle> cycle);
    void putWork(const std::string& appID, std::optional<LumoWork> work);
    void putStats(const std::string& appID, AppStats stats);
    void putScore(const std::string& appID, std::optional<int64_t> score);
    void setSidebarQuery(std::string value) { assign(sidebarQuery_, std::move(value), ModelField::sidebarQuery); }
    void setAppsFilter(std::optional<AppsFilter> value) {
        assign(appsFilter_, value, ModelField::appsFilter);
    }
    void setAccountApps(std::vector<ASCApp> value) {
        assign(accountApps_, std::move(value), ModelField::accountApps);
    }
    void setActivity(std::vector<AgentActivity> value) { assign(activity_, std::move(value), ModelField::activity); }
    void setFollowAgents(bool value) { assign(followAgents_, value, ModelField::followAgents); }
    void setLastActivityID(std::optional<int64_t> value) {
        assign(lastActivityID_, value, ModelField::lastActivityID);
    }
    void setRevision(int64_t value) { assign(revision_, value, ModelField::revision); }

    const ModelContext& ctx_;
    std::vector<TrackedApp> apps_;
    std::map<std::string, Cycle> cycles_;
    std::string sidebarQuery_;
    std::optional<AppsFilter> appsFilter_;
    std::map<std::string, AppStats> appStats_;
    std::map<std::string, int64_t> appScores_;
    std::map<std::string, LumoWork> lumoWork_;
    std::map<std::string, int> downloads30_;
    std::map<std::string, ReleaseImpact> appImpacts_;
    std::vector<ASCApp> accountApps_;
    std::vector<AgentActivity> activity_;
    bool followAgents_ = false;
    std::optional<int64_t> lastActivityID_;
    int64_t revision_ = 0;
};

} // namespace lumo
