// Two actions of the ship step that bypass the upload plan: asking App Store Connect for the next
// version of the selected app, and writing the listing with the approved drafts laid over it, and
// the finished screenshots, into a folder for fastlane.
#include "app/model/AppModel.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/runtime/WorkerPool.h"
#include "asc/AppStoreConnect.h"
#include "publish/FastlaneExport.h"
#include "publish/VersionNumber.h"

#include <filesystem>
#include <system_error>

namespace lumo {

QCoro::Task<> AppModel::createVersion(std::string versionString) {
    const std::shared_ptr<AppStoreConnect> asc = connections_->asc();
    if (!asc || !listing_ || busy_) co_return;
    if (listing_->pending) {
        setMessage("Apple allows a new version once " + listing_->pending->versionString +
                   " is released or removed from review.");
        co_return;
    }
    if (!VersionNumber::parse(versionString)) {
        setMessage(versionString + " isn't a version number Apple accepts (like 2.4 or 2.4.1).");
        co_return;
    }
    const std::string ascAppID = listing_->app.id;
    const SelectionTicket ticket = selectionTicket();
    setBusy("Creating version " + versionString + "…");
    try {
        co_await workers_->run([&asc, &ascAppID, &versionString] { asc->createVersion(ascAppID, versionString, "IOS"); });
    } catch (const std::exception& error) {
        setBusy(std::nullopt);
        setMessage("Couldn't create " + versionString + ": " + error.what());
        co_return;
    }
    setBusy(std::nullopt);
    setMessage("Created version " + versionString +
               " in App Store Connect. It copied your current listing; Ship now shows what Upload changes.");
    if (ticket.current()) co_await loadListing();
}

QCoro::Task<> AppModel::writeFastlaneFolder(std::string folder) {
    if (!listing_) co_return;
    // Only drafts of the listing's own app: a draft of another app never reaches this export.
    const TrackedApp* app = selectedApp();
    std::vector<ListingText> approved;
    if (app && app->ascID == listing_->app.id)
        for (const Proposal& proposal : keywords_->proposals())
            if (proposal.status == "approved" && proposal.appID == app->id) approved.push_back(proposal.listing);
    const std::vector<ListingText> texts = FastlaneExport::textsByLocale(listing_->languages, approved);
    const std::filesystem::path shots = screenshotFolder();
    // Writing every file and copying every screenshot takes a while: it runs on a worker.
    struct Written {
        size_t metadata = 0;
        size_t screenshots = 0;
    };
    try {
        const Written written = co_await workers_->runLong([&texts, &folder, &shots] {
            Written counts;
            counts.metadata = FastlaneExport::writeMetadata(texts, folder).size();
            std::error_code missing;
            if (std::filesystem::exists(shots, missing))
                counts.screenshots = FastlaneExport::copyScreenshots(shots, folder).size();
            return counts;
        });
        setMessage("Wrote " + std::to_string(written.metadata) + " metadata files and " +
                   std::to_string(written.screenshots) + " screenshots for fastlane to " + folder + ".");
    } catch (const std::exception& error) {
        setMessage(std::string("Couldn't write the fastlane folder: ") + error.what());
    }
}

} // namespace lumo
