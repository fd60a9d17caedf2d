// The processing wait: polls the asset library until Apple has processed each uploaded set's
// images, sends one fresh copy of an image left unfinished too long, and places each finished set.
#include "asc/AppStoreConnect.h"
#include "base/Clock.h"
#include "base/ISO8601.h"
#include "base/LumoError.h"
#include "base/RecordJSON.h"
#include "publish/ScreenshotImageFile.h"
#include "publish/ScreenshotUploadPlan.h"
#include "publish/ScreenshotUploadResult.h"

#include <cmath>
#include <stdexcept>

namespace lumo {

namespace {

// Counts repeats after failures in a row: the first and second failed listing are tried again, the
// third ends the wait. A listing that works sets the count back to 0.
constexpr int listRepeats = 2;

// Counts images still unfinished, not sets. Sets already placed or failed are no longer in the
// list, so the number covers what is left to wait for.
std::string waitingText(const std::vector<ProcessingScreenshotSet>& waiting) {
    std::size_t pending = 0;
    for (const ProcessingScreenshotSet& set : waiting)
        pending += set.pending.size();
    return "Waiting for Apple to process " + std::to_string(pending) + " screenshots\u2026";
}

// Why Apple could not process the image: its "stateDetails" as text, else as compact JSON.
std::string failedReason(const ASCResource& image) {
    const JSONValue* details = image.attribute("stateDetails");
    if (!details) return "no reason given";
    // Text is returned as it is, because as JSON it would appear in quotes.
    if (details->is_string()) return details->get<std::string>();
    return recordjson::compactText(*details);
}

// Thrown and caught within visit, so running out of time fails one set at a time and not the whole
// wait. The seconds are cut to a whole number: 712.9 reads as 712.
class StillProcessing : public LumoError {
public:
    StillProcessing(std::size_t pending, double limit)
        : LumoError(notFound("Apple was still processing " + std::to_string(pending) + " screenshots after " +
                             std::to_string(static_cast<long long>(std::trunc(limit))) +
                             " seconds, even after sending a fresh copy. Upload again later; images Apple "
                             "finished are reused.")) {}
};

// One wait, from the first poll to the last.
class ProcessingWait {
public:
    // Keeps references to the library id, the options and the progress callback, which must
    // outlive the object. The clock starts here, before the first poll.
    ProcessingWait(AppStoreConnect& asc, const std::string& libraryID, const ScreenshotWaitOptions& options,
                   const AppStoreConnect::ProgressText& progress, std::stop_token stop, double limit)
        : asc_(asc), libraryID_(libraryID), options_(options), progress_(progress), stop_(std::move(stop)),
          sleeper_(options.sleeper ? *options.sleeper : SystemSleeper::shared()), start_(asc.clock().now()),
          limit_(limit) {}

