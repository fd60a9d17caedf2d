// Asking App Store Connect for the next version of the selected app, which bypasses the upload plan.
#include "app/model/ConnectionsModel.h"
#include "app/model/ModelContext.h"
#include "app/model/ShipModel.h"
#include "app/model/runtime/WorkerPool.h"
#include "asc/AppStoreConnect.h"
#include "publish/VersionNumber.h"

namespace lumo {

// The checks come before anything is sent, and the busy state set ahead of the first co_await
// turns away a second call while this one waits. The text is taken by value because the worker
// refers to it after the caller has moved on.
QCoro::Task<> ShipModel::createVersion(std::string versionString) {
    const std::shared_ptr<AppStoreConnect> asc = connections_.asc();
    if (!asc || !ctx_.listing || ctx_.busy) co_return;
    if (ctx_.listing->pending) {
        ctx_.setMessage("Apple allows a new version once " + ctx_.listing->pending->versionString +
                        " is released or removed from review.");
        co_return;
    }
    if (!VersionNumber::parse(versionString)) {
        ctx_.setMessage(versionString + " isn't a version number Apple accepts (like 2.4 or 2.4.1).");
        co_return;
    }
    // Copied because ctx_.listing may be replaced while the request runs.
    const std::string ascAppID = ctx_.listing->app.id;
    const SelectionTicket ticket = ctx_.selectionTicket();
    ctx_.setBusy("Creating version " + versionString + "…");
    try {
        co_await ctx_.workers.run(
            [&asc, &ascAppID, &versionString] { asc->createVersion(ascAppID, versionString, "IOS"); });
    } catch (const std::exception& error) {
        ctx_.setBusy(std::nullopt);
        ctx_.setMessage("Couldn't create " + versionString + ": " + error.what());
        co_return;
    }
    // Cleared and reported even when the selection has changed, since the version now exists
    // either way.
    ctx_.setBusy(std::nullopt);
    ctx_.setMessage(
        "Created version " + versionString +
        " in App Store Connect. It copied your current listing; Ship now shows what Upload changes.");
    // The reload is of use only while the app that got the version is still selected.
    if (ticket.current()) co_await ctx_.loadListing();
}

} // namespace lumo
