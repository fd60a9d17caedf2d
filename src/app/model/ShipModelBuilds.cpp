// The version being prepared: its builds, and attaching one to it (which submits nothing).
#include "app/model/ConnectionsModel.h"
#include "app/model/ModelContext.h"
#include "app/model/ShipModel.h"
#include "app/model/runtime/ReadOrEmpty.h"
#include "app/model/runtime/WorkerPool.h"
#include "asc/AppStoreConnect.h"

namespace lumo {

namespace {

constexpr int buildsShown = 10;

// The loaded listing's version when App Store Connect still accepts changes to it.
const ASCVersion* editableVersion(const std::optional<ASCListing>& listing) {
    if (!listing || !listing->version || !listing->version->isEditable()) return nullptr;
    // The pointer leads into the listing itself, so callers copy what they need from it before
    // their first co_await, during which the listing may be replaced.
    return &*listing->version;
}

} // namespace

// Reads the builds first and the attached build second, checking the selection ticket after each
// wait so that a result for an earlier selection is dropped.
QCoro::Task<> ShipModel::loadBuilds() {
    const ASCVersion* version = editableVersion(ctx_.listing);
    const std::shared_ptr<AppStoreConnect> asc = connections_.asc();
    if (!asc || !version || !ctx_.selectedAppID) {
        // Both fields are emptied, so builds from an earlier listing don't stay on offer.
        setBuilds({});
        setAttachedBuildID(std::nullopt);
        co_return;
    }
    const std::string appID = *ctx_.selectedAppID;
    const SelectionTicket ticket = ctx_.selectionTicket();
    const std::string ascAppID = ctx_.listing->app.id;
    const std::string versionID = version->id;
    // Builds Apple doesn't list now are offered at the next listing load; nothing is attached meanwhile.
    std::vector<ASCBuild> builds = co_await readOrEmpty<std::vector<ASCBuild>>(
        ctx_.workers, [&asc, &ascAppID] { return asc->builds(ascAppID, buildsShown); });
    if (!ticket.current()) co_return;
    setBuilds(std::move(builds));
    std::optional<std::string> attached = co_await readOrEmpty<std::optional<std::string>>(
        ctx_.workers, [&asc, &versionID] { return asc->versionBuild(versionID); });
    if (ticket.current()) setAttachedBuildID(std::move(attached));
}

// The build is taken by value because the coroutine still uses it after suspending, when a
// caller's object could be gone.
QCoro::Task<> ShipModel::attachBuild(ASCBuild build) {
    const ASCVersion* editable = editableVersion(ctx_.listing);
    const std::shared_ptr<AppStoreConnect> asc = connections_.asc();
    // No co_await lies between this busy check and setBusy below, so a second call on the same
    // thread can't slip in between them.
    if (!asc || !editable || !build.isValid() || ctx_.busy || !ctx_.selectedAppID) co_return;
    const ASCVersion version = *editable;
    const std::string appID = *ctx_.selectedAppID;
    const SelectionTicket ticket = ctx_.selectionTicket();
    ctx_.setBusy("Attaching build " + build.number + "…");
    try {
        co_await ctx_.workers.run([&asc, &version, &build] { asc->attachBuild(version.id, build.id); });
    } catch (const std::exception& error) {
        // Busy is cleared on this exit too; left set, it would make every later attach return at
        // the guard above.
        ctx_.setBusy(std::nullopt);
        ctx_.setMessage("Couldn't attach build " + build.number + ": " + error.what());
        co_return;
    }
    // Unconfirmed, the owner is told to check App Store Connect.
    const std::optional<std::string> attached = co_await readOrEmpty<std::optional<std::string>>(
        ctx_.workers, [&asc, &version] { return asc->versionBuild(version.id); });
    // Only this field depends on the selection; busy and the message are set either way.
    if (ticket.current()) setAttachedBuildID(attached);
    ctx_.setBusy(std::nullopt);
    // An empty optional equals no id, so with build id "42" both a missing answer and "41" give
    // the unconfirmed sentence.
    ctx_.setMessage(attached == build.id ? "Version " + version.versionString + " now uses build " +
                                               build.number + ". Nothing was submitted."
                                         : "Apple didn't confirm build " + build.number + " on " +
                                               version.versionString + "; check App Store Connect.");
}

} // namespace lumo