    // Each round lists the library once and visits every waiting set, which then ends up in the
    // result as done or failed, or in `next` for another round. Call it once per object, since
    // each return moves result_ out.
    ScreenshotUploadResult run(std::vector<ProcessingScreenshotSet> waiting) {
        int failedLists = 0;
        while (!waiting.empty()) {
            if (progress_) progress_(waitingText(waiting));
            std::vector<ASCResource> listed;
            try {
                listed = asc_.all("/v1/appAssetLibraries/" + AppStoreConnect::segment(libraryID_) +
                                      "/images?limit=200",
                                  stop_);
            } catch (const std::exception& error) {
                // A listing may fail for a passing reason, so it is repeated after a pause. An
                // authorization failure, a stop or a used-up time limit would not get better, so
                // those fail all waiting sets at once.
                if (failedLists < listRepeats && !isAuthorizationFailure(error) && !stop_.stop_requested() &&
                    elapsed() <= limit_) {
                    sleeper_.sleep(options_.pollInterval, stop_);
                    ++failedLists;
                    continue;
                }
                for (const ProcessingScreenshotSet& set : waiting)
                    result_.failures.push_back(stoppedSetFailure(set.set, error, progress_));
                return std::move(result_);
            }
            failedLists = 0;
            // Image states must be fresh in each round. With old entries left in, find would keep
            // answering with the state of an earlier poll.
            table_.clear();
            for (ASCResource& image : listed)
                table_.insert_or_assign(image.id, std::move(image));
            std::vector<ProcessingScreenshotSet> next;
            for (std::size_t index = 0; index < waiting.size(); ++index) {
                if (visit(waiting[index], next)) continue;
                // An authorization failure or a stop: nothing else can be placed.
                std::size_t notPlaced = 0;
                // The set that ended the wait has already been recorded by visit. What remains are
                // the sets kept earlier in this round and those not yet visited; both are reported
                // as not placed, so no set goes missing from the result.
                for (const ProcessingScreenshotSet& kept : next) {
                    result_.failures.push_back(notPlacedFailure(kept.set, endReason_));
                    ++notPlaced;
                }
                for (std::size_t later = index + 1; later < waiting.size(); ++later) {
                    result_.failures.push_back(notPlacedFailure(waiting[later].set, endReason_));
                    ++notPlaced;
                }
                reportNotPlaced(notPlaced, endReason_, progress_);
                return std::move(result_);
            }
            waiting = std::move(next);
            // Leaves before the pause, so the last placed set isn't followed by a needless wait.
            if (waiting.empty()) break;
            sleeper_.sleep(options_.pollInterval, stop_);
            // A stop may arrive during the pause. Checking here gives each waiting set a clear
            // failure instead of starting another listing.
            if (stop_.stop_requested()) {
                const std::runtime_error stopped(
                    "The upload was stopped while Apple processed the screenshots.");
                for (const ProcessingScreenshotSet& set : waiting)
                    result_.failures.push_back(stoppedSetFailure(set.set, stopped, progress_));
                return std::move(result_);
            }
        }
        return std::move(result_);
    }

private:
    double elapsed() const { return asc_.clock().now() - start_; }

    // Looks at the set's pending images; places the set once none is pending. False when the wait
    // must end.
    bool visit(ProcessingScreenshotSet& set, std::vector<ProcessingScreenshotSet>& next) {
        try {
            // Walks a copy, because checkImage erases finished positions from set.pending and
            // would otherwise invalidate the running iterator.
            for (const std::size_t position : std::set<std::size_t>(set.pending))
                checkImage(set, position);
            // Tested before the time limit, so a set whose last image finishes late is still
            // placed.
            if (set.pending.empty()) {
                std::vector<std::string> placements =
                    asc_.placeScreenshots(set.set, set.images, progress_, stop_);
                result_.done.push_back({set.set.locale, set.set.group, std::move(placements)});
            } else if (elapsed() > limit_) {
                throw StillProcessing(set.pending.size(), limit_);
            } else {
                // The set is moved away only here, as the last step that uses it; the handler
                // below still needs set.set after any exception.
                next.push_back(std::move(set));
            }
            return true;
        } catch (const std::exception& error) {
            result_.failures.push_back(stoppedSetFailure(set.set, error, progress_));
            // An ordinary failure concerns this set alone, so the others go on. Lost authorization
            // or a stop would hit every later request as well.
            if (!isAuthorizationFailure(error) && !stop_.stop_requested()) return true;
            endReason_ = failureDescription(error);
            return false;
        }
    }

