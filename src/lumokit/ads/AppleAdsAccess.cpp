#include "ads/AppleAdsAccess.h"

#include "account/SyncError.h"
#include "account/VantorSyncClient.h"
#include "ads/AdsJSON.h"
#include "asc/ES256Key.h"
#include "base/ISO8601.h"
#include "base/LumoError.h"

#include <nlohmann/json.hpp>

namespace lumo {

namespace {

constexpr const char* tokenPath = "v1/member/lumo/apple-ads-token";
constexpr const char* keyPath = "v1/member/lumo/apple-ads-key";

std::string send(const VantorSyncClient& service, const char* method, const char* path,
                 std::optional<nlohmann::json> body, std::stop_token stop) {
    return service.send(VantorSyncClient::memberRequest(method, service.memberURL(path),
                                                        body ? std::optional(body->dump()) : std::nullopt),
                        stop);
}

std::optional<std::int64_t> accountIn(const nlohmann::json& answer) {
    const auto member = answer.find("adAccountId");
    return member == answer.end() ? std::nullopt : adsjson::accountID(*member);
}

std::optional<VantorAdsKey> readKey(const std::string& body) {
    const nlohmann::json answer = nlohmann::json::parse(body);
    if (!answer.is_object()) throw SyncError::badResponse("apple-ads-key: not JSON");
    if (answer.empty()) return std::nullopt;
    if (const auto connected = answer.find("connected");
        connected != answer.end() && connected->is_boolean() && !connected->get<bool>())
        return std::nullopt;
    auto clientID = adsjson::textMember(answer, "clientId");
    auto teamID = adsjson::textMember(answer, "teamId");
    auto keyID = adsjson::textMember(answer, "keyId");
    if (!clientID || !teamID || !keyID) return std::nullopt;
    return VantorAdsKey{std::move(*clientID), std::move(*teamID), std::move(*keyID), accountIn(answer),
                        adsjson::textMember(answer, "adAccountName")};
}

// The service client and its workspace's key, or none for any reason at all.
std::optional<std::pair<VantorSyncClient, VantorAdsKey>> workspaceKey(const VantorAccount& account,
                                                                      VantorAccount::Server server) {
    try {
        VantorSyncClient service = account.client(server);
        if (auto key = AppleAdsAccess::key(service)) return std::pair(std::move(service), std::move(*key));
    } catch (const std::exception&) {
        // Not signed in, unreachable, or an unreadable answer: the key on this machine decides.
    }
    return std::nullopt;
}

bool isMissingKey(const SyncError& error) {
    return error.kind() == SyncError::Kind::server && error.status() == 404 &&
           error.message().find("no Apple Ads key") != std::string::npos;
}

} // namespace

VantorAdsToken AppleAdsAccess::token(const VantorSyncClient& service, std::stop_token stop) {
    std::string body;
    try {
        body = send(service, "POST", tokenPath, nlohmann::json::object(), stop);
    } catch (const SyncError& error) {
        if (!isMissingKey(error)) throw;
        throw LumoError::badData(
            "Your Vantor workspace has no Apple Ads key yet. Connect it in Lumo: Settings \u2192 Apple Ads.");
    }
    const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
    auto token = answer.is_object() ? adsjson::textMember(answer, "token") : std::nullopt;
    const auto expiresText = answer.is_object() ? adsjson::textMember(answer, "expiresAt") : std::nullopt;
    const auto expiresAt = expiresText ? ISO8601::parse(*expiresText) : std::nullopt;
    if (!token || token->empty() || !expiresAt)
        throw SyncError::badResponse("apple-ads-token: no token in Vantor's answer");
    return {std::move(*token), *expiresAt, accountIn(answer), adsjson::textMember(answer, "adAccountName")};
}

std::optional<VantorAdsKey> AppleAdsAccess::key(const VantorSyncClient& service, std::stop_token stop) {
    return readKey(send(service, "GET", keyPath, std::nullopt, stop));
}

VantorAdsKey AppleAdsAccess::saveKey(const VantorSyncClient& service, const AppleAdsCredentials& credentials,
                                     std::stop_token stop) {
    // The service always receives one form of the key, whatever form the developer pasted.
    const std::string pkcs8 = AppleAdsCredentials::readKey(credentials.privateKey).privateKeyPEM();
    nlohmann::json body = {{"clientId", credentials.clientID},
                           {"teamId", credentials.teamID},
                           {"keyId", credentials.keyID},
                           {"privateKeyPem", pkcs8}};
    if (credentials.adAccountID) body["adAccountId"] = *credentials.adAccountID;
    if (credentials.adAccountName) body["adAccountName"] = *credentials.adAccountName;
    auto saved = readKey(send(service, "PUT", keyPath, std::move(body), stop));
    if (!saved) throw SyncError::badResponse("apple-ads-key: no key in Vantor's answer");
    return std::move(*saved);
}

void AppleAdsAccess::setAdAccount(const VantorSyncClient& service, std::int64_t accountID,
                                  const std::string& accountName, std::stop_token stop) {
    send(service, "PATCH", keyPath,
         nlohmann::json{{"adAccountId", accountID}, {"adAccountName", accountName}}, stop);
}

void AppleAdsAccess::removeKey(const VantorSyncClient& service, std::stop_token stop) {
    send(service, "DELETE", keyPath, std::nullopt, stop);
}

AppleAdsAccess::Choice AppleAdsAccess::client(const VantorAccount& account, VantorAccount::Server server,
                                              const AppleAdsVault& vault, std::shared_ptr<HTTPClient> http,
                                              const Clock& clock, Sleeper& sleeper,
                                              AppleAdsEndpoints endpoints) {
    if (auto workspace = workspaceKey(account, server)) {
        auto client = std::make_shared<AppleAds>(workspace->first, workspace->second.adAccountID, http, clock,
                                                 sleeper, endpoints);
        return {std::move(client), AppleAdsVault::Source::vantor, std::move(workspace->second), std::nullopt};
    }
    const AppleAdsVault::Found local = vault.find();
    if (local.key && local.key->credentials.isComplete()) {
        auto client = std::make_shared<AppleAds>(local.key->credentials, http, clock, sleeper, endpoints);
        return {std::move(client), local.key->source, std::nullopt, std::nullopt};
    }
    Choice none;
    none.keyringFailure = local.keyringFailure;
    return none;
}

} // namespace lumo
