// Uploading a confirmed screenshot plan: every changed set's files into the asset library, one
// after the other, then the processing wait places them.
#include "asc/AppStoreConnect.h"
#include "base/Clock.h"
#include "base/LumoError.h"
#include "publish/AssetSpecs.h"
#include "publish/ScreenshotImageFile.h"
#include "publish/ScreenshotUploadPlan.h"
#include "publish/ScreenshotUploadResult.h"

#include <stdexcept>

namespace lumo {

namespace {

constexpr const char* partChanged = " This set may be part-changed; upload again to finish it.";

std::string uploadingText(const ScreenshotSetUpload& set, std::size_t position) {
    // Positions count from 0, so position 0 of 5 files reads "1 of 5".
    return set.locale + ": uploading screenshot " + std::to_string(position + 1) + " of " +
           std::to_string(set.files.size()) + "\u2026";
}

std::string joinedBlockers(const std::vector<std::string>& blockers) {
    std::string joined;
    for (const std::string& blocker : blockers)
        joined += (joined.empty() ? "" : " ") + blocker;
    return joined;
}

// One run of the upload phase.
class ScreenshotRun {
public:
    // The client, library ID and progress function are kept as references, so they must outlive
    // the run.
    ScreenshotRun(AppStoreConnect& asc, const std::string& libraryID,
                  const AppStoreConnect::ProgressText& progress, std::stop_token stop)
        : asc_(asc), libraryID_(libraryID), progress_(progress), stop_(std::move(stop)) {}

    // False when the run must end: an authorization failure or a stop request.
    bool upload(const ScreenshotSetUpload& set, ScreenshotUploadResult& result) {
        try {
            // A set joins the list only when each of its files has been uploaded; an exception
            // halfway leaves it out, so a partial set is not placed.
            processing_.push_back(ProcessingScreenshotSet::started(set, uploadFiles(set)));
            return true;
        } catch (const std::exception& error) {
            result.failures.push_back(stoppedSetFailure(set, error, progress_));
            // Later sets would meet the same authorization failure, so the run ends; other errors
            // cost only this set. The stop token is asked directly, so whatever error a stop
            // brings about ends the run too.
            if (isAuthorizationFailure(error) || stop_.stop_requested()) {
                reason_ = failureDescription(error);
                return false;
            }
            return true;
        }
    }

    // Handed out for changing so that the caller can move the list into the processing wait.
    std::vector<ProcessingScreenshotSet>& processing() { return processing_; }
    // Filled only when `upload` returned false; until then it is empty.
    const std::string& endReason() const { return reason_; }

private:
    std::vector<std::string> uploadFiles(const ScreenshotSetUpload& set) {
        // Fetched for the first set that uploads and kept for the run. If the request throws, the
        // index stays unset and the next set asks again.
        if (!index_) index_ = asc_.libraryImageIndex(libraryID_, asc_.clock().now(), stop_);
        std::vector<std::string> images;
        for (std::size_t position = 0; position < set.files.size(); ++position) {
            if (progress_) progress_(uploadingText(set, position));
            // Asked before each file, so a stop takes effect between images. `upload` catches this
            // error and sees the stop on the token.
            if (stop_.stop_requested()) throw std::runtime_error("The upload was stopped.");
            // Read and compared with the plan just before sending, which also means this loop
            // holds one image's bytes at a time.
            const std::string bytes = plannedScreenshotImage(set, position);
            const std::string label = set.locale + " " + set.group + " " + std::to_string(position + 1);
            const std::string id =
                asc_.uploadLibraryImage(set.files[position], libraryID_, label, *index_, bytes, stop_);
            images.push_back(id);
            // The index isn't fetched again during the run, so the image is entered here by hand.
            // Without this, the same picture in a later set or position would be missing from the
            // index passed to uploadLibraryImage.
            LibraryImageEntry& entry = (*index_)[contentHash(bytes)];
            entry.id = id;
            entry.fileSize = static_cast<int64_t>(bytes.size());
            entry.ids.insert(id);
        }
        return images;
    }

