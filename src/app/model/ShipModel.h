#pragma once

#include "app/model/ConcernModel.h"
#include "app/model/ship/UploadPlans.h"
#include "publish/ASCBuild.h"
#include "publish/ScreenshotUploadPlan.h"
#include "publish/UploadProgress.h"

#include <QUuid>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <string>
#include <vector>

namespace lumo {

struct ModelContext;

// What the ship step sends of the selected app: the builds of its editable version, its screenshot
// upload plan with the owner's switches, the kept upload plans, and the upload run under way.
// Screens read it; the AppModel's operations write it.
class ShipModel : public ConcernModel {
    Q_OBJECT
public:
    explicit ShipModel(const ModelContext& context) : ctx_(context) {}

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

    // Reads the selected app's screenshot folder into `shotFolders` (ShipModelFolders.cpp).
    QCoro::Task<> loadScreenshotFolder();

private:
    friend class AppModel;
    friend class ModelStaging;

    // What belongs to the app the owner leaves: the builds of its version and the confirmation.
    void reset();
    void setBuilds(std::vector<ASCBuild> value) { assign(builds_, std::move(value), ModelField::builds); }
    void setAttachedBuildID(std::optional<std::string> value) {
        assign(attachedBuildID_, std::move(value), ModelField::attachedBuildID);
    }
    void setShowUploadConfirm(bool value) { assign(showUploadConfirm_, value, ModelField::showUploadConfirm); }
    void setShipScreenshots(bool value) { assign(shipScreenshots_, value, ModelField::shipScreenshots); }
    void setShotPlan(std::optional<ScreenshotUploadPlan> value) {
        replace(shotPlan_, std::move(value), ModelField::shotPlan);
    }
    void setShotPlanLoading(bool value) { assign(shotPlanLoading_, value, ModelField::shotPlanLoading); }
    void setShotPlanError(std::optional<std::string> value) {
        assign(shotPlanError_, std::move(value), ModelField::shotPlanError);
    }
    void setShotSkipped(std::set<std::string> value) {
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
    // The kept plans; `derivedValues` announces their arrival.
    void keepUploadPlans(std::optional<UploadPlans> value) { uploadPlans_ = std::move(value); }

    const ModelContext& ctx_;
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
