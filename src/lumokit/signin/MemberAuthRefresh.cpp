// The refresh half of MemberAuthClient: renewing a session without the browser.
#include "signin/MemberAuthClient.h"
#include "signin/MemberAuthExchangePayload.h"

namespace lumo {

// The caller supplies the time and the window that decide on renewal. A failed renewal throws
// instead of falling back to the stored session.
std::optional<VantorMemberSession> MemberAuthClient::refreshIfNeeded(double now, double window,
                                                                     std::stop_token stop) const {
    auto session = sessionStore_->load();
    if (!session) return std::nullopt;
    if (session->needsRefresh(now, window)) return refresh(*session, stop);
    return session;
}

VantorMemberSession MemberAuthClient::refresh(const VantorMemberSession& old, std::stop_token stop) const {
    // Checked before the token is sent anywhere.
    if (!old.isValid()) throw MemberAuthError::invalidSession();
    // The session goes back to the service that issued it, not to the configured one.
    const auto endpoint = MemberAuthConfiguration::endpointURL(old.baseURL, configuration_.refreshPath);
    if (!endpoint) throw MemberAuthError::insecureOrigin();

    auto post = request("POST", *endpoint);
    post.setHeader("Authorization", "Bearer " + old.accessToken);
    const auto response = transport_.handler(post, stop);
    // Must come before decode, which would turn 401 and 429 into a plain httpFailure. Other
    // statuses outside 2xx give no refusal here and do end that way.
    if (const auto refusal = refreshRefusal(response.status, response.body)) throw *refusal;

    auto session =
        MemberAuthTransport::decode<MemberAuthExchangePayload>(response, MemberAuthExchangePayload::fromJSON)
            .session();
    // Both identifiers must match, so a renewal cannot silently switch the member or the
    // workspace.
    if (session.memberID() != old.memberID() || session.workspaceID() != old.workspaceID())
        throw MemberAuthRefreshError(MemberAuthRefreshError::Kind::identityMismatch);
    // The new session must stay on the old one's origin, since its base URL decides where the next
    // refresh sends the token.
    requireUsable(session, originOf(old.baseURL));
    // Saved last, so a throw from any check above leaves the stored session untouched.
    sessionStore_->save(session);
    return session;
}

std::optional<MemberAuthRefreshError> MemberAuthClient::refreshRefusal(int status, const std::string& body) {
    using Kind = MemberAuthRefreshError::Kind;
    if (status == 429) return MemberAuthRefreshError(Kind::rateLimited);
    if (status != 401) return std::nullopt;
    // With exceptions turned off, a body that is not JSON gives a discarded value, which is not an
    // object and so reads as notAuthorized.
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object()) return MemberAuthRefreshError(Kind::notAuthorized);
    const auto error = json.find("error");
    if (error == json.end() || !error->is_string()) return MemberAuthRefreshError(Kind::notAuthorized);
    const auto code = error->get<std::string>();
    if (code == "token_expired") return MemberAuthRefreshError(Kind::sessionExpired);
    if (code == "token_revoked") return MemberAuthRefreshError(Kind::sessionRevoked);
    if (code == "membership_inactive") return MemberAuthRefreshError(Kind::membershipInactive);
    // An unknown code still counts as a refusal: a 401 never yields none.
    return MemberAuthRefreshError(Kind::notAuthorized);
}

} // namespace lumo
