/*
 * Reads and writes the sign-in settings as JSON and offers the sign-in address only when it
 * parses. The stored string stays as it was received, so toJSON writes back even an address that
 * signInURL withholds.
 */
#include "signin/MemberAuthClerkConfig.h"

#include "base/ParsedURL.h"
#include "signin/MemberAuthJSON.h"

#include <stdexcept>

namespace lumo {

std::optional<std::string> MemberAuthClerkConfig::signInURL() const {
    if (!signInURLString || !ParsedURL::parse(*signInURLString)) return std::nullopt;
    return signInURLString;
}

nlohmann::json MemberAuthClerkConfig::toJSON() const {
    nlohmann::json json = {{"clerkEnabled", clerkEnabled}};
    // An absent value leaves its key out instead of writing null.
    if (publishableKey) json["publishableKey"] = *publishableKey;
    if (signInURLString) json["signInUrl"] = *signInURLString;
    return json;
}

MemberAuthClerkConfig MemberAuthClerkConfig::fromJSON(const nlohmann::json& json) {
    const MemberAuthJSON object(json);
    MemberAuthClerkConfig config;
    config.publishableKey = object.optionalString("publishableKey");
    config.clerkEnabled = object.requiredBool("clerkEnabled");
    config.signInURLString = object.optionalString("signInUrl");
    return config;
}

} // namespace lumo
