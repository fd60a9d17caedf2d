#pragma once

#include "account/VantorAccount.h"
#include "ads/AppleAds.h"
#include "ads/AppleAdsVault.h"
#include "ads/VantorAdsKey.h"
#include "ads/VantorAdsToken.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace lumo {

struct VantorSyncClient;

// The Apple Ads key kept in the member's Vantor workspace, reached through the service client,
// and the choice of the client the program works with.
struct AppleAdsAccess {
    AppleAdsAccess() = delete;

    // A new Apple Ads access token from the workspace's key. A workspace without a key is
    // LumoError::badData with the next step; other service errors pass unchanged, and an answer
    // without a token or expiry is SyncError::badResponse.
    static VantorAdsToken token(const VantorSyncClient& service, std::stop_token stop = {});
    // The workspace's key, or none when it has no connected one.
    static std::optional<VantorAdsKey> key(const VantorSyncClient& service, std::stop_token stop = {});
    // Moves the key into the workspace. The private key is sent re-encoded as PKCS #8 PEM; a text
    // that is not a P-256 private key fails before anything is sent.
    static VantorAdsKey saveKey(const VantorSyncClient& service, const AppleAdsCredentials& credentials,
                                std::stop_token stop = {});
    static void setAdAccount(const VantorSyncClient& service, std::int64_t accountID,
                             const std::string& accountName, std::stop_token stop = {});
    static void removeKey(const VantorSyncClient& service, std::stop_token stop = {});

    struct Choice {
        std::shared_ptr<AppleAds> client; // none when no usable key exists
        AppleAdsVault::Source source = AppleAdsVault::Source::keychain;
        std::optional<VantorAdsKey> workspaceKey; // when the source is vantor
        // Without a client: the keyring's SecretStoreError status when it couldn't be read, so the
        // owner's key may well be there.
        std::optional<std::int32_t> keyringFailure;
    };

    // The workspace's key when a member is signed in and the workspace has one, else the complete
    // key kept on this machine, else no client. Never throws: every failure on the service side
    // falls back to the local key without a word.
    static Choice client(const VantorAccount& account, VantorAccount::Server server,
                         const AppleAdsVault& vault, std::shared_ptr<HTTPClient> http,
                         const Clock& clock = SystemClock::shared(),
                         Sleeper& sleeper = SystemSleeper::shared(), AppleAdsEndpoints endpoints = {});
};

} // namespace lumo
