// The selected app's screenshot folder, and its visibility around its release: the web service's
// analysis when it is of that release, else one made here from Apple's analytics in the store.
#include "app/model/AppModel.h"
#include "app/model/ImpactModel.h"
#include "app/model/ShipModel.h"
#include "app/model/runtime/WorkerPool.h"
#include "screenshots/ScreenshotPlanner.h"
#include "store/LumoStore.h"

#include <algorithm>

namespace lumo {

// Written even when the selection changed meanwhile: the entry is keyed by the app it was read for.
QCoro::Task<> AppModel::loadScreenshotFolder() {
    if (!selectedAppID_) co_return;
    // A copy, because the selection may change while the worker reads; the entry must still go
    // under this app.
    const std::string appID = *selectedAppID_;
    LumoStore* store = store_.get();
    std::optional<std::string> folder = co_await workers_->run([store, &appID]() -> std::optional<std::string> {
        try {
            return ScreenshotPlanner::appFolder(appID, *store);
        } catch (const std::exception&) {
            // A failed lookup is stored as no folder, replacing whatever the entry held.
            return std::nullopt;
        }
    });
    ship_->putShotFolder(appID, std::move(folder));
}

// Picks the release to measure around and the time the next one went live. With releases live at
// 100, 200 and 300 and the cycle naming the one at 200, it returns that release and 300; with no
// match it returns the one at 300 and no next time.
QCoro::Task<std::optional<AppModel::VisibilityRelease>> AppModel::visibilityRelease(TrackedApp app) {
    LumoStore* store = store_.get();
    std::vector<Release> releases = co_await workers_->run([store, &app] {
        try {
            return store->releases(app.id);
        } catch (const std::exception&) {
            // A failed read looks like an app without releases, so the caller shows no visibility.
            return std::vector<Release>{};
        }
    });
    if (releases.empty()) co_return std::nullopt;
    // Ascending order makes the last entry the newest and lets the search below stop at the
    // soonest later release.
    std::stable_sort(releases.begin(), releases.end(),
                     [](const Release& a, const Release& b) { return a.liveAt < b.liveAt; });
    auto chosen = std::prev(releases.end());
    if (const std::optional<Cycle> cycle = selectedCycle(); cycle && cycle->lastRelease) {
        const auto same = std::find_if(releases.begin(), releases.end(), [&](const Release& release) {
            return release.version == cycle->lastRelease->version;
        });
        if (same != releases.end()) chosen = same;
    }
    VisibilityRelease result{*chosen, std::nullopt};
    // Strictly later, so another release with the same live time doesn't count as the next one.
    const auto later = std::find_if(releases.begin(), releases.end(),
                                    [&](const Release& release) { return release.liveAt > chosen->liveAt; });
    if (later != releases.end()) result.nextLiveAt = later->liveAt;
    co_return result;
}

// Prefers the fetched analysis and measures locally only when that is absent or of another
// version. The ticket is taken before the first await and checked after each one, so a slow load
// can't overwrite what a newer selection shows.
QCoro::Task<> AppModel::loadVisibility() {
    const TrackedApp* selected = selectedApp();
    if (!selected) {
        impact_->setVisibility(std::nullopt);
        co_return;
    }
    // Copied because the pointer may not stay valid across the awaits, when the app list can be
    // replaced.
    const TrackedApp app = *selected;
    const SelectionTicket ticket = selectionTicket();
    const std::optional<VisibilityRelease> measured = co_await visibilityRelease(app);
    if (!ticket.current()) co_return;
    if (!measured) {
        impact_->setVisibility(std::nullopt);
        co_return;
    }
    const auto fetched = impact_->vantorVisibility().find(app.id);
    if (fetched != impact_->vantorVisibility().end() &&
        fetched->second.impact.version == measured->release.version) {
        impact_->setVisibility(fetched->second.impact);
        co_return;
    }
    LumoStore* store = store_.get();
    std::optional<VisibilityImpact> local =
        co_await workers_->run([store, &app, &measured]() -> std::optional<VisibilityImpact> {
            try {
                return VisibilityImpact::measure(*store, app.id, measured->release, measured->nextLiveAt);
            } catch (const std::exception&) {
                // A failed measurement shows no visibility instead of leaving the former result
                // up.
                return std::nullopt;
            }
        });
    if (ticket.current()) impact_->setVisibility(std::move(local));
}

} // namespace lumo
