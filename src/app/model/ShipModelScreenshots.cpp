// Screenshot shipping: the owner's switches (stored per app), the screenshot upload plan made from
// the app's screenshot folder and its current listing, the plan narrowed to the languages that go,
// and the upload run's screenshot phase.
#include "app/model/ConnectionsModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/ModelContext.h"
#include "app/model/ScreenshotGallery.h"
#include "app/model/ShipModel.h"
#include "app/model/ValueTexts.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "app/model/ship/UploadRun.h"
#include "asc/AppStoreConnect.h"
#include "publish/ScreenshotUploadResult.h"
#include "screenshots/AppTextEllipses.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotPlanner.h"
#include "screenshots/ScreenshotReview.h"
#include "store/LumoStore.h"

#include <QUuid>
#include <algorithm>

namespace lumo {

namespace {

std::vector<std::string> shotDeviceIDs() {
    std::vector<std::string> ids;
    for (const ScreenshotDevice& device : ScreenshotDevice::all())
        ids.push_back(device.id);
    return ids;
}

// The plan's file review: the problems that stop an upload, judged against the app's own texts
// that end in an ellipsis, or why a file couldn't be checked.
AppStoreConnect::ScreenshotReview shotUploadReview(std::set<std::string> ellipses) {
    return [ellipses = std::move(ellipses)](const std::string& file, const std::string& locale) {
        ScreenshotReview::UploadCheck check = ScreenshotReview::uploadProblems(file, locale, ellipses);
        AppStoreConnect::ScreenshotCheck found{std::move(check.problems), std::nullopt};
        if (!check.checked) found.unchecked = std::move(check.failure);
        return found;
    };
}

// The run's sentence on the screenshots: what was placed and what is left.
std::string shotUploadNote(const ScreenshotUploadPlan& plan, const ScreenshotUploadResult& result) {
    std::set<std::string> unchanged;
    for (const ScreenshotSetUpload& set : plan.sets)
        if (set.unchanged) unchanged.insert(set.id());
    int64_t placed = 0;
    for (const ScreenshotUploadResult::Done& done : result.done)
        if (!unchanged.contains(done.locale + "|" + done.group))
            placed += static_cast<int64_t>(done.placements.size());
    if (!result.failures.empty()) {
        std::string failures;
        for (const ScreenshotUploadResult::Failure& failure : result.failures)
            failures += (failures.empty() ? "" : " ") + failure.set + ": " + failure.error;
        return " Screenshots: " + std::to_string(placed) + " placed; " +
               ValueTexts::counted(static_cast<int64_t>(result.failures.size()), "set") + " didn't finish (" +
               failures + ") Press Upload again to finish them.";
    }
    std::string note = " Placed " + ValueTexts::counted(placed, "screenshot") + ".";
    if (!unchanged.empty())
        note += " " + std::to_string(unchanged.size()) + " set" +
                (unchanged.size() == 1 ? " was" : "s were") + " already there.";
    return note;
}

} // namespace

QCoro::Task<> ShipModel::setShipScreenshots(bool ship) {
    keepShipScreenshots(ship);
    const SelectionTicket ticket = ctx_.selectionTicket();
    if (ctx_.selectedAppID) {
        const std::string appID = *ctx_.selectedAppID;
        LumoStore* store = &ctx_.store;
        const double now = ctx_.schedule.now();
        try {
            co_await ctx_.workers.inOrder([store, &appID, ship, now] {
                store->setAppSetting(appID, "shipScreenshots",
                                     ship ? std::optional<std::string>("1") : std::nullopt, now);
            });
        } catch (const std::exception& error) {
            ctx_.setMessage(std::string("Couldn't save whether screenshots go with the upload. ") +
                            error.what());
        }
    }
    // The switch was another app's: the app selected now keeps its own switch and plan.
    if (!ticket.current()) co_return;
    if (ship) {
        co_await refreshShotPlan();
    } else {
        // A plan still being made for the earlier switch is dropped when it arrives.
        ++shotPlanRequest_;
        setShotPlanLoading(false);
        setShotPlan(std::nullopt);
        setShotPlanError(std::nullopt);
    }
}

QCoro::Task<> ShipModel::setShotSkipped(std::string locale, bool include) {
    std::set<std::string> skipped = shotSkipped();
    if (include)
        skipped.erase(locale);
    else
        skipped.insert(locale);
    keepShotSkipped(std::move(skipped));
    if (!ctx_.selectedAppID) co_return;
    std::optional<std::string> value;
    for (const std::string& code : shotSkipped())
        value = value ? *value + "," + code : code;
    const std::string appID = *ctx_.selectedAppID;
    LumoStore* store = &ctx_.store;
    const double now = ctx_.schedule.now();
    try {
        co_await ctx_.workers.inOrder([store, &appID, &value, now] {
            store->setAppSetting(appID, "shipScreenshotsSkipped", value, now);
        });
    } catch (const std::exception& error) {
        ctx_.setMessage("Couldn't save whether " + locale + "'s screenshots go with the upload. " +
                        error.what());
    }
}

QCoro::Task<> ShipModel::refreshShotPlan() {
    if (!shipScreenshots() || !connections_.asc() || !ctx_.listing || !ctx_.selectedAppID) {
        setShotPlan(std::nullopt);
        co_return;
    }
    const std::string appID = *ctx_.selectedAppID;
    const SelectionTicket ticket = ctx_.selectionTicket();
    const uint64_t request = ++shotPlanRequest_;
    setShotPlanLoading(true);
    setShotPlanError(std::nullopt);
    const std::vector<std::string> devices = shotDeviceIDs();
    std::set<std::string> added;
    for (const Proposal& proposal : keywords_.proposals())
        if (proposal.status == "approved") added.insert(proposal.locale);
    for (const ListingText& language : ctx_.listing->languages)
        added.erase(language.locale);
    const ASCListing listing = *ctx_.listing;
    const std::shared_ptr<AppStoreConnect> asc = connections_.asc();

    std::set<std::string> ellipses = co_await ellipsisTextsOf(appID);
    const std::string folder = screenshotFolder();
    const AppStoreConnect::ScreenshotReview review = shotUploadReview(std::move(ellipses));
    std::optional<ScreenshotUploadPlan> plan;
    std::optional<std::string> error;
    try {
        plan = co_await ctx_.workers.runLong([&asc, &folder, &listing, &devices, &added, &review] {
            return asc->screenshotPlan(folder, listing, ScreenshotGallery::localeFolders(folder), devices,
                                       added, review);
        });
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    // A newer request, or another app selected meanwhile, owns the fields now.
    if (request != shotPlanRequest_) co_return;
    if (ticket.current()) {
        setShotPlan(std::move(plan));
        setShotPlanError(std::move(error));
    }
    setShotPlanLoading(false);
}

std::string ShipModel::screenshotFolder() const {
    const std::string appID = ctx_.selectedAppID.value_or("");
    std::optional<std::string> stored;
    if (const auto found = shotFolders().find(appID); found != shotFolders().end()) stored = found->second;
    return ScreenshotPlanner::resolveFolder(appID, stored, std::nullopt);
}

// The screenshot phase of the upload run: plans again against the listing as the text steps left
// it and sends that plan as it is; the result is the note for the outcome sentence.
QCoro::Task<std::string> ShipModel::uploadRunScreenshots(const UploadRunState& run) {
    ctx_.setBusy("Uploading screenshots\u2026");
    const std::shared_ptr<AppStoreConnect> asc = connections_.asc();
    const ASCApp app = *run.snapshot.appRecord;
    const std::vector<std::string> devices = shotDeviceIDs();
    ScreenshotUploadPlan plan;
    try {
        const ASCListing listing =
            co_await ctx_.workers.run([&asc, &app] { return asc->listing(app, "IOS"); });
        std::set<std::string> ellipses = co_await ellipsisTextsOf(run.snapshot.appID);
        const AppStoreConnect::ScreenshotReview review = shotUploadReview(std::move(ellipses));
        plan = co_await ctx_.workers.runLong([&asc, &run, &listing, &devices, &review] {
            return asc->screenshotPlan(run.snapshot.screenshotFolder, listing, run.snapshot.screenshotLocales,
                                       devices, {}, review);
        });
    } catch (const std::exception& error) {
        ctx_.setBusy(std::nullopt);
        co_return std::string(" Screenshots weren't sent: ") + error.what();
    }

    const QUuid runID = QUuid::createUuid();
    setShotRun(runID);
    // Reports come from the upload's thread; each is applied on the GUI thread, and only while
    // this upload is still the current one. The model outlives the call: its end waits for it.
    const AppStoreConnect::ProgressText progress = [this, runID](const std::string& text) {
        progressNote(text, runID);
    };
    const ScreenshotWaitOptions options{std::nullopt, 5.0, 300.0, (&ctx_.sleeper)};
    const ScreenshotUploadResult result =
        co_await ctx_.workers.runLong([&asc, &plan, &app, &options, &progress] {
            return asc->uploadScreenshots(plan, app.id, options, progress);
        });
    setShotRun(std::nullopt);
    ctx_.setBusy(std::nullopt);
    co_return shotUploadNote(plan, result);
}

QCoro::Task<std::set<std::string>> ShipModel::ellipsisTextsOf(std::string appID) {
    LumoStore* store = &ctx_.store;
    co_return co_await ctx_.workers.runLong([store, &appID] {
        try {
            const std::optional<std::string> path =
                store->appSetting(appID, ScreenshotPlanner::stringCatalogKey);
            if (!path) return std::set<std::string>{};
            return AppTextEllipses::scan(appID, path);
        } catch (const std::exception&) {
            return std::set<std::string>{};
        }
    });
}

} // namespace lumo
