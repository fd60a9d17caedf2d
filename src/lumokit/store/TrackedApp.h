#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace lumo {

// One app the user tracks (a row of table apps).
struct TrackedApp {
    std::string id;
    std::string name;
    std::optional<std::string> bundleID;
    std::optional<std::string> ascID;    // App Store Connect
    std::optional<int64_t> storeID;      // public App Store
    std::string primaryLocale = "en-US"; // the main listing language, such as "en-US"
    std::optional<std::string> iconURL;
    std::vector<std::string> countries; // lower-case storefront codes, in the app's own order
    double addedAt = 0;                 // seconds since 1970

    bool operator==(const TrackedApp&) const = default;

    nlohmann::json toJSON() const;
    static TrackedApp fromJSON(const nlohmann::json& json);
};

} // namespace lumo
