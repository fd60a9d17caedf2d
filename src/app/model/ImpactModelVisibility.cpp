// The selected app's visibility around its release: the web service's
// analysis when it is of that release, else one made here from Apple's analytics in the store.
#include "app/model/ImpactModel.h"
#include "app/model/ModelContext.h"
#include "app/model/PortfolioModel.h"
#include "app/model/runtime/ReadOrEmpty.h"
#include "app/model/runtime/WorkerPool.h"
#include "store/LumoStore.h"

#include <algorithm>

namespace lumo {

// Picks the release to measure and when the next one went live. With releases live at 100, 200 and
// 300 and the cycle naming the second, the answer is that one with nextLiveAt 300. The cycle is
// read for the current selection, not for `app`, so callers check their ticket before using the
// answer.
QCoro::Task<std::optional<ImpactModel::VisibilityRelease>> ImpactModel::visibilityRelease(TrackedApp app) {
    LumoStore* store = &ctx_.store;
    // Releases that can't be read count as none, which ends in no answer.
    std::vector<Release> releases = co_await readOrEmpty<std::vector<Release>>(
        ctx_.workers, [store, &app] { return store->releases(app.id); });
    if (releases.empty()) co_return std::nullopt;
    // Stable, so releases live at the same moment keep the store's order and the last of them is
    // the default choice.
    std::stable_sort(releases.begin(), releases.end(),
                     [](const Release& a, const Release& b) { return a.liveAt < b.liveAt; });
    auto chosen = std::prev(releases.end());
    if (const std::optional<Cycle> cycle = portfolio_.cycleOf(ctx_.selectedAppID);
        cycle && cycle->lastRelease) {
        const auto same = std::find_if(releases.begin(), releases.end(), [&](const Release& release) {
            return release.version == cycle->lastRelease->version;
        });
        if (same != releases.end()) chosen = same;
    }
    VisibilityRelease result{*chosen, std::nullopt};
    // Strictly later: a release live at the same moment is not the next one. Nothing is set when
    // the chosen release is the newest.
    const auto later = std::find_if(releases.begin(), releases.end(),
                                    [&](const Release& release) { return release.liveAt > chosen->liveAt; });
    if (later != releases.end()) result.nextLiveAt = later->liveAt;
    co_return result;
}

QCoro::Task<> ImpactModel::loadVisibility() {
    const TrackedApp* selected = portfolio_.selectedApp(ctx_.selectedAppID);
    if (!selected) {
        setVisibility(std::nullopt);
        co_return;
    }
    const TrackedApp app = *selected;
    const SelectionTicket ticket = ctx_.selectionTicket();
    const std::optional<VisibilityRelease> measured = co_await visibilityRelease(app);
    if (!ticket.current()) co_return;
    if (!measured) {
        setVisibility(std::nullopt);
        co_return;
    }
    const auto fetched = vantorVisibility().find(app.id);
    // Age doesn't matter here, only the version: an analysis of an earlier release must not stand
    // in for the current one.
    if (fetched != vantorVisibility().end() && fetched->second.impact.version == measured->release.version) {
        setVisibility(fetched->second.impact);
        co_return;
    }
    LumoStore* store = &ctx_.store;
    std::optional<VisibilityImpact> local =
        co_await readOrEmpty<std::optional<VisibilityImpact>>(ctx_.workers, [store, &app, &measured] {
            // Wrapped in an optional so that a failed read yields an empty one, which clears the
            // card instead of leaving old numbers.
            return std::optional(
                VisibilityImpact::measure(*store, app.id, measured->release, measured->nextLiveAt));
        });
    if (ticket.current()) setVisibility(std::move(local));
}

} // namespace lumo
