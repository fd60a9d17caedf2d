#pragma once

#include "app/model/ConcernModel.h"
#include "app/model/ship/UploadPlans.h"
#include "asc/ASCContext.h"
#include "asc/ASCListing.h"
#include "pricing/SavedPricePlan.h"
#include "publish/ASCBuild.h"
#include "publish/ScreenshotUploadPlan.h"
#include "publish/UploadPlan.h"
#include "publish/UploadProgress.h"
#include "store/Proposal.h"
#include "store/PurchaseDraft.h"
#include "store/TrackedApp.h"

#include <QUuid>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <string>
#include <vector>

namespace lumo {

class ConnectionsModel;
class KeywordsModel;
class PortfolioModel;
class PricingModel;
struct ModelContext;
struct UploadRunState;

// What the ship step sends of the selected app: the builds of its editable version, its screenshot
// upload plan with the owner's switches, the kept upload plans, and the upload run under way.
// Screens read it and call its operations, which write it. The upload run also marks the drafts it
// sent (KeywordsModel, PricingModel) and settles the price plans it sent (PricingModel).
class ShipModel : public ConcernModel {
    Q_OBJECT
public:
    // `askForPlans` is called when the kept upload plans are dropped.
    ShipModel(const ModelContext& context, const ConnectionsModel& connections,
              const PortfolioModel& portfolio, KeywordsModel& keywords, PricingModel& pricing,
              std::function<void()> askForPlans);

    const std::vector<ASCBuild>& builds() const { return builds_; }
    const std::optional<std::string>& attachedBuildID() const { return attachedBuildID_; }
    bool showUploadConfirm() const { return showUploadConfirm_; }
    bool shipScreenshots() const { return shipScreenshots_; }
    const std::optional<ScreenshotUploadPlan>& shotPlan() const { return shotPlan_; }
    bool shotPlanLoading() const { return shotPlanLoading_; }
    const std::optional<std::string>& shotPlanError() const { return shotPlanError_; }
    const std::set<std::string>& shotSkipped() const { return shotSkipped_; }
    const std::map<std::string, std::string>& shotFolders() const { return shotFolders_; }
    const std::optional<QUuid>& shotRun() const { return shotRun_; }
    const std::optional<std::string>& uploadingAppID() const { return uploadingAppID_; }
    const std::optional<double>& stoppedUpload() const { return stoppedUpload_; }
    // While the upload run sends its plan: how many steps went out and which one is going.
    const std::optional<UploadProgress>& uploadProgress() const { return uploadProgress_; }
    // The upload plans of the text edits with the current price plans and of `effectiveShotPlan`,
    // kept until the listing, drafts, context, saved prices, screenshot plan or its switches change;
    // none until worked out.
    const std::optional<UploadPlans>& uploadPlans() const { return uploadPlans_; }

    // Whether an upload run of the app is under way, from its checks to its outcome: the app's
    // drafts take no decision and its price plans no new save meanwhile. `uploadingAppID` names the
    // app only once the checks passed.
    bool uploadRuns(const std::string& appID) const {
        return uploadRunAppID_ == appID || uploadingAppID_ == appID;
    }
    // Why the app's draft decisions (approve, reject, edit, move back) are held: while its upload
    // runs, the tip of every such control; none otherwise.
    std::optional<std::string> draftDecisionsHeld(const std::string& appID) const;

    // `shotPlan` without the skipped locales' sets and blockers; recomputed on every call.
    std::optional<ScreenshotUploadPlan> effectiveShotPlan() const;
    static std::optional<ScreenshotUploadPlan> narrowedShotPlan(const std::optional<ScreenshotUploadPlan>& plan,
                                                                const std::set<std::string>& skipped);
    bool sendsScreenshots() const;
    // Screenshots are off, or their plan has nothing left to send.
    bool screenshotsSettled() const;

    // Drops the kept upload plans when the field is among their inputs, and asks for them again.
    void dropUploadPlansOn(ModelField field);
    // Rises with every drop of the kept plans: a result worked out for an older version is dropped.
    uint64_t uploadPlansVersion() const { return uploadPlansVersion_; }

    // Shows or hides the upload's confirmation.
    void setShowUploadConfirm(bool value) {
        assign(showUploadConfirm_, value, ModelField::showUploadConfirm);
    }
    // Reads the selected app's screenshot folder into `shotFolders` (ShipModelFolders.cpp).
    QCoro::Task<> loadScreenshotFolder();

    // --- Builds of the editable version (ShipModelBuilds.cpp) ---
    QCoro::Task<> loadBuilds();
    QCoro::Task<> attachBuild(ASCBuild build);

    // --- The upload plan (ShipModelUploadPlan.cpp) ---
    // Every edit the selected app's approved work needs; none when there is nothing to plan against
    // (no listing, a listing of another app, drafts of another app). Recomputed on every call.
    std::optional<UploadPlan> uploadPlan(const std::map<std::string, SavedPricePlan>& pricePlans) const;
    // The same over inputs held apart from the model, for the worker pool.
    static std::optional<UploadPlan> planUpload(const std::optional<ASCListing>& listing,
                                                const TrackedApp* app, const std::vector<Proposal>& proposals,
                                                const std::vector<PurchaseDraft>& purchaseDrafts,
                                                const std::optional<ASCContext>& context,
                                                const std::map<std::string, SavedPricePlan>& pricePlans);
    // The current plans with the prices App Store Connect holds now; throws the first failed read.
    QCoro::Task<std::map<std::string, SavedPricePlan>> rereadPricePlans();

