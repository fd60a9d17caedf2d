#include "tracking/Tracker.h"

#include "asc/ListingText.h"
#include "base/LumoError.h"
#include "base/Text.h"
#include "research/PublicStore.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace lumo {

namespace {

// A column that is not text matches only a missing value; texts match when canonically equivalent.
bool sameText(const std::optional<std::string>& stored, const std::optional<std::string>& current) {
    if (!stored || !current) return !stored && !current;
    return *stored == *current || Text::nfc(*stored) == Text::nfc(*current);
}

} // namespace

Tracker::Tracker(LumoStore& store, std::shared_ptr<PublicStore> publicStore, AppStoreConnect* asc,
                 AppleAds* ads, const Clock& clock)
    : store_(store), publicStore_(std::move(publicStore)), engine_(publicStore_, clock), asc_(asc), ads_(ads),
      clock_(clock) {}

std::string Tracker::homeCountry(const std::vector<std::string>& countries) {
    return countries.empty() ? "us" : countries.front();
}

std::vector<ListingText> Tracker::snapshotListings(const std::string& snapshot) {
    const nlohmann::json list = nlohmann::json::parse(snapshot, nullptr, false);
    if (!list.is_array())
        throw LumoError::badData("The listing snapshot is not a JSON list of listing texts.");
    std::vector<ListingText> listings;
    for (const auto& item : list)
        listings.push_back(ListingText::fromJSON(item));
    return listings;
}

void Tracker::recordListing(SQLite& db, const std::string& appID, const std::string& snapshot, double at) {
    recordListing(db, appID, snapshotListings(snapshot), at);
}

void Tracker::recordListing(SQLite& db, const std::string& appID, const std::vector<ListingText>& listings,
                            double at) {
    for (const auto& listing : listings) {
        const auto newest =
            db.query("SELECT name, subtitle, keywords FROM listing_history WHERE app_id=? AND locale=? "
                     "ORDER BY observed_at DESC LIMIT 1",
                     {appID, listing.locale});
        if (!newest.empty() && sameText(newest.front().textValue("name"), listing.name) &&
            sameText(newest.front().textValue("subtitle"), listing.subtitle) &&
            sameText(newest.front().textValue("keywords"), listing.keywords))
            continue;
        db.run("INSERT OR IGNORE INTO listing_history(app_id,locale,observed_at,name,subtitle,keywords) "
               "VALUES(?,?,?,?,?,?)",
               {appID, listing.locale, at, listing.name, listing.subtitle, listing.keywords});
    }
}

} // namespace lumo
