// Writing the listing with the approved drafts laid over it, and the finished screenshots, into a
// folder for fastlane; like a new version, it bypasses the upload plan.
#include "app/model/KeywordsModel.h"
#include "app/model/ModelContext.h"
#include "app/model/PortfolioModel.h"
#include "app/model/ShipModel.h"
#include "app/model/runtime/WorkerPool.h"
#include "publish/FastlaneExport.h"

#include <filesystem>
#include <system_error>

namespace lumo {

QCoro::Task<> ShipModel::writeFastlaneFolder(std::string folder) {
    if (!ctx_.listing) co_return;
    // Only drafts of the listing's own app: a draft of another app never reaches this export.
    const TrackedApp* app = portfolio_.selectedApp(ctx_.selectedAppID);
    std::vector<ListingText> approved;
    if (app && app->ascID == ctx_.listing->app.id)
        for (const Proposal& proposal : keywords_.proposals())
            if (proposal.status == "approved" && proposal.appID == app->id)
                approved.push_back(proposal.listing);
    const std::vector<ListingText> texts = FastlaneExport::textsByLocale(ctx_.listing->languages, approved);
    const std::filesystem::path shots = screenshotFolder();
    // Writing every file and copying every screenshot takes a while: it runs on a worker.
    struct Written {
        size_t metadata = 0;
        size_t screenshots = 0;
    };
    try {
        const Written written = co_await ctx_.workers.runLong([&texts, &folder, &shots] {
            Written counts;
            counts.metadata = FastlaneExport::writeMetadata(texts, folder).size();
            std::error_code missing;
            if (std::filesystem::exists(shots, missing))
                counts.screenshots = FastlaneExport::copyScreenshots(shots, folder).size();
            return counts;
        });
        ctx_.setMessage("Wrote " + std::to_string(written.metadata) + " metadata files and " +
                        std::to_string(written.screenshots) + " screenshots for fastlane to " + folder + ".");
    } catch (const std::exception& error) {
        ctx_.setMessage(std::string("Couldn't write the fastlane folder: ") + error.what());
    }
}

} // namespace lumo