    // --- Upload run records (ShipModelUploadRecords.cpp) ---
    // Shows an upload of the selected app that stopped part-way, marks what Apple already has.
    QCoro::Task<> loadUploadRun();

    // --- A new version (ShipModelVersions.cpp) and the fastlane folder (ShipModelFastlane.cpp) ---
    QCoro::Task<> createVersion(std::string versionString);
    QCoro::Task<> writeFastlaneFolder(std::string folder);

    // --- The upload run (ShipModelUpload.cpp) ---
    // Sends the selected app's upload plan; reports in `message`, never throws, cannot be stopped.
    QCoro::Task<> upload();
    // A progress note of the screenshot phase; it counts only while its run is current.
    void progressNote(std::string text, QUuid run);

    // --- Screenshot shipping and plan (ShipModelScreenshots.cpp) ---
    // The ship step's switch, stored per app; switching on makes a new plan.
    QCoro::Task<> setShipScreenshots(bool ship);
    // The ship step's per-language switch; `include` true sends the locale's screenshots.
    QCoro::Task<> setShotSkipped(std::string locale, bool include);
    // The selected app's screenshot upload plan from its folder and current listing.
    QCoro::Task<> refreshShotPlan();
    std::string screenshotFolder() const;

private:
    friend class AppModel;
    friend class ModelStaging;

    // What belongs to the app the owner leaves: the builds of its version and the confirmation.
    void reset();
    void setBuilds(std::vector<ASCBuild> value) { assign(builds_, std::move(value), ModelField::builds); }
    void setAttachedBuildID(std::optional<std::string> value) {
        assign(attachedBuildID_, std::move(value), ModelField::attachedBuildID);
    }
    void keepShipScreenshots(bool value) { assign(shipScreenshots_, value, ModelField::shipScreenshots); }
    void setShotPlan(std::optional<ScreenshotUploadPlan> value) {
        replace(shotPlan_, std::move(value), ModelField::shotPlan);
    }
    void setShotPlanLoading(bool value) { assign(shotPlanLoading_, value, ModelField::shotPlanLoading); }
    void setShotPlanError(std::optional<std::string> value) {
        assign(shotPlanError_, std::move(value), ModelField::shotPlanError);
    }
    void keepShotSkipped(std::set<std::string> value) {
        assign(shotSkipped_, std::move(value), ModelField::shotSkipped);
    }
    void setShotFolders(std::map<std::string, std::string> value) {
        assign(shotFolders_, std::move(value), ModelField::shotFolders);
    }
    // Sets or, for none, removes the app's screenshot folder.
    void putShotFolder(const std::string& appID, std::optional<std::string> folder);
    void setShotRun(std::optional<QUuid> value) { assign(shotRun_, value, ModelField::shotRun); }
    void setUploadingAppID(std::optional<std::string> value) {
        assign(uploadingAppID_, std::move(value), ModelField::uploadingAppID);
    }
    // The app whose run is under way, from its checks on; announced with `busy` or `uploadingAppID`.
    void setUploadRunAppID(std::optional<std::string> value) { uploadRunAppID_ = std::move(value); }
    void setStoppedUpload(std::optional<double> value) { assign(stoppedUpload_, value, ModelField::stoppedUpload); }
    void setUploadProgress(std::optional<UploadProgress> value) {
        assign(uploadProgress_, std::move(value), ModelField::uploadProgress);
    }
    // The upload run's phases (ShipModelUpload.cpp); the screenshot phase is in ShipModelScreenshots.cpp.
    QCoro::Task<bool> prepareUploadRun(UploadRunState& run);
    QCoro::Task<> markUploadedDrafts(UploadRunState& run, const std::vector<int64_t>& proposals,
                                     const std::vector<int64_t>& purchaseDrafts);
    QCoro::Task<> settlePricePlans(UploadRunState& run);
    QCoro::Task<std::string> uploadRunScreenshots(const UploadRunState& run);
    // The ellipsis findings of the app's project, for the screenshot review.
    QCoro::Task<std::set<std::string>> ellipsisTextsOf(std::string appID);

    // The kept plans; `derivedValues` announces their arrival.
    void keepUploadPlans(std::optional<UploadPlans> value) { uploadPlans_ = std::move(value); }

    const ModelContext& ctx_;
    const ConnectionsModel& connections_;
    const PortfolioModel& portfolio_;
    KeywordsModel& keywords_;
    PricingModel& pricing_;
    std::function<void()> askForPlans_;
    uint64_t uploadPlansVersion_ = 0;
    uint64_t shotPlanRequest_ = 0; // the newest plan request owns `shotPlanLoading`

    std::vector<ASCBuild> builds_;
    std::optional<std::string> attachedBuildID_;
    bool showUploadConfirm_ = false;
    bool shipScreenshots_ = false;
    std::optional<ScreenshotUploadPlan> shotPlan_;
    bool shotPlanLoading_ = false;
    std::optional<std::string> shotPlanError_;
    std::set<std::string> shotSkipped_;
    std::map<std::string, std::string> shotFolders_;
    std::optional<QUuid> shotRun_;
    std::optional<std::string> uploadingAppID_;
    std::optional<std::string> uploadRunAppID_;
    std::optional<double> stoppedUpload_;
    std::optional<UploadProgress> uploadProgress_;
    std::optional<UploadPlans> uploadPlans_;
};

} // namespace lumo
