#pragma once

#include "fakes/FakeHTTPServer.h"
#include "fakes/FakeSyncWorkspace.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace lumo::testing {

// The web service's sign-in and member paths on a loopback server. Nothing is scripted until a
// test says so; unscripted paths answer 404.
class FakeVantorService {
public:
    static constexpr const char* clerkConfigPath = "/v1/auth/lumo/clerk-config";
    static constexpr const char* exchangePath = "/v1/auth/lumo/exchange";
    static constexpr const char* refreshPath = "/v1/auth/lumo/refresh";
    static constexpr const char* impactPath = "/v1/member/lumo/impact";
    static constexpr const char* impactChangePath = "/v1/member/lumo/impact/change";

    FakeVantorService();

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

    // The impact paths answer for this app (the "app" query value), and for this change of it (the
    // "change" value). A request without a bearer token gets 401; an app or change nobody scripted
    // gets 404 with the reason "not_synced" or "change_not_found".
    void answerImpact(const std::string& app, FakeResponse answer);
    void answerImpactChange(const std::string& app, const std::string& change, FakeResponse answer);
    // A measured change with one 7-day window around its live day, as the impact path lists it, and
    // its detail with one territory ("us"), as the change path answers.
    static nlohmann::json impactChange(const std::string& id, const std::string& kind,
                                       const std::string& version = "2.0", const std::string& liveDay = "2025-03-10");
    static nlohmann::json impactDetail(const std::string& id);

    // An exchange or refresh answer as the service writes it, on this server.
    nlohmann::json sessionPayload(const std::string& token = "token-1",
                                  const std::string& expiresAt = "2030-01-01T00:00:00Z",
                                  const std::string& memberID = "member-1",
                                  const std::string& workspaceID = "workspace-1") const;

private:
    FakeResponse impactAnswer(const RecordedRequest& request, bool change);

    std::mutex impactMutex_;
    std::map<std::pair<std::string, std::string>, FakeResponse> impactAnswers_; // (app, change or "")
    FakeSyncWorkspace workspace_; // outlives the server, whose threads call into it
    FakeHTTPServer server_;
};

} // namespace lumo::testing
