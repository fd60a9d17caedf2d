#include "ads/AppleAds.h"
#include "ads/AppleAdsVault.h"
#include "base/Base64.h"
#include "base/LumoError.h"
#include "fakes/KeyringFailures.h"
#include "fakes/ManualClock.h"
#include "fakes/TempFolder.h"
#include "fakes/TestKeys.h"
#include "platform/InMemorySecretStore.h"
#include "signin/KeychainMemberAuthSessionStore.h"
#include "signin/MemberAuthError.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace lumo::testing {
namespace {

using nlohmann::json;

class AppleAdsVaultTests : public ::testing::Test {
protected:
    void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    // The key file naming a PEM file that holds the test key.
    void writeKeyFile(json config) {
        writeFile(folder.file("AuthKey.pem"), key.pkcs8PEM);
        if (!config.contains("keyPath")) config["keyPath"] = folder.file("AuthKey.pem");
        writeFile(keyFile, config.dump());
    }

    void storeItem(const json& record) {
        secrets.write(AppleAdsVault::itemService, AppleAdsVault::itemAccount, "test", record.dump());
    }

    static inline const TestKey key = TestKey::generate();
    TempFolder folder;
    std::string keyFile = folder.file("config.json");
    InMemorySecretStore secrets;
    AppleAdsVault vault{secrets, keyFile};
    AppleAdsCredentials complete{"client-1", "team-1", "key-1", key.pkcs8PEM, 7, "Main"};
    json fileIDs = {{"clientID", "file-client"}, {"teamID", "file-team"}, {"keyID", "file-key"}};
};

// Each way the keyring can refuse a save is said as itself, with what to do about it, for the
// Apple Ads key and the member session alike.
TEST_F(AppleAdsVaultTests, AKeyringThatRefusesASaveSaysWhyAndWhatToDo) {
    ManualClock clock;
    KeychainMemberAuthSessionStore sessions(secrets, clock, "lumo.test.session");
    for (const auto& c : mendableKeyringFailures) {
        SCOPED_TRACE(c.status);
        secrets.failWith(c.status);
        try {
            vault.save(complete);
            ADD_FAILURE() << "saved";
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), "The Apple Ads key wasn't saved: " + c.problem);
        }
        try {
            sessions.save({"token", "https://api.example.com", {"m", "w"}, {}, {}, {}, std::nullopt});
            ADD_FAILURE() << "saved";
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), "The device-only session could not be stored: " + c.problem);
        }
    }
}

TEST_F(AppleAdsVaultTests, ACompleteStoredKeyWinsOverTheKeyFile) {
    writeKeyFile(fileIDs);
    vault.save(complete);
    const auto loaded = vault.load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->credentials, complete);
    EXPECT_EQ(loaded->source, AppleAdsVault::Source::keychain);
    EXPECT_EQ(AppleAdsVault::rawValue(loaded->source), "keychain");
    EXPECT_FALSE(vault.loadKeychain());
}

TEST_F(AppleAdsVaultTests, APendingKeyIsSkippedByLoadAndGivenByLoadKeychain) {
    AppleAdsCredentials pending{"", "", "", key.pkcs8PEM, std::nullopt, std::nullopt};
    vault.save(pending);
    EXPECT_FALSE(vault.load());
    EXPECT_EQ(vault.loadKeychain(), pending);

    AppleAdsCredentials noKeyID = complete;
    noKeyID.keyID = "";
    vault.save(noKeyID);
    writeKeyFile(fileIDs);
    const auto loaded = vault.load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->source, AppleAdsVault::Source::file);
    EXPECT_EQ(loaded->credentials.clientID, "file-client");
    EXPECT_EQ(loaded->credentials.privateKey, key.pkcs8PEM);
    EXPECT_EQ(vault.loadKeychain(), noKeyID);
}

