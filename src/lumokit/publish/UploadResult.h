#pragma once

#include "publish/UploadStep.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo {

// What sending a plan achieved: the steps App Store Connect accepted, in order, and where it stopped.
struct UploadResult {
    struct Failure {
        UploadStep step;   // as it was sent
        std::string error; // for the owner
    };

    std::vector<UploadStep> done;
    std::optional<Failure> failed;
};

} // namespace lumo
