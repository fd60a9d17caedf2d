// The selected app's screenshot folder, as the store and the project name it.
#include "app/model/ModelContext.h"
#include "app/model/ShipModel.h"
#include "app/model/runtime/ReadOrEmpty.h"
#include "screenshots/ScreenshotPlanner.h"
#include "store/LumoStore.h"

namespace lumo {

// Written even when the selection changed meanwhile: the entry is keyed by the app it was read for.
QCoro::Task<> ShipModel::loadScreenshotFolder() {
    if (!ctx_.selectedAppID) co_return;
    const std::string appID = *ctx_.selectedAppID;
    LumoStore* store = &ctx_.store;
    // A folder that can't be found or read is none: the ship step offers to choose one.
    std::optional<std::string> folder = co_await readOrEmpty<std::optional<std::string>>(
        ctx_.workers, [store, &appID] { return ScreenshotPlanner::appFolder(appID, *store); });
    putShotFolder(appID, std::move(folder));
}

} // namespace lumo
