/*
 * Works out what an upload would contain and lists it for the ship step. Proposals and purchase
 * drafts count only with the status "approved", while saved prices count as they are. items()
 * splits the approved proposals into the main language, described field by field, and the others,
 * listed by code, then adds screenshots and prices. A group with nothing in it gets no row.
 */
#include "app/model/ship/ShipSummary.h"

#include "app/model/PlaceNames.h"
#include "app/model/ValueTexts.h"
#include "asc/ASCPurchase.h"
#include "pricing/SavedPricePlan.h"
#include "store/Proposal.h"
#include "store/PurchaseDraft.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace lumo {

namespace {

// The pointers lead into the caller's vector, so they hold only while it lives and isn't changed.
std::vector<const Proposal*> approved(const std::vector<Proposal>& proposals) {
    std::vector<const Proposal*> result;
    for (const auto& proposal : proposals)
        if (proposal.status == "approved") result.push_back(&proposal);
    return result;
}

} // namespace

bool ShipSummary::nothingToShip(const std::vector<Proposal>& proposals,
                                const std::vector<PurchaseDraft>& purchaseDrafts,
                                const std::map<std::string, SavedPricePlan>& savedPrices) {
    // One approved proposal, one saved price plan or one approved purchase draft is enough to make
    // this false. Screenshots aren't looked at here.
    return approved(proposals).empty() && savedPrices.empty() &&
           std::none_of(purchaseDrafts.begin(), purchaseDrafts.end(),
                        [](const PurchaseDraft& draft) { return draft.status == "approved"; });
}

// Lists the purchases that are queued but unsent and also have approved text. Both conditions must
// hold, and a purchase appears once however many drafts match it. The pointers lead into
// purchases, which must outlive the result.
std::vector<const ASCPurchase*>
ShipSummary::lockedPurchases(const std::vector<ASCPurchase>& purchases,
                             const std::vector<PurchaseDraft>& purchaseDrafts) {
    std::vector<const ASCPurchase*> locked;
    for (const auto& purchase : purchases) {
        const bool approvedText =
            std::any_of(purchaseDrafts.begin(), purchaseDrafts.end(), [&](const PurchaseDraft& draft) {
                return draft.status == "approved" && draft.purchaseID == purchase.id;
            });
        if (purchase.queuedUnsent && approvedText) locked.push_back(&purchase);
    }
    return locked;
}

// Names a field when at least one of the listings sets it, in the order of the table and not of
// the listings. With subtitle in one listing and What's New in another, the result is "Subtitle,
// What's New".
std::string ShipSummary::fieldsDetail(const std::vector<const ListingText*>& listings) {
    using Field = std::optional<std::string> ListingText::*;
    // Pairs each label with a pointer to its member, so one loop covers all the fields; a field
    // that isn't in this table never shows up in the summary.
    static const std::vector<std::pair<const char*, Field>> fields{
        {"name", &ListingText::name},
        {"subtitle", &ListingText::subtitle},
        {"keywords", &ListingText::keywords},
        {"promo text", &ListingText::promotionalText},
        {"description", &ListingText::description},
        {"What's New", &ListingText::whatsNew},
    };
    std::string detail;
    for (const auto& [label, field] : fields) {
        const bool set = std::any_of(listings.begin(), listings.end(), [field](const ListingText* listing) {
            // Tests presence, not content: a field set to an empty string still counts as changed.
            return (listing->*field).has_value();
        });
        if (!set) continue;
        if (detail.empty()) {
            detail = label;
            // Only the first label gets a capital, since it starts the line: "name" alone becomes
            // "Name", and a later one stays "name".
            detail[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(detail[0])));
        } else {
            detail += std::string(", ") + label;
        }
    }
    return detail.empty() ? "No changes" : detail;
}

std::vector<ShipSummary::Item> ShipSummary::items(const std::string& primaryLocale,
                                                  const std::vector<Proposal>& proposals,
                                                  int64_t screenshotCount,
                                                  const std::map<std::string, SavedPricePlan>& savedPrices) {
    // Points into the listings of proposals, which stay put while this function runs.
    std::vector<const ListingText*> main;
    std::vector<std::string> others;
    for (const auto* proposal : approved(proposals)) {
        if (proposal->locale == primaryLocale)
            main.push_back(&proposal->listing);
        else
            others.push_back(proposal->locale);
    }
    std::vector<Item> items;
    if (!main.empty())
        items.push_back({PlaceNames::languageName(primaryLocale) + " listing", fieldsDetail(main)});
    if (!others.empty()) {
        // Codes keep the order of the proposals: "de" and "fr" give "de, fr" beside a count of 2.
        std::string codes;
        for (const auto& code : others)
            codes += (codes.empty() ? "" : ", ") + code;
        items.push_back({ValueTexts::counted(static_cast<int64_t>(others.size()), "language"), codes});
    }
    if (screenshotCount > 0)
        items.push_back({ValueTexts::counted(screenshotCount, "screenshot"),
                         "Finished images from the Screenshots step"});
    // Adds up the chosen entries of all plans: plans with 3 and 2 give 5. If none has any, the
    // price row is left out.
    int64_t countries = 0;
    for (const auto& [id, plan] : savedPrices)
        countries += static_cast<int64_t>(plan.chosen.size());
    if (countries > 0)
        items.push_back({"Prices for " + ValueTexts::counted(countries, "country", "countries"),
                         "Take effect when uploaded"});
    return items;
}

} // namespace lumo
