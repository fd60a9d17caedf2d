#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace lumo {

class ES256Key;

// The developer's own Apple Ads API key. The private key text is a secret: it is never put into an
// error, a log, a result or a plain file.
struct AppleAdsCredentials {
    std::string clientID;
    std::string teamID;
    std::string keyID;
    // PEM text of a P-256 private key.
    std::string privateKey;
    // The ad account that requests act for, and its name for display.
    std::optional<std::int64_t> adAccountID;
    std::optional<std::string> adAccountName;

    bool operator==(const AppleAdsCredentials&) const = default;

    // All three identifiers are there. A key pair made in Settings whose public half is not yet
    // registered with Apple has none: a pending key. The private key is not examined.
    bool isComplete() const;

    // The signing key of a PEM text. Throws LumoError::badData, without any of the text, when it is
    // not an unencrypted P-256 private key.
    static ES256Key readKey(std::string_view privateKeyPEM);

    // Keys "clientID", "teamID", "keyID", "privateKey", and "adAccountID" / "adAccountName" only
    // when present.
    nlohmann::json toJSON() const;
    // Throws LumoError::badData for a missing or mistyped member; an account id must be a whole
    // number.
    static AppleAdsCredentials fromJSON(const nlohmann::json& json);
};

} // namespace lumo
