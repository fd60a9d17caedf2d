#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumo {

// The public half of the Apple Ads key kept in the workspace; the private key never comes back.
struct VantorAdsKey {
    std::string clientID;
    std::string teamID;
    std::string keyID;
    std::optional<std::int64_t> adAccountID;
    std::optional<std::string> adAccountName;

    bool operator==(const VantorAdsKey&) const = default;
};

} // namespace lumo
