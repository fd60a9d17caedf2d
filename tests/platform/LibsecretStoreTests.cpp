#include "ads/AppleAdsVault.h"
#include "fakes/ManualClock.h"
#include "fakes/ScopedEnvironment.h"
#include "fakes/TempFolder.h"
#include "fakes/TestKeys.h"
#include "mcp/ServerProcess.h"
#include "mcp/tools/AppleAdsNotConnected.h"
#include "platform/SecretServiceStore.h"
#include "signin/KeychainMemberAuthSessionStore.h"
#include "signin/MemberAuthError.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Which Secret Service tests/platform/with-secret-service.sh started: "1" with an unlocked default
// keyring, "without-default" with no keyring at all; none elsewhere.
bool secretServiceRuns(const std::string& kind = "1") {
    const char* running = std::getenv("LUMO_SECRET_SERVICE");
    return running && running == kind;
}

// Runs against the Secret Service that tests/platform/with-secret-service.sh starts (ctest's
// "LibsecretStore.AgainstARealSecretService"); skipped elsewhere so no test touches a real keyring.
// The store is the program's own, which opens the libsecret module on first use.
class LibsecretStore : public ::testing::Test {
protected:
    void SetUp() override {
        if (!secretServiceRuns()) GTEST_SKIP() << "needs the test's own Secret Service (ctest starts it)";
    }
    lumo::SecretServiceStore store;
};

