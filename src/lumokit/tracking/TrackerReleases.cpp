// The release the public App Store shows as live.
#include "research/PublicStore.h"
#include "store/LumoStore.h"
#include "tracking/Tracker.h"

namespace lumo {

void Tracker::recordStoreRelease(const std::string& appID, std::stop_token stop) {
    const std::optional<TrackedApp> app = store_.app(appID);
    if (!app || !app->storeID) return;
    const auto found = publicStore_->lookup({*app->storeID}, homeCountry(app->countries), stop);
    if (found.empty() || !found.front().version || !found.front().currentVersionReleaseDate) return;
    // The store's precedence keeps an owner's date and the first store date of a version, and
    // replaces estimates from sales or App Store Connect.
    store_.saveRelease(appID, *found.front().version, *found.front().currentVersionReleaseDate, "store",
                       std::nullopt);
}

} // namespace lumo
