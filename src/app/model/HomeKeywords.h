#pragma once

#include "store/KeywordStatus.h"
#include "store/TrackedApp.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo {

// The selected app's home storefront and its most popular tracked terms, which seed Apple's
// keyword ideas. Plain functions over the model's fields.
struct HomeKeywords {
    HomeKeywords() = delete;

    // The region of the app's primary locale when the app is tracked there, else its first
    // country; "us" without a selected app or without countries.
    static std::string country(const std::vector<TrackedApp>& apps,
                               const std::optional<std::string>& selectedAppID);

    // Up to three checked terms of the selected app in its home country, most popular first (Apple
    // Ads popularity, else the latest check's); equal ones keep their order.
    static std::vector<std::string> topTerms(const std::vector<KeywordStatus>& statuses,
                                             const std::vector<TrackedApp>& apps,
                                             const std::optional<std::string>& selectedAppID);
};

} // namespace lumo
