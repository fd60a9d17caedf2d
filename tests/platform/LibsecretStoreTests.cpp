#include "fakes/ManualClock.h"
#include "fakes/TempFolder.h"
#include "platform/LibsecretStore.h"
#include "signin/KeychainMemberAuthSessionStore.h"
#include "signin/MemberAuthError.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

bool secretServiceRuns() {
    return std::getenv("LUMO_SECRET_SERVICE") != nullptr;
}

// Runs against the Secret Service that tests/platform/with-secret-service.sh starts (ctest's
// "LibsecretStore.AgainstARealSecretService"); skipped elsewhere so no test touches a real keyring.
class LibsecretStore : public ::testing::Test {
protected:
    void SetUp() override {
        if (!secretServiceRuns()) GTEST_SKIP() << "needs the test's own Secret Service (ctest starts it)";
    }
    lumo::LibsecretStore store;
};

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

TEST(LibsecretStoreWithoutService, SavingFailsAndNothingIsWritten) {
    if (secretServiceRuns()) GTEST_SKIP() << "a Secret Service runs here";
    lumo::testing::TempFolder folder;
    const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string saved = previous ? previous : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder.file("no-bus")).c_str(), 1);

    lumo::LibsecretStore store;
    lumo::testing::ManualClock clock;
    lumo::KeychainMemberAuthSessionStore sessions(store, clock, "lumo.test.session");
    try {
        sessions.save({"token", "https://api.example.com", {"m", "w"}, {}, {}, {}, std::nullopt});
        ADD_FAILURE() << "saving succeeded without a Secret Service";
    } catch (const lumo::MemberAuthError& error) {
        EXPECT_EQ(error, lumo::MemberAuthError::sessionStoreFailure(lumo::SecretStoreError::unavailable));
        EXPECT_STREQ(error.what(), "The device-only session could not be stored (Keychain status -25291).");
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    if (previous)
        setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
}
