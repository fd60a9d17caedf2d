#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lumo {

struct ASCPurchase;
struct ListingText;
struct Proposal;
struct PurchaseDraft;
struct SavedPricePlan;

// What the ship step gathers of the approved work: whether anything is there to ship, and the
// strip of approved parts at its top.
struct ShipSummary {
    ShipSummary() = delete;

    struct Item {
        std::string title;
        std::string detail;

        bool operator==(const Item&) const = default;
    };

    // No approved listing draft, no saved price plan and no approved purchase text; screenshots
    // alone don't make an update.
    static bool nothingToShip(const std::vector<Proposal>& proposals,
                              const std::vector<PurchaseDraft>& purchaseDrafts,
                              const std::map<std::string, SavedPricePlan>& savedPrices);
    // The purchases held in a review submission that was never sent, whose approved texts Apple
    // won't take until they come out of it.
    static std::vector<const ASCPurchase*> lockedPurchases(const std::vector<ASCPurchase>& purchases,
                                                           const std::vector<PurchaseDraft>& purchaseDrafts);
    // The fields that any of the listings sets, a present empty value included: "Subtitle, keywords",
    // or "No changes".
    static std::string fieldsDetail(const std::vector<const ListingText*>& listings);
    // Main language, other languages, screenshots and prices, each only when it has something.
    static std::vector<Item> items(const std::string& primaryLocale, const std::vector<Proposal>& proposals,
                                   int64_t screenshotCount,
                                   const std::map<std::string, SavedPricePlan>& savedPrices);
};

} // namespace lumo
