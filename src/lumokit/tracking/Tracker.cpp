#include "tracking/Tracker.h"

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/Text.h"

namespace lumo {

namespace {

// The observed part of one listing language.
struct ListingObservation {
    std::string locale;
    std::optional<std::string> name;
    std::optional<std::string> subtitle;
    std::optional<std::string> keywords;
};

bool readOptionalText(const nlohmann::json& item, const char* key, std::optional<std::string>& out) {
    const auto found = item.find(key);
    if (found == item.end() || found->is_null()) return true;
    if (!found->is_string()) return false;
    out = found->get<std::string>();
    return true;
}

// The snapshot's languages, or none when it is not a JSON list of listing texts.
std::optional<std::vector<ListingObservation>> decodeSnapshot(const std::string& snapshot) {
    const nlohmann::json list = nlohmann::json::parse(snapshot, nullptr, false);
    if (!list.is_array()) return std::nullopt;
    std::vector<ListingObservation> listings;
    for (const auto& item : list) {
        if (!item.is_object()) return std::nullopt;
        const auto locale = item.find("locale");
        if (locale == item.end() || !locale->is_string()) return std::nullopt;
        ListingObservation listing{locale->get<std::string>(), {}, {}, {}};
        if (!readOptionalText(item, "name", listing.name) ||
            !readOptionalText(item, "subtitle", listing.subtitle) ||
            !readOptionalText(item, "keywords", listing.keywords))
            return std::nullopt;
        listings.push_back(std::move(listing));
    }
    return listings;
}

// A column that is not text matches only a missing value; texts match when canonically equivalent.
bool sameText(const std::optional<std::string>& stored, const std::optional<std::string>& current) {
    if (!stored || !current) return !stored && !current;
    return *stored == *current || Text::nfc(*stored) == Text::nfc(*current);
}

} // namespace

void Tracker::recordListing(SQLite& db, const std::string& appID, const std::string& snapshot, double at) {
    const auto listings = decodeSnapshot(snapshot);
    if (!listings) return;
    for (const auto& listing : *listings) {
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
