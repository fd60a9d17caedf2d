#pragma once

#include "research/Rival.h"
#include "store/CurrentPrice.h"
#include "store/ListingText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumo::sample {

// The busiest app of the sample store, the one with a year of data.
constexpr const char* busiestApp = "chess";

// Where the busiest app is known outside the store: its App Store id, its App Store Connect id and
// the sales reports' vendor number.
constexpr int64_t busiestStoreID = 1'450'000'001;
constexpr const char* busiestASCID = "6440000001";
constexpr const char* vendorNumber = "85012345";
// The version after the live 2.5, which App Store Connect holds in preparation.
constexpr const char* preparedVersion = "2.6";

// The busiest app's one in-app purchase, whose price changes and saved plan the store holds.
struct Purchase {
    const char* id;
    const char* productID;
    const char* name;
    const char* kind;
};
constexpr Purchase lifetimePurchase{"6450000101", "chesspro.lifetime", "Pro Lifetime", "NON_CONSUMABLE"};

// The id App Store Connect would give that purchase's price point of `amount` in the territory: it
// names the purchase, the territory and, as its tier, the amount in hundredths.
std::string pricePointID(const std::string& territory, double amount);

// That purchase's prices set by hand, as its last recorded change left them.
std::vector<CurrentPrice> lifetimePrices();

// The apps the busiest app's keyword checks list above it.
std::vector<Rival> competitors();

// How an app shows in the App Store, the same in every search, lookup and picture: its developer, its
// average rating and how many ratings it has.
struct StoreStanding {
    std::string developer;
    double rating = 0;
    int64_t ratings = 0;
};
// A tracked app's own standing.
StoreStanding ownStanding(const std::string& appID);
// The standing of the competitor at `index` of a tracked app's field, as competitors() lists the
// busiest app's.
StoreStanding competitorStanding(const std::string& appID, std::size_t index);

// The busiest app's main-language texts as App Store Connect holds them: what its main-language
// draft was written against. They live in App Store Connect, not in the store, so the pictures that
// set the draft against them serve them from a fake App Store Connect.
ListingText liveMainListing();
// Every language's texts App Store Connect holds for the version in preparation: the main language's
// live ones, the languages the live version added and those the owner uploaded since.
std::vector<ListingText> preparedListings();

// Writes a realistic store at the path (which must not exist yet): several apps, one of them with a
// year of data counted back from `now` (seconds since 1970), so its newest checks are fresh and
// nothing is due, and its String Catalog and screenshots in a folder beside the store (drawn, so a
// QGuiApplication must exist). The same `now` always gives the same store.
void writeSampleStore(const std::string& path, double now);

} // namespace lumo::sample
