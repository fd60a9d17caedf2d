#include "asc/ASCCredentials.h"

#include "asc/ES256Key.h"
#include "base/AppFolders.h"
#include "base/Base64.h"
#include "base/LumoError.h"
#include "base/RecordJSON.h"
#include "base/SmallFile.h"
#include "base/Text.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace lumo {

using namespace recordjson;

namespace {

constexpr int tokenLifetime = 600;


bool allValuesAreText(const nlohmann::json& json) {
    if (!json.is_object()) return false;
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string()) return false;
    }
    return true;
}

} // namespace

ASCCredentials ASCCredentials::make(std::string_view issuerID, std::string_view keyID,
                                    std::string privateKey) {
    return ASCCredentials{Text::trimmed(issuerID), Text::trimmed(keyID), std::move(privateKey)};
}

std::optional<ASCCredentials> ASCCredentials::fromEnvironment() {
    const char* path = std::getenv("LUMO_ASC_CONFIG");
    if (!path) return std::nullopt;
    return fromConfigFile(path);
}

std::optional<ASCCredentials> ASCCredentials::fromConfigFile(const std::string& path) {
    const auto bytes = readSmallFile(AppFolders::expandingTilde(path));
    if (!bytes) return std::nullopt;
    const nlohmann::json config = nlohmann::json::parse(*bytes, nullptr, false);
    if (config.is_discarded() || !allValuesAreText(config)) return std::nullopt;
    if (!config.contains("issuerID") || !config.contains("keyID") || !config.contains("keyPath")) {
        return std::nullopt;
    }
    auto key = readSmallFile(AppFolders::expandingTilde(config["keyPath"].get<std::string>()));
    if (!key || !Text::isValidUTF8(*key)) return std::nullopt;
    return make(config["issuerID"].get<std::string>(), config["keyID"].get<std::string>(), std::move(*key));
}

std::string ASCCredentials::jwt(double now) const {
    const auto key = ES256Key::fromPEM(privateKey);
    if (!key) throw LumoError::badData("The private key isn't a valid App Store Connect .p8 key.");

    const auto issuedAt = static_cast<std::int64_t>(now);
    const nlohmann::json header = {{"alg", "ES256"}, {"kid", keyID}, {"typ", "JWT"}};
    const nlohmann::json claims = {{"aud", "appstoreconnect-v1"},
                                   {"exp", issuedAt + tokenLifetime},
                                   {"iat", issuedAt},
                                   {"iss", issuerID}};
    const std::string signingInput =
        base64URLEncode(compactText(header)) + "." + base64URLEncode(compactText(claims));
    return signingInput + "." + base64URLEncode(key->sign(signingInput));
}

nlohmann::json ASCCredentials::toJSON() const {
    return {{"issuerID", issuerID}, {"keyID", keyID}, {"privateKey", privateKey}};
}

ASCCredentials ASCCredentials::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The App Store Connect credentials";
    requireObject(json, record);
    return ASCCredentials{requiredText(json, record, "issuerID"), requiredText(json, record, "keyID"),
                          requiredText(json, record, "privateKey")};
}

} // namespace lumo
