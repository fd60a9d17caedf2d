/*
 * Scripts the web service's sign-in and impact paths on a loopback server. The impact handlers are
 * registered at construction and look up their answer per request, so tests can set answers at any
 * time through a map guarded by impactMutex_. The sign-in paths have fixed answers, registered
 * when a test calls the matching method. The payload builders only make JSON, which a test passes
 * on to the answering methods.
 */
#include "fakes/FakeVantorService.h"

#include "base/UTCDays.h"

namespace lumo::testing {

FakeVantorService::FakeVantorService() {
    server_.on("GET", impactPath, [this](const RecordedRequest& request) { return impactAnswer(request, false); });
    server_.on("GET", impactChangePath, [this](const RecordedRequest& request) { return impactAnswer(request, true); });
}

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

void FakeVantorService::answerImpact(const std::string& app, FakeResponse answer) {
    std::lock_guard lock(impactMutex_);
    // The empty change marks the app's own answer, so both kinds share one map. Setting it again
    // replaces the earlier answer.
    impactAnswers_[{app, ""}] = std::move(answer);
}

void FakeVantorService::answerImpactChange(const std::string& app, const std::string& change, FakeResponse answer) {
    std::lock_guard lock(impactMutex_);
    impactAnswers_[{app, change}] = std::move(answer);
}

// Serves both impact paths; the flag decides whether the change value is part of the lookup and
// which reason a miss gives. The answer is copied out while the lock is held.
FakeResponse FakeVantorService::impactAnswer(const RecordedRequest& request, bool change) {
    if (!request.header("Authorization").value_or("").starts_with("Bearer "))
        return FakeResponse::json({{"message", "Sign in first."}}, 401);
    const std::string app = request.queryValue("app").value_or("");
    const std::string changeID = change ? request.queryValue("change").value_or("") : "";
    std::lock_guard lock(impactMutex_);
    const auto found = impactAnswers_.find({app, changeID});
    if (found != impactAnswers_.end()) return found->second;
    return FakeResponse::json({{"reason", change ? "change_not_found" : "not_synced"}}, 404);
}

// Not static like the impact builders, because baseUrl has to be the address of this running
// server.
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

// The live day itself falls outside both sides: 2025-03-10 gives beforeEnd 2025-03-09 and
// afterStart 2025-03-11. If adding yields nothing, the bound is an empty string.
nlohmann::json FakeVantorService::impactChange(const std::string& id, const std::string& kind,
                                               const std::string& version, const std::string& liveDay) {
    return {{"id", id},
            {"kind", kind},
            {"version", version},
            {"liveDay", liveDay},
            {"windows",
             {{"7",
               {{"days", 7},
                {"daysAfter", {{"discovery", 7}, {"downloads", 7}}},
                {"beforeEnd", UTCDays::adding(liveDay, -1).value_or("")},
                {"afterStart", UTCDays::adding(liveDay, 1).value_or("")}}}}}};
}

// Braces become an object only when each element is a pair starting with a string, so {70, 140}
// stays an array. The territory list spells out json::array to be a list even with one entry.
nlohmann::json FakeVantorService::impactDetail(const std::string& id) {
    return {{"id", id},
            {"windows",
             {{"7",
               {{"territories",
                 nlohmann::json::array({{{"territory", "us"},
                                         {"impressions", {70, 140}},
                                         {"pageViews", {7, 14}},
                                         {"downloads", {7, 7}}}})}}}}}};
}

} // namespace lumo::testing