    AppStoreConnect& asc_;
    const std::string& libraryID_;
    const AppStoreConnect::ProgressText& progress_;
    std::stop_token stop_;
    std::optional<LibraryImageIndex> index_;
    std::vector<ProcessingScreenshotSet> processing_;
    std::string reason_;
};

} // namespace

void reportNotPlaced(std::size_t count, const std::string& reason,
                     const std::function<void(const std::string&)>& progress) {
    if (!progress || count == 0) return;
    progress("The upload stopped (" + reason + "); " + std::to_string(count) +
             (count == 1 ? " screenshot set was" : " screenshot sets were") +
             " not placed. Upload again to place " + (count == 1 ? "it." : "them."));
}

bool isAuthorizationFailure(const std::exception& error) {
    // Casting the address gives null for other exception types, where casting a reference would
    // throw.
    const auto* lumo = dynamic_cast<const LumoError*>(&error);
    if (!lumo) return false;
    if (lumo->kind() == LumoError::Kind::missingCredentials) return true;
    return lumo->kind() == LumoError::Kind::http && (lumo->status() == 401 || lumo->status() == 403);
}

std::string failureDescription(const std::exception& error) {
    if (const auto* lumo = dynamic_cast<const LumoError*>(&error)) return lumo->description();
    return error.what();
}

ScreenshotUploadResult::Failure stoppedSetFailure(const ScreenshotSetUpload& set, const std::exception& error,
                                                  const std::function<void(const std::string&)>& progress) {
    const std::string description = failureDescription(error);
    if (progress)
        progress(set.locale + ": stopped this set (" + description + "); going on with the others.");
    return {set.id(), description + partChanged};
}

ScreenshotUploadResult::Failure notPlacedFailure(const ScreenshotSetUpload& set, const std::string& reason) {
    return {set.id(), "Not placed: the upload stopped before this set was placed (" + reason +
                          "). Upload again to place it."};
}

// Works in two phases: the changed sets are uploaded first, then waitForProcessing takes over
// those that got through. Outcomes are gathered in the result, so one set's failure doesn't hide
// what became of the others.
ScreenshotUploadResult AppStoreConnect::uploadScreenshots(const ScreenshotUploadPlan& plan,
                                                          const std::string& libraryID,
                                                          const ScreenshotWaitOptions& options,
                                                          const ProgressText& progress,
                                                          std::stop_token stop) {
    ScreenshotUploadResult result;
    // A single blocker refuses the whole plan before any request is made.
    if (!plan.blockers.empty()) {
        result.failures.push_back({"plan", joinedBlockers(plan.blockers)});
        return result;
    }
    ScreenshotRun run(*this, libraryID, progress, stop);
    for (std::size_t index = 0; index < plan.sets.size(); ++index) {
        const ScreenshotSetUpload& set = plan.sets[index];
        if (set.unchanged) {
            std::vector<std::string> placements;
            for (const ScreenshotPlacement& placed : set.replacing)
                placements.push_back(placed.id);
            // Nothing is sent for an unchanged set; the placements found while planning are
            // reported as its result.
            result.done.push_back({set.locale, set.group, std::move(placements)});
            continue;
        }
        // The language wasn't on the version when the plan was made, so only this set fails and
        // the others go on.
        if (set.versionLocalizationID.empty()) {
            result.failures.push_back({set.id(), set.locale + " isn't on the version yet."});
            continue;
        }
        // True doesn't mean the set got through: a failure that lets the run go on is already in
        // the result.
        if (run.upload(set, result)) continue;
        // The run ends here: nothing uploaded so far gets placed, and nothing after is tried.
        std::size_t notPlaced = 0;
        // The set that ended the run has its own failure already and isn't counted. If the third
        // of five changed sets is refused with 401 after two uploads, the two before it and the
        // two after it make 4 not placed.
        for (const ProcessingScreenshotSet& uploaded : run.processing()) {
            result.failures.push_back(notPlacedFailure(uploaded.set, run.endReason()));
            ++notPlaced;
        }
        for (std::size_t later = index + 1; later < plan.sets.size(); ++later) {
            // Unchanged sets already show their images, so the stop costs them nothing.
            if (plan.sets[later].unchanged) continue;
            result.failures.push_back(notPlacedFailure(plan.sets[later], run.endReason()));
            ++notPlaced;
        }
        reportNotPlaced(notPlaced, run.endReason(), progress);
        return result;
    }
    // Placing waits until the last set is through the upload loop. The list is moved out, so `run`
    // has no sets to offer afterwards.
    ScreenshotUploadResult waited =
        waitForProcessing(std::move(run.processing()), libraryID, options, progress, std::move(stop));
    // Added behind the entries made during the upload, so unchanged sets stand first in `done`.
    result.done.insert(result.done.end(), waited.done.begin(), waited.done.end());
    result.failures.insert(result.failures.end(), waited.failures.begin(), waited.failures.end());
    return result;
}

} // namespace lumo