TEST_F(AppleAdsVaultTests, TheKeyFileReadsAccountIdsFromNumbersOrDigits) {
    const struct {
        json value;
        std::optional<std::int64_t> account;
    } cases[] = {
        {123, 123},
        {"123", 123},
        {"+7", 7},
        {"-5", -5},
        {"12a", std::nullopt},
        {"", std::nullopt},
        {1.5, std::nullopt},
        {"99999999999999999999", std::nullopt},
        {true, std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        json config = fileIDs;
        config["adAccountID"] = c.value;
        writeKeyFile(config);
        const auto loaded = vault.load();
        ASSERT_TRUE(loaded) << c.value;
        EXPECT_EQ(loaded->credentials.adAccountID, c.account) << c.value;
        EXPECT_EQ(loaded->credentials.adAccountName, std::nullopt);
    }
}

TEST_F(AppleAdsVaultTests, AnIncompleteOrBrokenKeyFileGivesNoKey) {
    EXPECT_FALSE(vault.load()); // no file at all
    const json broken[] = {
        {{"clientID", "c"}, {"teamID", "t"}, {"keyID", "k"}, {"keyPath", folder.file("missing.pem")}},
        {{"clientID", "c"}, {"teamID", "t"}, {"keyPath", folder.file("AuthKey.pem")}},
        {{"clientID", 5}, {"teamID", "t"}, {"keyID", "k"}, {"keyPath", folder.file("AuthKey.pem")}},
        {{"clientID", "c"}, {"teamID", "t"}, {"keyID", "k"}, {"keyPath", folder.path().string()}},
    };
    for (const auto& config : broken) {
        writeKeyFile(config);
        EXPECT_FALSE(vault.load()) << config;
    }
    for (const char* text : {"not json", R"(["c", "t", "k"])"}) {
        writeFile(keyFile, text);
        EXPECT_FALSE(vault.load()) << text;
    }

    // The file's identifiers are taken as they stand, empty ones too.
    writeKeyFile({{"clientID", ""}, {"teamID", "t"}, {"keyID", "k"}, {"adAccountName", "Shop"}});
    const auto loaded = vault.load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->credentials.clientID, "");
    EXPECT_EQ(loaded->credentials.adAccountName, "Shop");
}

TEST_F(AppleAdsVaultTests, TheKeyPathMayStartWithTheHomeFolder) {
    const char* home = std::getenv("HOME");
    const std::string saved = home ? home : "";
    setenv("HOME", folder.path().c_str(), 1);
    writeKeyFile({{"clientID", "c"}, {"teamID", "t"}, {"keyID", "k"}, {"keyPath", "~/AuthKey.pem"}});
    const auto loaded = vault.load();
    if (home)
        setenv("HOME", saved.c_str(), 1);
    else
        unsetenv("HOME");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->credentials.privateKey, key.pkcs8PEM);
}

TEST_F(AppleAdsVaultTests, SaveProvesTheKeyBeforeStoringAnything) {
    AppleAdsCredentials notPEM = complete;
    notPEM.privateKey = "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg";
    try {
        vault.save(notPEM);
        FAIL() << "A text that is no key was saved.";
    } catch (const LumoError& error) {
        EXPECT_EQ(error.kind(), LumoError::Kind::badData);
        EXPECT_EQ(error.message().find("MIGH"), std::string::npos);
    }
    AppleAdsCredentials otherCurve = complete;
    otherCurve.privateKey = TestKey::generate("P-384").pkcs8PEM;
    EXPECT_THROW(vault.save(otherCurve), LumoError);
    AppleAdsCredentials encrypted = complete;
    encrypted.privateKey = key.encryptedPEM; // never prompts for a password
    EXPECT_THROW(vault.save(encrypted), LumoError);
    EXPECT_EQ(secrets.itemCount(), 0u);

    AppleAdsCredentials sec1 = complete;
    sec1.privateKey = key.sec1PEM;
    vault.save(sec1);
    EXPECT_EQ(vault.load()->credentials, sec1);
}

TEST_F(AppleAdsVaultTests, AnUnreachableSecretServiceFailsSaveAndLoadsTheFile) {
    secrets.failWith(SecretStoreError::unavailable);
    EXPECT_THROW(vault.save(complete), SecretStoreError);
    const AppleAdsVault::Found unread = vault.find();
    EXPECT_FALSE(unread.key);
    EXPECT_EQ(unread.keyringFailure, SecretStoreError::unavailable);
    writeKeyFile(fileIDs);
    EXPECT_EQ(vault.find().key->source, AppleAdsVault::Source::file);
    EXPECT_EQ(vault.load()->source, AppleAdsVault::Source::file);
    EXPECT_FALSE(vault.loadKeychain());
    EXPECT_NO_THROW(vault.deleteKeychainItem());
}