// The answer text of one tool call to the real program in server mode, which reaches this process's
// Secret Service.
std::string keyringServerAnswer(const lumo::testing::TempFolder& folder, const std::string& tool) {
    std::map<std::string, std::string> environment{{"LUMO_DB", folder.file("Lumo.sqlite")}};
    for (const char* name :
         {"DBUS_SESSION_BUS_ADDRESS", "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
        if (const char* value = std::getenv(name)) environment.emplace(name, value);
    const nlohmann::json call = {{"jsonrpc", "2.0"},
                                 {"id", 1},
                                 {"method", "tools/call"},
                                 {"params", {{"name", tool}, {"arguments", nlohmann::json::object()}}}};
    const auto run = lumo::testing::runServer({"--mcp"}, environment, call.dump() + "\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.errors, "");
    return nlohmann::json::parse(run.output)["result"]["content"][0]["text"];
}

} // namespace

TEST_F(LibsecretStore, WritesReadsReplacesAndRemoves) {
    EXPECT_FALSE(store.read("lumo.test", "a"));
    store.remove("lumo.test", "a");

    const std::string binary("first\0secret\xff", 13);
    store.write("lumo.test", "a", "Test item", binary);
    EXPECT_EQ(store.read("lumo.test", "a"), binary);
    store.write("lumo.test", "a", "Test item", "second");
    EXPECT_EQ(store.read("lumo.test", "a"), "second");

    store.write("lumo.test", "b", "Other item", "other");
    store.write("lumo.test.staging", "a", "Staging item", "staging");
    EXPECT_EQ(store.read("lumo.test", "a"), "second");
    EXPECT_EQ(store.read("lumo.test.staging", "a"), "staging");

    store.remove("lumo.test", "a");
    EXPECT_FALSE(store.read("lumo.test", "a"));
    EXPECT_EQ(store.read("lumo.test", "b"), "other");
}

TEST_F(LibsecretStore, KeepsTheMemberSession) {
    lumo::testing::ManualClock clock;
    lumo::KeychainMemberAuthSessionStore sessions(store, clock, "lumo.test.session");
    const lumo::VantorMemberSession session{"token", "https://api.example.com", {"m", "w"}, "Studio", {},
                                            {"s"},   clock.now() + 3600};
    sessions.save(session);
    EXPECT_EQ(sessions.load(), session);
    sessions.clear();
    EXPECT_FALSE(sessions.load());
}

TEST_F(LibsecretStore, TheServerFindsTheAppleAdsKeyOnItsFirstToolCall) {
    lumo::testing::TempFolder folder;
    EXPECT_EQ(keyringServerAnswer(folder, "apple_ads_ideas"), lumo::appleAdsNotConnected);

    const auto key = lumo::testing::TestKey::generate();
    lumo::AppleAdsVault vault(store);
    vault.save({"client-1", "team-1", "key-1", key.pkcs8PEM, 7, "Main"});
    // Connected: the call gets past the connection and stops at its missing argument, before any
    // request is sent.
    EXPECT_EQ(keyringServerAnswer(folder, "apple_ads_ideas"), "Unexpected data: Missing app_id");
    vault.deleteKeychainItem();
}

TEST(LibsecretStoreWithoutService, SavingFailsAndNothingIsWritten) {
    if (secretServiceRuns()) GTEST_SKIP() << "a Secret Service runs here";
    lumo::testing::TempFolder folder;
    const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string saved = previous ? previous : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder.file("no-bus")).c_str(), 1);

    lumo::SecretServiceStore store;
    lumo::testing::ManualClock clock;
    lumo::KeychainMemberAuthSessionStore sessions(store, clock, "lumo.test.session");
    try {
        sessions.save({"token", "https://api.example.com", {"m", "w"}, {}, {}, {}, std::nullopt});
        ADD_FAILURE() << "saving succeeded without a Secret Service";
    } catch (const lumo::MemberAuthError& error) {
        EXPECT_EQ(error,
                  lumo::MemberAuthError::sessionStoreFailure(lumo::MemberAuthError::SessionAccess::write,
                                                             lumo::SecretStoreError::unavailable));
        EXPECT_STREQ(error.what(),
                     "The device-only session could not be stored: no keyring service can be reached "
                     "on this computer. Start your desktop's keyring and try again.");
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    // Unreachable is no keyring without a session: the member may be signed in on the desktop.
    EXPECT_THROW(sessions.load(), lumo::MemberAuthError);

    if (previous)
        setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// A running service with nowhere to keep new items: the member learns to make a keyring, not that
// none can be reached.
TEST(LibsecretStoreWithoutAKeyring, SavingSaysThereIsNoDefaultCollection) {
    if (!secretServiceRuns("without-default"))
        GTEST_SKIP() << "needs the test's own keyring-less Secret Service";
    lumo::SecretServiceStore store;
    try {
        store.write("lumo.test", "a", "Test item", "secret");
        ADD_FAILURE() << "saved with no collection to keep it in";
    } catch (const lumo::SecretStoreError& error) {
        EXPECT_EQ(error.status(), lumo::SecretStoreError::noDefaultCollection) << error.what();
    }
    EXPECT_EQ(store.read("lumo.test", "a"), std::nullopt);
}

// Without a session bus libsecret would run dbus-launch, whose bus (and the keyring's daemon on it)
// outlive the program; the store says the service is unreachable instead, and starts nothing.
TEST(LibsecretStoreWithoutBus, StartsNoBusOfItsOwn) {
    lumo::testing::TempFolder folder;
    std::filesystem::create_directories(folder.file("bin"));
    const std::string launcher = folder.file("bin/dbus-launch");
    std::ofstream(launcher) << "#!/bin/sh\ntouch '" << folder.file("launched") << "'\nexit 1\n";
    std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    lumo::testing::ScopedEnvironment searched("PATH", folder.file("bin") + ":" + (path ? path : "/usr/bin"));
    lumo::testing::ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    lumo::testing::ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.file("bin"));
    // The libraries start a bus only for an X display.
    lumo::testing::ScopedEnvironment display("DISPLAY", ":97");

    lumo::SecretServiceStore store;
    try {
        store.read("lumo.test", "a");
        ADD_FAILURE() << "read a secret without a session bus";
    } catch (const lumo::SecretStoreError& error) {
        EXPECT_EQ(error.status(), lumo::SecretStoreError::unavailable) << error.what();
    }
    EXPECT_THROW(store.write("lumo.test", "a", "Test item", "secret"), lumo::SecretStoreError);
    EXPECT_THROW(store.remove("lumo.test", "a"), lumo::SecretStoreError);
    EXPECT_FALSE(std::filesystem::exists(folder.file("launched"))) << "dbus-launch was run";
}
