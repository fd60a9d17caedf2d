#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// The developer's own App Store Connect API key. The private key text is a secret: it is never put
// into an error, a log or a result.
struct ASCCredentials {
    std::string issuerID;
    std::string keyID;
    // The whole text of the key's .p8 file (PEM).
    std::string privateKey;

    bool operator==(const ASCCredentials&) const = default;

    // Trims white space and line breaks around the issuer and key ids; the key text stays as given.
    static ASCCredentials make(std::string_view issuerID, std::string_view keyID, std::string privateKey);

    // The key named by the JSON file at "LUMO_ASC_CONFIG"; none when anything is missing or unreadable.
    static std::optional<ASCCredentials> fromEnvironment();
    // The same from a configuration file: {"issuerID": ..., "keyID": ..., "keyPath": ...}, every
    // top-level value a string, "~" at the start of a path meaning the home folder.
    static std::optional<ASCCredentials> fromConfigFile(const std::string& path);

    // An ES256 token for the App Store Connect API, valid for 600 s from `now` (seconds since 1970).
    // Throws LumoError::badData when the key is not a PEM P-256 private key.
    std::string jwt(double now) const;

    // Values are kept as they stand (no trimming).
    nlohmann::json toJSON() const;
    static ASCCredentials fromJSON(const nlohmann::json& json);
};

} // namespace lumo
