/*
 * Turns the service's answer into a session in two steps: fromJSON checks that the keys and types
 * are right, then session() checks that the texts make sense. A failure in the first is
 * std::invalid_argument, in the second MemberAuthError::invalidSession.
 */
#include "signin/MemberAuthExchangePayload.h"

#include "base/ISO8601.h"
#include "base/ParsedURL.h"
#include "signin/MemberAuthError.h"
#include "signin/MemberAuthJSON.h"

namespace lumo {

MemberAuthExchangePayload MemberAuthExchangePayload::fromJSON(const nlohmann::json& json) {
    const MemberAuthJSON object(json);
    MemberAuthExchangePayload payload;
    payload.token = object.requiredString("token");
    payload.workspaceName = object.optionalString("studioName");
    payload.baseURL = object.requiredString("baseUrl");
    payload.workspaceID = object.requiredString("workspaceId");
    payload.memberID = object.requiredString("memberId");
    payload.role = object.optionalString("role");
    payload.scopes = object.requiredStrings("scopes");
    payload.expiresAt = object.requiredString("expiresAt");
    return payload;
}

VantorMemberSession MemberAuthExchangePayload::session() const {
    // Parsed only as a check; the session keeps the text as received.
    if (!ParsedURL::parse(baseURL)) throw MemberAuthError::invalidSession();
    const auto expiry = ISO8601::parse(expiresAt);
    if (!expiry) throw MemberAuthError::invalidSession();
    // The member comes before the workspace; both are strings, so a swap would still compile.
    return VantorMemberSession{token, baseURL, {memberID, workspaceID}, workspaceName, role, scopes, *expiry};
}

} // namespace lumo
