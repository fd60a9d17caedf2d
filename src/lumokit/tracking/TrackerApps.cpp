// Putting apps under tracking and seeding their first keywords.
#include "base/LumoError.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/TextMatch.h"
#include "research/PublicStore.h"
#include "store/LumoStore.h"
#include "tracking/Tracker.h"

#include <set>

namespace lumo {

namespace {

// The subtitle whole, then the keyword field's comma-separated terms.
std::vector<std::string> seedCandidates(const ListingText& listing) {
    std::vector<std::string> candidates;
    if (listing.subtitle && !listing.subtitle->empty()) candidates.push_back(*listing.subtitle);
    for (auto& term : Text::listItems(listing.keywords.value_or("")))
        candidates.push_back(std::move(term));
    return candidates;
}

} // namespace

TrackedApp Tracker::trackApp(const ASCApp& app, const std::vector<std::string>& countries,
                             std::stop_token stop) {
    const std::optional<TrackedApp> existing = store_.app(app.id);
    TrackedApp tracked{app.id,
                       app.name,
                       app.bundleID,
                       app.id,
                       existing ? existing->storeID : std::nullopt,
                       app.primaryLocale,
                       existing ? existing->iconURL : std::nullopt,
                       existing ? existing->countries : countries,
                       existing ? existing->addedAt : clock_.now()};
    if (const auto storeID = NumberText::parseInteger(app.id)) {
        try {
            const auto found = publicStore_->lookup({*storeID}, homeCountry(tracked.countries), stop);
            if (!found.empty()) {
                tracked.storeID = found.front().id;
                tracked.iconURL = found.front().iconURL;
            }
        } catch (const std::exception&) {
            // Tracking goes on without the public store; the next pass looks again.
        }
    }
    store_.saveApp(tracked);
    if (app.sku) store_.setAppSetting(app.id, "sku", *app.sku, clock_.now());
    recordStoreRelease(app.id, stop);
    return tracked;
}

TrackedApp Tracker::trackStoreID(int64_t storeID, const std::vector<std::string>& countries,
                                 std::stop_token stop) {
    const std::string country = homeCountry(countries);
    const auto found = publicStore_->lookup({storeID}, country, stop);
    if (found.empty())
        throw LumoError::notFound("No App Store app with ID " + NumberText::integer(storeID) + " in " +
                                  Text::uppercased(country) + ".");
    const StoreApp& storeApp = found.front();
    TrackedApp tracked{NumberText::integer(storeID),
                       storeApp.name,
                       storeApp.bundleID,
                       std::nullopt,
                       storeID,
                       "en-US",
                       storeApp.iconURL,
                       countries,
                       clock_.now()};
    store_.saveApp(tracked);
    recordStoreRelease(tracked.id, stop);
    return tracked;
}

std::vector<TrackedKeyword> Tracker::seedKeywords(const std::string& appID, const ListingText& listing,
                                                  const std::string& country) {
    std::vector<TrackedKeyword> added;
    std::set<std::string> seen;
    for (const std::string& candidate : seedCandidates(listing)) {
        if (candidate.empty() || !seen.insert(TextMatch::fold(candidate)).second) continue;
        added.push_back(store_.addKeyword(appID, country, candidate, std::nullopt, std::nullopt, std::nullopt,
                                          "listing"));
    }
    return added;
}

} // namespace lumo
