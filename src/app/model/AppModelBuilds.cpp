// The version being prepared: its builds, attaching one to it (which submits nothing), and taking
// an in-app purchase out of an unsent review submission so App Store Connect accepts its text again.
#include "app/model/AppModel.h"
#include "app/model/ConnectionsModel.h"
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
    return &*listing->version;
}

} // namespace

QCoro::Task<> AppModel::loadBuilds() {
    const ASCVersion* version = editableVersion(listing_);
    const std::shared_ptr<AppStoreConnect> asc = connections_->asc();
    if (!asc || !version || !selectedAppID_) {
        ship_->setBuilds({});
        ship_->setAttachedBuildID(std::nullopt);
        co_return;
    }
    const std::string appID = *selectedAppID_;
    const SelectionTicket ticket = selectionTicket();
    const std::string ascAppID = listing_->app.id;
    const std::string versionID = version->id;
    // Builds Apple doesn't list now are offered at the next listing load; nothing is attached meanwhile.
    std::vector<ASCBuild> builds = co_await readOrEmpty<std::vector<ASCBuild>>(
        *workers_, [&asc, &ascAppID] { return asc->builds(ascAppID, buildsShown); });
    if (!ticket.current()) co_return;
    ship_->setBuilds(std::move(builds));
    std::optional<std::string> attached = co_await readOrEmpty<std::optional<std::string>>(
        *workers_, [&asc, &versionID] { return asc->versionBuild(versionID); });
    if (ticket.current()) ship_->setAttachedBuildID(std::move(attached));
}

QCoro::Task<> AppModel::attachBuild(ASCBuild build) {
    const ASCVersion* editable = editableVersion(listing_);
    const std::shared_ptr<AppStoreConnect> asc = connections_->asc();
    if (!asc || !editable || !build.isValid() || busy_ || !selectedAppID_) co_return;
    const ASCVersion version = *editable;
    const std::string appID = *selectedAppID_;
    const SelectionTicket ticket = selectionTicket();
    setBusy("Attaching build " + build.number + "…");
    try {
        co_await workers_->run([&asc, &version, &build] { asc->attachBuild(version.id, build.id); });
    } catch (const std::exception& error) {
        setBusy(std::nullopt);
        setMessage("Couldn't attach build " + build.number + ": " + error.what());
        co_return;
    }
    // Unconfirmed, the owner is told to check App Store Connect.
    const std::optional<std::string> attached = co_await readOrEmpty<std::optional<std::string>>(
        *workers_, [&asc, &version] { return asc->versionBuild(version.id); });
    if (ticket.current()) ship_->setAttachedBuildID(attached);
    setBusy(std::nullopt);
    setMessage(attached == build.id ? "Version " + version.versionString + " now uses build " + build.number +
                                          ". Nothing was submitted."
                                    : "Apple didn't confirm build " + build.number + " on " + version.versionString +
                                          "; check App Store Connect.");
}

QCoro::Task<> AppModel::takePurchaseOutOfReview(ASCPurchase purchase) {
    const std::shared_ptr<AppStoreConnect> asc = connections_->asc();
    if (!asc || !listing_ || busy_) co_return;
    const std::string ascAppID = listing_->app.id;
    const SelectionTicket ticket = selectionTicket();
    setBusy("Taking " + purchase.referenceName + " out of the unsent review submission…");
    int removed = 0;
    try {
        removed = co_await workers_->run([&asc, &ascAppID, &purchase] { return asc->unqueuePurchase(ascAppID, purchase.id); });
    } catch (const std::exception& error) {
        setBusy(std::nullopt);
        setMessage("Couldn't take " + purchase.referenceName + " out: " + error.what());
        co_return;
    }
    setBusy(std::nullopt);
    // The listing reload is of the app the purchase belongs to only while it is still selected.
    if (ticket.current()) co_await loadListing();
    setMessage(removed > 0 ? purchase.referenceName +
                                 " can take new text now. Add it back to the version when you submit for review."
                           : purchase.referenceName + " wasn't in an unsent review submission.");
}

} // namespace lumo