TEST_F(AppleAdsVaultTests, DeletingTheItemGoesBackToNoKey) {
    vault.save(complete);
    vault.deleteKeychainItem();
    vault.deleteKeychainItem();
    EXPECT_FALSE(vault.load());
    EXPECT_EQ(vault.find().keyringFailure, std::nullopt);
    storeItem({{"clientID", "c"}}); // undecodable records count as none
    EXPECT_FALSE(vault.load());
    EXPECT_EQ(vault.find().keyringFailure, std::nullopt);
    EXPECT_FALSE(vault.loadKeychain());
    storeItem(json(complete.toJSON()).dump()); // a JSON text, not an object
    EXPECT_FALSE(vault.load());
}

TEST_F(AppleAdsVaultTests, TheStoredRecordIsTheCredentialsAsJSON) {
    vault.save(complete);
    const json stored = json::parse(*secrets.read(AppleAdsVault::itemService, AppleAdsVault::itemAccount));
    EXPECT_EQ(stored, (json{{"clientID", "client-1"},
                            {"teamID", "team-1"},
                            {"keyID", "key-1"},
                            {"privateKey", key.pkcs8PEM},
                            {"adAccountID", 7},
                            {"adAccountName", "Main"}}));
    AppleAdsCredentials bare = complete;
    bare.adAccountID.reset();
    bare.adAccountName.reset();
    EXPECT_FALSE(bare.toJSON().contains("adAccountID"));
    EXPECT_EQ(AppleAdsCredentials::fromJSON(bare.toJSON()), bare);
}

TEST_F(AppleAdsVaultTests, PastedIdentifiersAreFoundAfterTheirLabels) {
    using IDs = AppleAdsVault::KeyIDs;
    const struct {
        const char* text;
        std::optional<IDs> ids;
    } cases[] = {
        {"clientId: SEARCHADS.abc, teamId: SEARCHADS.def, keyId: ghi",
         IDs{"SEARCHADS.abc", "SEARCHADS.def", "ghi"}},
        {R"({"clientId": "c1", "teamId": "t1", "keyId": "k1"})", IDs{"c1", "t1", "k1"}},
        {"CLIENTID\nc1\nTEAMID\tt1\r\nKEYID  k1", IDs{"c1", "t1", "k1"}},
        {"clientId\u00a0c1 teamId t1 keyId k1", IDs{"c1", "t1", "k1"}},
        {"clientId c1 clientId c2 teamId t1 keyId k1", IDs{"c1", "t1", "k1"}},
        {"clientId c1 teamId t1", std::nullopt},
        {"clientId c1 teamId t1 keyId", std::nullopt},
        {"keyId clientId teamId", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppleAdsVault::parseKeyIDs(c.text), c.ids) << c.text;
}

TEST_F(AppleAdsVaultTests, ANewKeyPairSignsAndItsPublicHalfVerifies) {
    const auto pair = AppleAdsVault::newKeyPair();
    EXPECT_EQ(pair.privateKeyPEM.rfind("-----BEGIN PRIVATE KEY-----", 0), 0u);
    EXPECT_EQ(pair.publicKeyPEM.rfind("-----BEGIN PUBLIC KEY-----", 0), 0u);
    EXPECT_EQ(AppleAdsVault::publicKeyPEM(pair.privateKeyPEM), pair.publicKeyPEM);

    AppleAdsCredentials pending{"", "", "", pair.privateKeyPEM, std::nullopt, std::nullopt};
    const std::string secret = AppleAds::clientSecret(pending, 1'700'000'000);
    const auto dot = secret.rfind('.');
    ES256Verifier verifier(pair.publicKeyPEM);
    EXPECT_TRUE(verifier.verify(secret.substr(0, dot), *base64URLDecode(secret.substr(dot + 1))));

    EXPECT_EQ(AppleAdsVault::publicKeyPEM(key.sec1PEM), key.publicPEM);
    EXPECT_THROW(AppleAdsVault::publicKeyPEM("no key"), LumoError);
}

} // namespace
} // namespace lumo::testing
