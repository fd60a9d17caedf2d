#pragma once

#include <cstddef>
#include <string>

namespace lumo {

// Where a run of upload steps stands: how many went out of how many, and what goes out next.
struct UploadProgress {
    std::size_t done = 0;
    std::size_t total = 0;
    std::string label; // "de-DE: Update keywords"

    bool operator==(const UploadProgress&) const = default;
};

} // namespace lumo
