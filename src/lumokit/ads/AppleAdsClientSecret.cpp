#include "ads/AppleAds.h"
#include "asc/ES256Key.h"
#include "base/Base64.h"
#include "base/RecordJSON.h"

#include <cstdint>
#include <nlohmann/json.hpp>

namespace lumo {

namespace {

constexpr std::int64_t secretLifetime = 3600;

} // namespace

std::string AppleAds::clientSecret(const AppleAdsCredentials& credentials, double now) {
    const ES256Key key = AppleAdsCredentials::readKey(credentials.privateKey);

    const auto issuedAt = static_cast<std::int64_t>(now);
    // nlohmann's objects keep their members sorted by key, so dump() is compact and sorted.
    const nlohmann::json header = {{"alg", "ES256"}, {"kid", credentials.keyID}};
    const nlohmann::json claims = {{"aud", identityOrigin},
                                   {"exp", issuedAt + secretLifetime},
                                   {"iat", issuedAt},
                                   {"iss", credentials.teamID},
                                   {"sub", credentials.clientID}};
    const std::string signingInput =
        base64URLEncode(recordjson::compactText(header)) + "." + base64URLEncode(recordjson::compactText(claims));
    return signingInput + "." + base64URLEncode(key.sign(signingInput));
}

} // namespace lumo
