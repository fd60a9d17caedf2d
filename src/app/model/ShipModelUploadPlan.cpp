// The selected app's upload plan: every App Store Connect edit its approved listing drafts,
// purchase texts and saved price plans need, joined in a fixed order, and the price re-read the
// upload run plans with again just before it sends.
#include "app/model/ConnectionsModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/ModelContext.h"
#include "app/model/PortfolioModel.h"
#include "app/model/PricingModel.h"
#include "app/model/ShipModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "asc/AppStoreConnect.h"
#include "pricing/PurchaseDraftUpload.h"
#include "publish/UploadPlanner.h"

#include <algorithm>

namespace lumo {

namespace {

constexpr const char* purchasesUnread =
    "Couldn't read in-app purchases from App Store Connect, so their text can't be planned.";

} // namespace

// Takes every input but the price plans from the models as they stand at the call, so the same
// planning serves the prices already loaded and those rereadPricePlans brings back.
std::optional<UploadPlan>
ShipModel::uploadPlan(const std::map<std::string, SavedPricePlan>& pricePlans) const {
    return planUpload(ctx_.listing, portfolio_.selectedApp(ctx_.selectedAppID), keywords_.proposals(),
                      pricing_.purchaseDrafts(), pricing_.context(), pricePlans);
}

// Works from its arguments alone. An empty result means the listing is absent or the inputs don't
// belong to one app, which differs from a plan without steps: loadUploadRun clears its record only
// on the latter.
std::optional<UploadPlan> ShipModel::planUpload(const std::optional<ASCListing>& listing,
                                                const TrackedApp* app, const std::vector<Proposal>& proposals,
                                                const std::vector<PurchaseDraft>& purchaseDrafts,
                                                const std::optional<ASCContext>& context,
                                                const std::map<std::string, SavedPricePlan>& pricePlans) {
    if (!listing) return std::nullopt;
    if (!app || !app->ascID || *app->ascID != listing->app.id) return std::nullopt;
    // One draft of another app voids the whole plan instead of being skipped, so lists that still
    // hold another selection's drafts never enter this app's edits.
    const auto otherApp = [app](const auto& draft) { return draft.appID != app->id; };
    if (std::any_of(proposals.begin(), proposals.end(), otherApp) ||
        std::any_of(purchaseDrafts.begin(), purchaseDrafts.end(), otherApp))
        return std::nullopt;

    std::vector<ListingText> approvedTexts;
    for (const Proposal& proposal : proposals)
        if (proposal.status == "approved") approvedTexts.push_back(proposal.listing);
    // approvedProposals gets the unfiltered list, unlike plan, which sees only the approved texts
    // gathered above.
    UploadPlan plan =
        UploadPlanner::plan(*listing, approvedTexts).appending(UploadPlanner::approvedProposals(proposals));

    std::vector<PurchaseDraft> approvedDrafts;
    std::copy_if(purchaseDrafts.begin(), purchaseDrafts.end(), std::back_inserter(approvedDrafts),
                 [](const PurchaseDraft& draft) { return draft.status == "approved"; });
    // Without a purchase context the approved texts turn into a blocker, so the plan shows that
    // they are held up. With no approved draft the context isn't needed and its absence blocks
    // nothing.
    if (!approvedDrafts.empty()) {
        if (context) {
            plan = plan.appending(PurchaseDraftUpload::uploadPlan(*context, approvedDrafts, 0));
        } else {
            UploadPlan blocked;
            blocked.blockers.push_back(purchasesUnread);
            plan = plan.appending(blocked);
        }
    }
    // A std::map walks its purchase ids in ascending text order already.
    for (const auto& [purchaseID, pricePlan] : pricePlans)
        plan = plan.appending(pricePlan.apply(purchaseID));
    return plan;
}

// Reads the prices one purchase at a time into a new map. A failed read isn't caught here, so it
// reaches the awaiting caller and no partly refreshed map comes back.
QCoro::Task<std::map<std::string, SavedPricePlan>> ShipModel::rereadPricePlans() {
    // A copy in the coroutine frame: the loop keeps references into it across each co_await, while
    // the model's own plans may change.
    std::map<std::string, SavedPricePlan> plans = pricing_.currentPricePlans();
    const std::shared_ptr<AppStoreConnect> asc = connections_.asc();
    if (!asc) co_return plans;
    std::map<std::string, SavedPricePlan> reread;
    for (const auto& [purchaseID, plan] : plans) {
        if (plan.subscription == true) {
            SavedPricePlan refreshed = plan;
            // Only the live prices are replaced; the rest of the subscription's plan stays as
            // saved.
            refreshed.live = co_await ctx_.workers.run(
                [&asc, &purchaseID = purchaseID] { return asc->subscriptionPrices(purchaseID); });
            reread.emplace(purchaseID, std::move(refreshed));
        } else {
            std::vector<CurrentPrice> current = co_await ctx_.workers.run(
                [&asc, &purchaseID = purchaseID] { return asc->currentPrices(purchaseID); });
            // Built anew instead of patched, so the same choice is set against the prices just
            // read and the current time.
            reread.emplace(purchaseID, SavedPricePlan::make(plan.productID, plan.chosen, current,
                                                            ctx_.schedule.now(), false, std::nullopt));
        }
    }
    co_return reread;
}

} // namespace lumo
