// The record an upload run leaves while it works ("uploadRun", its start time). Found while no run
// of the app is going on, in this window or another (whose UploadRunLock is held), it means a run
// was cut off: the notice shows its start, the drafts App Store Connect already holds are marked
// "uploaded" (each only while the store still holds it as this window loaded it), and once nothing
// is left to send the record and the notice go.
#include "app/model/AppModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/ship/UploadRun.h"
#include "app/model/runtime/WorkerPool.h"
#include "base/ISO8601.h"
#include "publish/UploadPlanner.h"
#include "publish/UploadRunLock.h"

#include <functional>

namespace lumo {

namespace {

constexpr const char* uploadRunKey = "uploadRun";
constexpr const char* everythingSent =
    "The last upload stopped part-way, but App Store Connect already has everything it was sending.";

template <typename List, typename Read> List recordsListOrEmpty(Read read) {
    try {
        return read();
    } catch (const std::exception&) {
        return List{};
    }
}

} // namespace

QCoro::Task<> AppModel::loadUploadRun() {
    if (!selectedAppID_ || uploadingAppID_ == selectedAppID_) {
        setStoppedUpload(std::nullopt);
        co_return;
    }
    const std::string appID = *selectedAppID_;
    const uint64_t generation = selectionGeneration_;
    LumoStore* store = store_.get();
    const std::optional<std::string> record =
        co_await workers_->run([store, &appID]() -> std::optional<std::string> {
            try {
                // The record of a run another window is still sending is no cut-off run.
                if (UploadRunLock::isHeld(store->path(), appID)) return std::nullopt;
                return store->appSetting(appID, uploadRunKey);
            } catch (const std::exception&) {
                return std::nullopt;
            }
        });
    if (!stillSelected(appID, generation)) co_return;
    if (!record) {
        setStoppedUpload(std::nullopt);
        co_return;
    }
    setStoppedUpload(ISO8601::parse(*record).value_or(SavedPricePlan::distantPast));

    const std::optional<UploadPlan> plan = uploadPlan(currentPricePlans());
    if (!plan) co_return;
    const auto [proposals, drafts] = UploadPlanner::sentDrafts(proposals_, purchaseDrafts_, *plan);
    co_await workers_->run([store, &proposals = proposals, &drafts = drafts] {
        // Read again and marked in one transaction: a draft another writer changed since this window
        // loaded it (edited, approved anew) is not the text App Store Connect holds.
        const auto markQuietly = [store](const std::function<void()>& mark) {
            try {
                store->transaction(mark);
            } catch (const std::exception&) {
            }
        };
        for (const Proposal& proposal : proposals)
            markQuietly([&] {
                if (UploadRun::stillAsSent(proposals, store->proposal(proposal.id)))
                    store->decideProposal(proposal.id, "uploaded", std::nullopt);
            });
        for (const PurchaseDraft& draft : drafts)
            markQuietly([&] {
                if (UploadRun::stillAsSent(drafts, store->purchaseDraft(draft.id)))
                    store->setPurchaseDraftStatus(draft.id, "uploaded");
            });
    });
    if (!proposals.empty() || !drafts.empty()) {
        const std::vector<std::string> open{"draft", "approved"};
        auto reloadedProposals = co_await workers_->run([store, &appID, &open] {
            return recordsListOrEmpty<std::vector<Proposal>>([&] { return store->proposals(appID, open); });
        });
        auto reloadedDrafts = co_await workers_->run([store, &appID, &open] {
            return recordsListOrEmpty<std::vector<PurchaseDraft>>([&] { return store->purchaseDrafts(appID, open); });
        });
        if (!stillSelected(appID, generation)) co_return;
        setProposals(std::move(reloadedProposals));
        setPurchaseDrafts(std::move(reloadedDrafts));
    }
    if (!stillSelected(appID, generation)) co_return;

    const std::optional<UploadPlan> left = uploadPlan(currentPricePlans());
    if (!left || !left->steps.empty() || !screenshotsSettled()) co_return;
    const double now = schedule_.now();
    co_await workers_->inOrder([store, &appID, now] {
        try {
            store->setAppSetting(appID, uploadRunKey, std::nullopt, now);
        } catch (const std::exception&) {
        }
    });
    if (!stillSelected(appID, generation)) co_return;
    setStoppedUpload(std::nullopt);
    setMessage(everythingSent);
}

} // namespace lumo
