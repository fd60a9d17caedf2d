#pragma once

#include "signin/VantorMemberSession.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// The web service's answer to a code exchange and to a refresh, with the service's own keys.
struct MemberAuthExchangePayload {
    std::string token;
    std::optional<std::string> workspaceName; // "studioName"
    std::string baseURL;                      // "baseUrl"
    std::string workspaceID;                  // "workspaceId"
    std::string memberID;                     // "memberId"
    std::optional<std::string> role;
    std::vector<std::string> scopes;
    std::string expiresAt; // an internet date-time text

    // Throws std::invalid_argument when a required key is missing or has the wrong type.
    static MemberAuthExchangePayload fromJSON(const nlohmann::json& json);

    // The session the answer describes. Throws MemberAuthError::invalidSession when the base URL
    // or the expiry does not parse; the session's validity is the caller's to check.
    VantorMemberSession session() const;
};

} // namespace lumo
