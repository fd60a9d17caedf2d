#include "ads/AppleAdsCredentials.h"

#include "asc/ES256Key.h"
#include "base/LumoError.h"
#include "base/RecordJSON.h"

#include <nlohmann/json.hpp>

namespace lumo {

using namespace recordjson;

bool AppleAdsCredentials::isComplete() const {
    return !clientID.empty() && !teamID.empty() && !keyID.empty();
}

ES256Key AppleAdsCredentials::readKey(std::string_view privateKeyPEM) {
    auto key = ES256Key::fromPEM(privateKeyPEM);
    if (!key)
        throw LumoError::badData(
            "The Apple Ads private key can't be read. It must be the PEM text of a P-256 private key.");
    return std::move(*key);
}

nlohmann::json AppleAdsCredentials::toJSON() const {
    nlohmann::json json = {
        {"clientID", clientID}, {"teamID", teamID}, {"keyID", keyID}, {"privateKey", privateKey}};
    putOptional(json, "adAccountID", adAccountID);
    putOptional(json, "adAccountName", adAccountName);
    return json;
}

AppleAdsCredentials AppleAdsCredentials::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The Apple Ads key";
    requireObject(json, record);
    return {requiredText(json, record, "clientID"),       requiredText(json, record, "teamID"),
            requiredText(json, record, "keyID"),          requiredText(json, record, "privateKey"),
            optionalInteger(json, record, "adAccountID"), optionalText(json, record, "adAccountName")};
}

} // namespace lumo
