#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// The web service's answer to a request for an App Store Connect token.
struct VantorAppleToken {
    std::string token;
    double expiresAt = 0; // seconds since 1970
    std::string issuerID; // empty when not given
    std::string keyID;    // empty when not given
    std::optional<std::string> vendorID;

    // Throws SyncError::badResponse "apple-token: no token in Vantor's answer" unless the body is
    // a JSON object with a non-empty "token" and a readable "expiresAt".
    static VantorAppleToken decode(std::string_view body);

    bool operator==(const VantorAppleToken&) const = default;
};

} // namespace lumo
