#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ads/AdsSuggestion.h"

namespace lumo {

// The suggestions for one seed word, or for the app as a whole when there is no seed.
struct AdsIdeaGroup {
    std::optional<std::string> seed; // as the caller wrote it
    std::vector<AdsSuggestion> ideas; // highest popularity first

    bool operator==(const AdsIdeaGroup&) const = default;

    // The seed, or "" for the app-wide group.
    std::string id() const { return seed.value_or(""); }
};

} // namespace lumo