    // Moves the position on: finished, taken over from a copy, or copied afresh. Throws for an image
    // Apple could not process.
    void checkImage(ProcessingScreenshotSet& set, std::size_t position) {
        // A reference into set.images: assigning to it changes the id that placeScreenshots later
        // receives.
        std::string& id = set.images[position];
        // The same library image can stand in several sets. Once a fresh copy was sent for one,
        // the others switch to that copy instead of uploading their own. The position stays
        // pending, and the copy's state is looked at in the next round.
        if (const auto copy = replacements_.find(id); copy != replacements_.end()) {
            id = copy->second;
            set.resent.insert(position);
            return;
        }
        const ASCResource& image = find(id);
        const std::string state = image.string("state").value_or("");
        if (finishedImageStates().contains(state)) {
            set.pending.erase(position);
            return;
        }
        if (state == "FAILED")
            throw LumoError::badData("Apple couldn't process " + image.string("fileName").value_or(id) +
                                     ": " + failedReason(image));
        // One fresh copy per position is the limit. After that the position just waits until it
        // finishes or the time runs out.
        if (set.resent.contains(position)) return;
        const auto modified = image.string("lastModifiedDate");
        // A missing or unreadable date falls back to the start of the wait. With resendAfter at
        // 300 and no date, the copy goes out at the first poll more than 300 seconds after the
        // start.
        const double since = (modified ? ISO8601::parse(*modified) : std::nullopt).value_or(start_);
        if (asc_.clock().now() - since <= options_.resendAfter) return;
        set.resent.insert(position);
        if (progress_)
            progress_(set.set.locale + ": sending screenshot " + std::to_string(position + 1) +
                      " again\u2026");
        // Copied as text because `id` is a reference and is overwritten below, while the
        // replacement must be filed under the old id.
        const std::string old = id;
        const std::string label = set.set.locale + " " + set.set.group + " " + std::to_string(position + 1);
        // The index is passed empty on purpose: a filled one could match the same bytes and hand
        // back the very image that is stuck.
        const std::string copy = asc_.uploadLibraryImage(set.set.files.at(position), libraryID_, label, {},
                                                         plannedScreenshotImage(set.set, position), stop_);
        replacements_[old] = copy;
        id = copy;
    }

    // The listed image, else asked for alone (once per poll).
    const ASCResource& find(const std::string& id) {
        // The returned reference points into table_ and holds until the next round clears it;
        // adding entries to a std::map doesn't move the others.
        if (const auto listed = table_.find(id); listed != table_.end()) return listed->second;
        std::vector<ASCResource> answer =
            asc_.getDecoded("/v1/appAssetLibraryImages/" + AppStoreConnect::segment(id), stop_).resources();
        if (answer.empty()) throw LumoError::badData("No library image in App Store Connect's response");
        // Stored under the id that was asked for, so another position with the same image finds it
        // without a second request in this round.
        return table_.insert_or_assign(id, std::move(answer.front())).first->second;
    }

    AppStoreConnect& asc_;
    const std::string& libraryID_;
    const ScreenshotWaitOptions& options_;
    const AppStoreConnect::ProgressText& progress_;
    std::stop_token stop_;
    Sleeper& sleeper_;
    // Clock reading in seconds; the time limit counts from it, and it stands in for a missing
    // modification date.
    double start_;
    double limit_;
    ScreenshotUploadResult result_;
    // From the id of a stuck image to that of its fresh copy. Unlike table_ it lasts for the whole
    // wait, since other sets may reach the old id rounds later.
    std::map<std::string, std::string> replacements_;
    std::map<std::string, ASCResource> table_;
    // Filled when visit returns false, and read right after that for the sets that could not be
    // placed.
    std::string endReason_;
};

} // namespace

// Works out the time limit, checks the options and hands the sets to a single ProcessingWait.
// Failures of sets come back in the result; unusable options throw before the first request.
ScreenshotUploadResult AppStoreConnect::waitForProcessing(std::vector<ProcessingScreenshotSet> sets,
                                                          const std::string& libraryID,
                                                          const ScreenshotWaitOptions& options,
                                                          const ProgressText& progress,
                                                          std::stop_token stop) {
    std::size_t images = 0;
    for (const ProcessingScreenshotSet& set : sets)
        images += set.images.size();
    // Counts all images of the sets, finished ones included: 20 images give 600 + 5 * 20 = 700
    // seconds.
    const double limit = options.timeLimit.value_or(600.0 + 5.0 * static_cast<double>(images));
    if (sets.empty()) return {};
    // With a limit that is not a number, the comparison with the elapsed time would be false
    // forever, and an unfinished image would keep the loop running without end.
    if (!std::isfinite(limit) || !std::isfinite(options.pollInterval) || options.pollInterval < 0)
        throw std::invalid_argument(
            "The processing wait needs a finite limit and a finite, non-negative pause.");
    return ProcessingWait(*this, libraryID, options, progress, std::move(stop), limit).run(std::move(sets));
}

} // namespace lumo
