#pragma once

#include "fakes/FakeHTTPServer.h"
#include "fakes/FakeSyncWorkspace.h"

#include <nlohmann/json.hpp>
#include <string>

namespace lumo::testing {

// The web service's sign-in and member paths on a loopback server. Nothing is scripted until a
// test says so; unscripted paths answer 404.
class FakeVantorService {
public:
    static constexpr const char* clerkConfigPath = "/v1/auth/lumo/clerk-config";
    static constexpr const char* exchangePath = "/v1/auth/lumo/exchange";
    static constexpr const char* refreshPath = "/v1/auth/lumo/refresh";

    FakeHTTPServer& server() { return server_; }
    // The member's workspace, served on the sync paths once enableSync is called.
    FakeSyncWorkspace& workspace() { return workspace_; }
    void enableSync() { workspace_.serve(server_); }
    std::string baseURL() const { return server_.baseURL(); }

    // Sign-in switched on, with the given sign-in page (a path or a whole URL).
    void enableSignIn(const std::string& signInURL = "/sign-in");
    // The exchange answers with this session.
    void answerExchange(const nlohmann::json& payload);
    void answerRefresh(const nlohmann::json& payload);

    // An exchange or refresh answer as the service writes it, on this server.
    nlohmann::json sessionPayload(const std::string& token = "token-1",
                                  const std::string& expiresAt = "2030-01-01T00:00:00Z",
                                  const std::string& memberID = "member-1",
                                  const std::string& workspaceID = "workspace-1") const;

private:
    FakeSyncWorkspace workspace_; // outlives the server, whose threads call into it
    FakeHTTPServer server_;
};

} // namespace lumo::testing
