#include "fakes/FakeVantorService.h"

namespace lumo::testing {

void FakeVantorService::enableSignIn(const std::string& signInURL) {
    server_.on("GET", clerkConfigPath,
               FakeResponse::json(
                   {{"publishableKey", "pk_test"}, {"clerkEnabled", true}, {"signInUrl", signInURL}}));
}

void FakeVantorService::answerExchange(const nlohmann::json& payload) {
    server_.on("POST", exchangePath, FakeResponse::json(payload));
}

void FakeVantorService::answerRefresh(const nlohmann::json& payload) {
    server_.on("POST", refreshPath, FakeResponse::json(payload));
}

nlohmann::json FakeVantorService::sessionPayload(const std::string& token, const std::string& expiresAt,
                                                 const std::string& memberID,
                                                 const std::string& workspaceID) const {
    return {
        {"token", token},
        {"studioName", "Acme Studio"},
        {"baseUrl", baseURL()},
        {"workspaceId", workspaceID},
        {"memberId", memberID},
        {"role", "owner"},
        {"scopes", {"lumo:read", "lumo:write"}},
        {"expiresAt", expiresAt},
    };
}

} // namespace lumo::testing
