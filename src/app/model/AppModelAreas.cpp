// What the upload records, the upload run and the fastlane export need of the screenshot upload
// plan, whose area is not part of this build yet: with no plan nothing ships, so a run sends no
// screenshots and screenshots switched on always count as still to send.
#include "app/model/AppModel.h"
#include "screenshots/ScreenshotPlanner.h"

namespace lumo {

bool AppModel::sendsScreenshots() const {
    return false;
}

bool AppModel::screenshotsSettled() const {
    return !shipScreenshots_;
}

std::string AppModel::screenshotFolder() const {
    const std::string appID = selectedAppID_.value_or("");
    std::optional<std::string> stored;
    if (const auto found = shotFolders_.find(appID); found != shotFolders_.end()) stored = found->second;
    return ScreenshotPlanner::resolveFolder(appID, stored, std::nullopt);
}

// The screenshot phase of the upload run: its note for the outcome sentence.
QCoro::Task<std::string> AppModel::uploadRunScreenshots(const UploadRunState&) {
    co_return std::string();
}

} // namespace lumo
