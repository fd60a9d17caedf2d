// The record an upload run leaves while it works ("uploadRun", its start time). Found while no run
// of the app is going on, in this window or another (whose UploadRunLock is held), it means a run
// was cut off: the notice shows its start, the drafts App Store Connect already holds are marked
// "uploaded" (each only while the store still holds it as this window loaded it), and once nothing
// is left to send the record and the notice go.
#include "app/model/KeywordsModel.h"
#include "app/model/ModelContext.h"
#include "app/model/PricingModel.h"
#include "app/model/ShipModel.h"
#include "app/model/runtime/ReadOrEmpty.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "app/model/ship/UploadRun.h"
#include "base/ISO8601.h"
#include "publish/UploadPlanner.h"
#include "publish/UploadRunLock.h"
#include "store/LumoStore.h"

#include <functional>

namespace lumo {

namespace {

constexpr const char* uploadRunKey = "uploadRun";
constexpr const char* everythingSent =
    "The last upload stopped part-way, but App Store Connect already has everything it was sending.";

} // namespace

QCoro::Task<> ShipModel::loadUploadRun() {
    if (!ctx_.selectedAppID || uploadingAppID() == ctx_.selectedAppID) {
        setStoppedUpload(std::nullopt);
        co_return;
    }
    const std::string appID = *ctx_.selectedAppID;
    const SelectionTicket ticket = ctx_.selectionTicket();
    LumoStore* store = &ctx_.store;
    const std::optional<std::string> record =
        co_await readOrEmpty<std::optional<std::string>>(ctx_.workers, [store, &appID] {
            // The record of a run another window is still sending is no cut-off run.
            if (UploadRunLock::isHeld(store->path(), appID)) return std::optional<std::string>();
            return store->appSetting(appID, uploadRunKey);
        });
    if (!ticket.current()) co_return;
    if (!record) {
        setStoppedUpload(std::nullopt);
        co_return;
    }
    setStoppedUpload(ISO8601::parse(*record).value_or(SavedPricePlan::distantPast));

    const std::optional<UploadPlan> plan = uploadPlan(pricing_.currentPricePlans());
    if (!plan) co_return;
    const auto [proposals, drafts] =
        UploadPlanner::sentDrafts(keywords_.proposals(), pricing_.purchaseDrafts(), *plan);
    struct Marking {
        int failures = 0;
        std::string firstError;
    };
    const Marking marking = co_await ctx_.workers.run([store, &proposals = proposals, &drafts = drafts] {
        // Read again and marked in one transaction: a draft another writer changed since this window
        // loaded it (edited, approved anew) is not the text App Store Connect holds.
        Marking result;
        const auto mark = [store, &result](const std::function<void()>& change) {
            try {
                store->transaction(change);
            } catch (const std::exception& error) {
                if (result.failures++ == 0) result.firstError = error.what();
            }
        };
        for (const Proposal& proposal : proposals)
            mark([&] {
                if (UploadRun::stillAsSent(proposals, store->proposal(proposal.id)))
                    store->decideProposal(proposal.id, "uploaded", std::nullopt);
            });
        for (const PurchaseDraft& draft : drafts)
            mark([&] {
                if (UploadRun::stillAsSent(drafts, store->purchaseDraft(draft.id)))
                    store->setPurchaseDraftStatus(draft.id, "uploaded");
            });
        return result;
    });
    if (marking.failures > 0)
        ctx_.setMessage("The last upload stopped part-way." +
                        UploadRun::markingNote(marking.failures, marking.firstError));
    if (!proposals.empty() || !drafts.empty()) {
        const std::vector<std::string> open{"draft", "approved"};
        // Lists that can't be read show as empty until the watch reads them again.
        auto reloadedProposals = co_await readOrEmpty<std::vector<Proposal>>(
            ctx_.workers, [store, &appID, &open] { return store->proposals(appID, open); });
        auto reloadedDrafts = co_await readOrEmpty<std::vector<PurchaseDraft>>(
            ctx_.workers, [store, &appID, &open] { return store->purchaseDrafts(appID, open); });
        if (!ticket.current()) co_return;
        keywords_.setProposals(std::move(reloadedProposals));
        pricing_.setPurchaseDrafts(std::move(reloadedDrafts));
    }
    if (!ticket.current()) co_return;

    const std::optional<UploadPlan> left = uploadPlan(pricing_.currentPricePlans());
    if (!left || !left->steps.empty() || !screenshotsSettled()) co_return;
    const double now = ctx_.schedule.now();
    try {
        co_await ctx_.workers.inOrder(
            [store, &appID, now] { store->setAppSetting(appID, uploadRunKey, std::nullopt, now); });
    } catch (const std::exception& error) {
        ctx_.setMessage(std::string(everythingSent) + " Couldn't clear its record, so it shows again. " +
                        error.what());
        co_return;
    }
    if (!ticket.current()) co_return;
    setStoppedUpload(std::nullopt);
    ctx_.setMessage(everythingSent);
}

} // namespace lumo
