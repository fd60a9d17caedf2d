#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumo {

// A short-lived Apple Ads access token that the web service minted from the workspace's key.
struct VantorAdsToken {
    std::string token; // never empty
    double expiresAt = 0; // seconds since 1970
    std::optional<std::int64_t> adAccountID; // the account the workspace key acts for
    std::optional<std::string> adAccountName;

    bool operator==(const VantorAdsToken&) const = default;
};

} // namespace lumo
