/*
 * Keeps the ship step's state in step with its inputs and decides whether screenshots go out. A
 * change to an input of the upload plans drops the kept ones and asks for new ones. The screenshot
 * decisions start from the full plan, narrowed by the languages the owner switched off.
 */
#include "app/model/ShipModel.h"

#include "app/model/ModelContext.h"

#include <algorithm>

namespace lumo {

// The other models are kept by reference, not owned, so they must outlive this one.
ShipModel::ShipModel(const ModelContext& context, const ConnectionsModel& connections,
                     const PortfolioModel& portfolio, KeywordsModel& keywords, PricingModel& pricing,
                     std::function<void()> askForPlans)
    : ctx_(context), connections_(connections), portfolio_(portfolio), keywords_(keywords), pricing_(pricing),
      askForPlans_(std::move(askForPlans)) {}

namespace {

// A blocker of the locale: its code followed by "/" or a blank.
bool shotBlockerOf(const std::string& blocker, const std::string& locale) {
    // The size test comes first, so the character after the code exists. Requiring a separator
    // there keeps "pt" from claiming a blocker that starts with "pt-BR/".
    return blocker.size() > locale.size() && blocker.compare(0, locale.size(), locale) == 0 &&
           (blocker[locale.size()] == '/' || blocker[locale.size()] == ' ');
}

} // namespace

void ShipModel::reset() {
    // Builds belong to the app's own version: an app without one must not show the last app's.
    setBuilds({});
    setAttachedBuildID(std::nullopt);
    setShowUploadConfirm(false);
}

void ShipModel::dropUploadPlansOn(ModelField field) {
    switch (field) {
    case ModelField::apps:
    case ModelField::selectedAppID:
    case ModelField::listing:
    case ModelField::proposals:
    case ModelField::purchaseDrafts:
    case ModelField::context:
    case ModelField::savedPrices:
    case ModelField::shotPlan:
    case ModelField::shotSkipped:
        // The old plans go and the version rises before new ones are asked for, so a result still
        // being worked out for the earlier version can be told apart and dropped.
        keepUploadPlans(std::nullopt);
        ++uploadPlansVersion_;
        askForPlans_();
        break;
    default:
        break;
    }
}

void ShipModel::putShotFolder(const std::string& appID, std::optional<std::string> folder) {
    if (folder)
        shotFolders_[appID] = std::move(*folder);
    else
        shotFolders_.erase(appID);
    // The map is changed in place, so the change has to be announced here.
    announce(ModelField::shotFolders);
}

void ShipModel::progressNote(std::string text, QUuid run) {
    QMetaObject::invokeMethod(
        this,
        [this, text = std::move(text), run] {
            // Checked when the queued call runs, not when it is posted: the run may have ended or
            // been replaced meanwhile, and its late note must not show as busy.
            if (shotRun() == run) ctx_.setBusy(text);
        },
        Qt::QueuedConnection);
}

std::optional<std::string> ShipModel::draftDecisionsHeld(const std::string& appID) const {
    if (!uploadRuns(appID)) return std::nullopt;
    return "The upload to App Store Connect is still sending this app's drafts. Decide once it has finished.";
}

std::optional<ScreenshotUploadPlan> ShipModel::effectiveShotPlan() const {
    return narrowedShotPlan(shotPlan_, shotSkipped_);
}

std::optional<ScreenshotUploadPlan> ShipModel::narrowedShotPlan(const std::optional<ScreenshotUploadPlan>& plan,
                                                               const std::set<std::string>& skipped) {
    if (!plan) return std::nullopt;
    ScreenshotUploadPlan narrowed;
    for (const ScreenshotSetUpload& set : plan->sets)
        if (!skipped.contains(set.locale)) narrowed.sets.push_back(set);
    for (const std::string& blocker : plan->blockers) {
        // A blocker goes only with a skipped locale it begins with. One that names no locale
        // stays, so switching languages off can't clear it.
        const bool left = std::any_of(skipped.begin(), skipped.end(),
                                      [&blocker](const std::string& locale) { return shotBlockerOf(blocker, locale); });
        if (!left) narrowed.blockers.push_back(blocker);
    }
    // Warnings are kept whole, those about skipped locales included.
    narrowed.warnings = plan->warnings;
    return narrowed;
}

bool ShipModel::sendsScreenshots() const {
    if (!shipScreenshots_) return false;
    const std::optional<ScreenshotUploadPlan> plan = effectiveShotPlan();
    // Without a plan, or with a blocker left, both this and `screenshotsSettled` are false while
    // screenshots are on: nothing is sent, yet the step isn't done.
    return plan && plan->blockers.empty() && plan->imageCount() > 0;
}

bool ShipModel::screenshotsSettled() const {
    if (!shipScreenshots_) return true;
    const std::optional<ScreenshotUploadPlan> plan = effectiveShotPlan();
    return plan && plan->blockers.empty() && plan->imageCount() == 0;
}

} // namespace lumo
