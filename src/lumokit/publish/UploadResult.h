#pragma once

#include "publish/UploadStep.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo {

// What sending a plan achieved: the steps App Store Connect accepted, in order, and where it stopped.
// A step counts as done only once Apple accepted it, so `done` never claims more than went out.
struct UploadResult {
    struct Failure {
        UploadStep step;   // as it was sent
        std::string error; // for the owner
    };

    std::vector<UploadStep> done;
    std::optional<Failure> failed;
    // The owner stopped the run between two steps; the steps after `done` were not sent.
    bool stopped = false;
};

} // namespace lumo
