// The upload run: the one operation of the window that changes the App Store. It works on what the
// model held when it started, re-reads the prices and re-checks the plan before anything leaves,
// records that a run is under way ("uploadRun", held live by an UploadRunLock, so a run cut off is
// recognised later and a run under way in another window is not taken for one), sends the
// steps until the first failure, marks what went out, settles the sent price plans, ships the
// screenshots and reports in one sentence. It cannot be stopped part-way; a store write
// that fails doesn't stop it, but the outcome names what wasn't recorded, a failed "uploaded" mark,
// and a draft left unmarked because another writer changed it while the run sent it.
#include "app/model/ConnectionsModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/ModelContext.h"
#include "app/model/PricingModel.h"
#include "app/model/ScreenshotGallery.h"
#include "app/model/ShipModel.h"
#include "app/model/runtime/ReadOrEmpty.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "app/model/ship/UploadRun.h"
#include "asc/AppStoreConnect.h"
#include "base/ISO8601.h"
#include "base/Text.h"
#include "publish/UploadPlanner.h"
#include "publish/UploadRunLock.h"
#include "store/LumoStore.h"
#include "store/PriceChange.h"
#include "store/StoreError.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

namespace lumo {

namespace {

constexpr const char* runRecordKey = "uploadRun";

template <typename Draft> std::vector<int64_t> uploadDraftIDs(const std::vector<Draft>& drafts) {
    std::vector<int64_t> ids;
    for (const Draft& draft : drafts)
        ids.push_back(draft.id);
    return ids;
}

// How the outcome names a draft the run took: "<locale> listing" or "<locale> <product>".
std::string uploadDraftName(const std::vector<Proposal>& taken, int64_t id) {
    const auto draft =
        std::find_if(taken.begin(), taken.end(), [id](const Proposal& p) { return p.id == id; });
    return draft == taken.end() ? "listing draft " + std::to_string(id) : draft->locale + " listing";
}

std::string uploadDraftName(const std::vector<PurchaseDraft>& taken, int64_t id) {
    const auto draft =
        std::find_if(taken.begin(), taken.end(), [id](const PurchaseDraft& d) { return d.id == id; });
    return draft == taken.end() ? "purchase text draft " + std::to_string(id)
                                : draft->locale + " " + draft->productID;
}

// The purchase's prices as App Store Connect holds them now.
std::vector<CurrentPrice> uploadPricesNow(AppStoreConnect& asc, const std::string& purchaseID,
                                          const SavedPricePlan& plan) {
    return plan.subscription == true ? asc.subscriptionPrices(purchaseID) : asc.currentPrices(purchaseID);
}

bool uploadHasPriceStep(const std::vector<UploadStep>& steps, const std::string& productID) {
    return std::any_of(steps.begin(), steps.end(), [&productID](const UploadStep& step) {
        return UploadRun::isSetPricesStep(step, productID);
    });
}

// The app's open drafts as the store holds them now: another writer (an agent's server, a second
// window) may have changed them since the model read them. None when they can't be read.
std::optional<std::pair<std::vector<Proposal>, std::vector<PurchaseDraft>>>
storedOpenDrafts(LumoStore& store, const std::string& appID) {
    const std::vector<std::string> open{"draft", "approved"};
    return readOrEmpty<std::optional<std::pair<std::vector<Proposal>, std::vector<PurchaseDraft>>>>([&] {
        return std::optional(std::pair(store.proposals(appID, open), store.purchaseDrafts(appID, open)));
    });
}

// Named in the outcome when the run left a draft unmarked because it changed while the run sent it.
std::string changedDraftsNote(const std::vector<std::string>& drafts) {
    if (drafts.empty()) return "";
    return " Not marked uploaded, since they changed while the upload ran: " + Text::joined(drafts, ", ") +
           ". Check them and upload again.";
}

// A store write of the run's own bookkeeping: a failure doesn't stop the run, and the outcome names
// what wasn't recorded.
void recordOrNote(UploadRunState& run, std::string what, const std::function<void()>& write) {
    try {
        write();
    } catch (const std::exception& error) {
        if (run.unrecorded.empty()) run.firstUnrecordedError = error.what();
        run.unrecorded.push_back(std::move(what));
    }
}

} // namespace

QCoro::Task<> ShipModel::upload() {
    if (!connections_.asc()) co_return;
    const std::optional<UploadPlan> shown = uploadPlan(pricing_.currentPricePlans());
    if (!shown || !shown->blockers.empty() || (shown->steps.empty() && !sendsScreenshots()) || ctx_.busy)
        co_return;
    ctx_.setBusy("Uploading to App Store Connect…");
    ctx_.setProgress(std::nullopt);
    if (!ctx_.selectedAppID) {
        ctx_.setBusy(std::nullopt);
        co_return;
    }
    UploadRunState run;
    run.snapshot = {*ctx_.selectedAppID, keywords_.proposals(), pricing_.purchaseDrafts(), std::nullopt,
                    std::nullopt,        shipScreenshots(),     screenshotFolder(),        {}};
    const std::set<std::string> skipped = shotSkipped();
    if (ctx_.listing) {
        run.snapshot.appRecord = ctx_.listing->app;
        if (ctx_.listing->version) run.snapshot.versionString = ctx_.listing->version->versionString;
    }
    run.selection = ctx_.selectionTicket();
    run.startedAt = ctx_.schedule.now();
    setUploadRunAppID(run.snapshot.appID);
    const bool prepared = co_await prepareUploadRun(run);
    if (!prepared) co_return;
    // The folder is listed once the run is under way, on a worker.
    const std::string& shots = run.snapshot.screenshotFolder;
    std::vector<std::string> locales =
        co_await ctx_.workers.run([&shots] { return ScreenshotGallery::localeFolders(shots); });
    for (std::string& locale : locales)
        if (!skipped.contains(locale)) run.snapshot.screenshotLocales.push_back(std::move(locale));

    const std::string& appID = run.snapshot.appID;
    LumoStore* store = &ctx_.store;
    const std::shared_ptr<AppStoreConnect> asc = connections_.asc();
    setUploadingAppID(appID);
    setStoppedUpload(std::nullopt);
    const std::string started = ISO8601::format(run.startedAt);
    // Held from before the record is written until after it is removed: a record found meanwhile
    // is this run's, not a cut-off one.
    std::unique_ptr<UploadRunLock> live = co_await ctx_.workers.run([store, &appID, &started, &run] {
        auto lock = std::make_unique<UploadRunLock>(store->path(), appID);
        recordOrNote(run, "that the upload was under way",
                     [&] { store->setAppSetting(appID, runRecordKey, started, run.startedAt); });
        return lock;
    });

    const auto [unneededProposals, unneededDrafts] =
        UploadPlanner::sentDrafts(run.snapshot.proposals, run.snapshot.purchaseDrafts, run.plan);
    co_await markUploadedDrafts(run, uploadDraftIDs(unneededProposals), uploadDraftIDs(unneededDrafts));

    if (!run.plan.steps.empty()) {
        setUploadProgress(UploadProgress{0, run.plan.steps.size(), {}});
        // Heard on a worker before each step goes out; a note arriving after the sending ended is
        // dropped.
        const auto heard = [this](const UploadProgress& progress) {
            QMetaObject::invokeMethod(
                this,
                [this, progress] {
                    if (uploadProgress()) setUploadProgress(progress);
                },
                Qt::QueuedConnection);
        };
        run.result =
            co_await ctx_.workers.runLong([&asc, &run, heard] { return asc->perform(run.plan, heard); });
        setUploadProgress(std::nullopt);
    }
    if (!run.result.done.empty() && run.snapshot.versionString) {
        const double now = ctx_.schedule.now();
        co_await ctx_.workers.run([store, &appID, &run, now] {
            recordOrNote(run, "the version sent", [&] {
                store->setAppSetting(appID, "uploadedVersion", *run.snapshot.versionString, now);
            });
        });
    }
    co_await markUploadedDrafts(run, UploadRun::sentProposals(run.snapshot.proposals, run.plan, run.result),
                                UploadRun::sentPurchaseDrafts(run.snapshot.purchaseDrafts, run.result));
    co_await settlePricePlans(run);

    std::string screenshotNote;
    if (run.snapshot.sendScreenshots && !run.result.failed && run.snapshot.appRecord)
        screenshotNote = co_await uploadRunScreenshots(run);

    ctx_.setBusy(std::nullopt);
    const double finished = ctx_.schedule.now();
    co_await ctx_.workers.run([store, &appID, &run, finished] {
        recordOrNote(run, "that the upload ended (it may show as stopped part-way)",
                     [&] { store->setAppSetting(appID, runRecordKey, std::nullopt, finished); });
    });
    live.reset();
    setUploadRunAppID(std::nullopt);
    setUploadingAppID(std::nullopt);
    std::string outcome = UploadRun::outcome(run.plan, run.result, screenshotNote);
    if (run.markingFailures > 0)
        outcome += UploadRun::markingNote(run.markingFailures, run.firstMarkingError);
    if (!run.unrecorded.empty())
        outcome += UploadRun::unrecordedNote(run.unrecorded, run.firstUnrecordedError);
    outcome += changedDraftsNote(run.changedDrafts);
    ctx_.setMessage(outcome);
    co_await ctx_.loadSelectedApp();
}

// The re-checks before anything is stored or sent; on a refusal the reason is in `message`.
QCoro::Task<bool> ShipModel::prepareUploadRun(UploadRunState& run) {
    const auto refuse = [this](std::string sentence) {
        setUploadRunAppID(std::nullopt);
        ctx_.setBusy(std::nullopt);
        ctx_.setMessage(std::move(sentence));
        return false;
    };
    try {
        run.pricePlans = co_await rereadPricePlans();
    } catch (const std::exception& error) {
        co_return refuse(std::string("Couldn't re-read current prices, so nothing was sent: ") +
                         error.what());
    }
    const std::string drafts = "The selected app or its drafts changed. Check the upload plan again.";
    if (!run.selection->current() || keywords_.proposals() != run.snapshot.proposals ||
        pricing_.purchaseDrafts() != run.snapshot.purchaseDrafts)
        co_return refuse(drafts);
    std::optional<UploadPlan> plan = uploadPlan(run.pricePlans);
    if (!plan || !plan->blockers.empty())
        co_return refuse(
            "Prices changed in App Store Connect since planning. Check Pricing again; nothing was sent.");
    run.plan = std::move(*plan);
    // Another writer's change reaches the model only with its next watch; the store has it now. From
    // here the run keeps to its snapshot, whichever app the owner selects.
    LumoStore* store = &ctx_.store;
    std::optional<std::pair<std::vector<Proposal>, std::vector<PurchaseDraft>>> stored;
    try {
        stored = co_await ctx_.workers.run(
            [store, &appID = run.snapshot.appID] { return storedOpenDrafts(*store, appID); });
    } catch (const StoreError& error) {
        co_return refuse(error.description());
    }
    if (!stored || stored->first != run.snapshot.proposals || stored->second != run.snapshot.purchaseDrafts)
        co_return refuse(drafts);

    const std::shared_ptr<AppStoreConnect> asc = connections_.asc();
    for (const auto& [purchaseID, pricePlan] : run.pricePlans) {
        if (!uploadHasPriceStep(run.plan.steps, pricePlan.productID)) continue;
        try {
            auto prices = co_await ctx_.workers.run([&asc, &purchaseID = purchaseID, &pricePlan = pricePlan] {
                return uploadPricesNow(*asc, purchaseID, pricePlan);
            });
            run.pricesBefore.emplace(purchaseID, std::move(prices));
        } catch (const std::exception&) {
            // A read, not a write: the plan is sent all the same, and only its change goes unrecorded.
        }
    }
    co_return true;
}

QCoro::Task<> ShipModel::markUploadedDrafts(UploadRunState& run, const std::vector<int64_t>& proposals,
                                            const std::vector<int64_t>& purchaseDrafts) {
    if (proposals.empty() && purchaseDrafts.empty()) co_return;
    LumoStore* store = &ctx_.store;
    co_await ctx_.workers.run([store, &run, &proposals, &purchaseDrafts] {
        const auto mark = [&run](const std::function<void()>& write) {
            try {
                write();
            } catch (const std::exception& error) {
                if (run.markingFailures++ == 0) run.firstMarkingError = error.what();
            }
        };
        // Read and marked in one transaction: a draft another writer changed since the run took it
        // (moved back, edited, approved anew) keeps its status, for what went out is not its text;
        // the outcome names it.
        for (const int64_t id : proposals)
            mark([&] {
                store->transaction([&] {
                    if (UploadRun::stillAsSent(run.snapshot.proposals, store->proposal(id)))
                        store->decideProposal(id, "uploaded", std::nullopt);
                    else
                        run.changedDrafts.push_back(uploadDraftName(run.snapshot.proposals, id));
                });
            });
        for (const int64_t id : purchaseDrafts)
            mark([&] {
                store->transaction([&] {
                    if (UploadRun::stillAsSent(run.snapshot.purchaseDrafts, store->purchaseDraft(id)))
                        store->setPurchaseDraftStatus(id, "uploaded");
                    else
                        run.changedDrafts.push_back(uploadDraftName(run.snapshot.purchaseDrafts, id));
                });
            });
    });
}

QCoro::Task<> ShipModel::settlePricePlans(UploadRunState& run) {
    const std::string& appID = run.snapshot.appID;
    LumoStore* store = &ctx_.store;
    const std::shared_ptr<AppStoreConnect> asc = connections_.asc();
    for (const auto& [purchaseID, pricePlan] : run.pricePlans) {
        if (!uploadHasPriceStep(run.result.done, pricePlan.productID)) continue;
        if (const auto before = run.pricesBefore.find(purchaseID); before != run.pricesBefore.end()) {
            const double readAt = ctx_.schedule.now();
            co_await ctx_.workers.run([&, &purchaseID = purchaseID, &pricePlan = pricePlan] {
                recordOrNote(run, "the price change of " + pricePlan.productID, [&] {
                    const std::vector<CurrentPrice> after = uploadPricesNow(*asc, purchaseID, pricePlan);
                    store->recordPriceChanges(PriceChange::changes(
                        appID, purchaseID, pricePlan.productID, std::nullopt, before->second, after, readAt));
                });
            });
        }
        std::optional<SavedPricePlan> rest = UploadRun::unsentPart(pricePlan, run.plan, run.result.done);
        std::optional<std::string> stored;
        if (rest) {
            try {
                stored = rest->toJSON().dump();
            } catch (const std::exception&) {
                // Deleting the setting would lose the territories not yet sent: keep it as it was.
                continue;
            }
        }
        const double now = ctx_.schedule.now();
        co_await ctx_.workers.run(
            [store, &run, &appID, &purchaseID = purchaseID, &pricePlan = pricePlan, &stored, now] {
                recordOrNote(run, "the prices left to send for " + pricePlan.productID, [&] {
                    store->setAppSetting(appID, SavedPricePlan::settingPrefix + purchaseID, stored, now);
                });
            });
        if (run.selection->current()) pricing_.putPricePlan(purchaseID, std::move(rest));
    }
}

} // namespace lumo
