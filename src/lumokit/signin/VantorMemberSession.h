#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// Who signed in, and in which workspace.
struct VantorMemberIdentity {
    std::string memberID;
    std::string workspaceID;

    // Both ids are non-empty once white space and line breaks are trimmed.
    bool isValid() const;

    // Written with "memberID" and "workspaceID"; read from those, or from the older "memberId" and
    // "workspaceId" when the new key is missing or null. Throws std::invalid_argument otherwise.
    nlohmann::json toJSON() const;
    static VantorMemberIdentity fromJSON(const nlohmann::json& json);

    bool operator==(const VantorMemberIdentity&) const = default;
};

// The member's session with the web service, kept on this device only.
struct VantorMemberSession {
    // Sessions are renewed during the last seven days of their life.
    static constexpr double defaultRefreshWindow = 604'800;

    std::string accessToken;
    std::string baseURL; // origin of the service that issued the session
    VantorMemberIdentity identity;
    std::optional<std::string> workspaceName;
    std::optional<std::string> role;
    std::vector<std::string> scopes;
    std::optional<double> expiresAt; // seconds since 1970; none means no known expiry

    const std::string& memberID() const { return identity.memberID; }
    const std::string& workspaceID() const { return identity.workspaceID; }

    // A non-blank token, a valid identity and a trusted base URL (see TrustedOrigin.h).
    bool isValid() const;
    // Valid, and not expired at `now` (seconds since 1970).
    bool isUsable(double now) const;
    // Valid, not yet expired, and expiring within the window (a negative window counts as 0).
    bool needsRefresh(double now, double window) const;
    bool matches(const std::string& memberID, const std::string& workspaceID) const;

    // The document the secret store keeps. "expiresAt" is seconds since 2001-01-01T00:00:00Z, as
    // sessions have always been stored. fromJSON throws std::invalid_argument (or the JSON
    // library's error) when a required key is missing or a key has the wrong type.
    nlohmann::json toJSON() const;
    static VantorMemberSession fromJSON(const nlohmann::json& json);

    bool operator==(const VantorMemberSession&) const = default;
};

} // namespace lumo
