#pragma once

#include "publish/ScreenshotUploadPlan.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumo {

class Sleeper;

// What a screenshot upload achieved: the sets the version shows now, and the sets that failed or
// were not placed, each with a sentence for the owner.
struct ScreenshotUploadResult {
    struct Done {
        std::string locale;
        std::string group;
        std::vector<std::string> placements;
        bool operator==(const Done&) const = default;
    };
    struct Failure {
        std::string set; // a set id, or "plan"
        std::string error;
        bool operator==(const Failure&) const = default;
    };

    std::vector<Done> done;
    std::vector<Failure> failures;
};

// A set whose files are in the library, waiting for Apple to process them.
struct ProcessingScreenshotSet {
    ScreenshotSetUpload set;
    // One library image per file, in file order; a fresh copy takes its position's place.
    std::vector<std::string> images;
    std::set<std::size_t> pending;
    std::set<std::size_t> resent;

    static ProcessingScreenshotSet started(ScreenshotSetUpload set, std::vector<std::string> images) {
        std::set<std::size_t> pending;
        for (std::size_t index = 0; index < images.size(); ++index)
            pending.insert(index);
        return {std::move(set), std::move(images), std::move(pending), {}};
    }
};

// How the processing wait paces itself.
struct ScreenshotWaitOptions {
    // The whole wait; 600 s plus 5 s per image when absent.
    std::optional<double> timeLimit;
    double pollInterval = 5.0;
    // An image unfinished this long after its last change gets one fresh copy.
    double resendAfter = 300.0;
    // The system's when null.
    Sleeper* sleeper = nullptr;
};

// The library image states in which Apple has finished with an image.
const std::set<std::string>& finishedImageStates();

// Missing credentials, or App Store Connect or Apple's storage answering 401 or 403: nothing more
// of the run can go through.
bool isAuthorizationFailure(const std::exception& error);

// The failure of a set that stopped part-way; `progress` hears that the run goes on with the others.
ScreenshotUploadResult::Failure stoppedSetFailure(const ScreenshotSetUpload& set, const std::exception& error,
                                                  const std::function<void(const std::string&)>& progress);

// The entry of a set the run never placed because it ended early for `reason`.
ScreenshotUploadResult::Failure notPlacedFailure(const ScreenshotSetUpload& set, const std::string& reason);
// Tells `progress` how many sets the run never placed because it ended early for `reason`.
void reportNotPlaced(std::size_t count, const std::string& reason,
                     const std::function<void(const std::string&)>& progress);

// The user-facing description of any error.
std::string failureDescription(const std::exception& error);

} // namespace lumo
