#include "signin/VantorMemberSession.h"

#include "base/ParsedURL.h"
#include "base/Text.h"
#include "signin/MemberAuthJSON.h"
#include "signin/TrustedOrigin.h"

#include <algorithm>
#include <stdexcept>

namespace lumo {

namespace {

// Seconds from 1970-01-01 to 2001-01-01, the epoch of stored expiry times.
constexpr double referenceDateOffset = 978'307'200;

// The new key when it is present and not null (it must then be text), else the old one.
std::string idWithLegacyKey(const MemberAuthJSON& object, const char* key, const char* legacyKey) {
    if (const auto value = object.optionalString(key)) return *value;
    return object.requiredString(legacyKey);
}

} // namespace

bool VantorMemberIdentity::isValid() const {
    return !Text::trimmed(memberID).empty() && !Text::trimmed(workspaceID).empty();
}

nlohmann::json VantorMemberIdentity::toJSON() const {
    return {{"memberID", memberID}, {"workspaceID", workspaceID}};
}

VantorMemberIdentity VantorMemberIdentity::fromJSON(const nlohmann::json& json) {
    const MemberAuthJSON object(json);
    return {idWithLegacyKey(object, "memberID", "memberId"),
            idWithLegacyKey(object, "workspaceID", "workspaceId")};
}

bool VantorMemberSession::isValid() const {
    return !Text::trimmed(accessToken).empty() && identity.isValid() && isTrustedServiceURL(baseURL);
}

bool VantorMemberSession::isUsable(double now) const {
    return isValid() && (!expiresAt || *expiresAt > now);
}

bool VantorMemberSession::needsRefresh(double now, double window) const {
    if (!isValid() || !expiresAt || *expiresAt <= now) return false;
    return *expiresAt <= now + std::max(window, 0.0);
}

bool VantorMemberSession::matches(const std::string& otherMemberID,
                                  const std::string& otherWorkspaceID) const {
    return identity.memberID == otherMemberID && identity.workspaceID == otherWorkspaceID;
}

nlohmann::json VantorMemberSession::toJSON() const {
    nlohmann::json json = {
        {"accessToken", accessToken},
        {"baseURL", baseURL},
        {"identity", identity.toJSON()},
        {"scopes", scopes},
    };
    if (workspaceName) json["workspaceName"] = *workspaceName;
    if (role) json["role"] = *role;
    if (expiresAt) json["expiresAt"] = *expiresAt - referenceDateOffset;
    return json;
}

VantorMemberSession VantorMemberSession::fromJSON(const nlohmann::json& json) {
    const MemberAuthJSON object(json);
    VantorMemberSession session;
    session.accessToken = object.requiredString("accessToken");
    session.baseURL = object.requiredString("baseURL");
    if (!ParsedURL::parse(session.baseURL)) throw std::invalid_argument("baseURL is not a URL");
    const auto identity = json.find("identity");
    if (identity == json.end()) throw std::invalid_argument("no identity");
    session.identity = VantorMemberIdentity::fromJSON(*identity);
    session.workspaceName = object.optionalString("workspaceName");
    session.role = object.optionalString("role");
    session.scopes = object.requiredStrings("scopes");
    if (const auto expiresAt = json.find("expiresAt"); expiresAt != json.end() && !expiresAt->is_null()) {
        if (!expiresAt->is_number()) throw std::invalid_argument("expiresAt is not a number");
        session.expiresAt = expiresAt->get<double>() + referenceDateOffset;
    }
    return session;
}

} // namespace lumo
