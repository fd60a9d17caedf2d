/*
 * Checks two places that keep a member's session: one writes it as an item in a secret store, the
 * other holds it in memory. Both take their time from a clock the tests set by hand, so expiry is
 * reached without waiting. The fixture wires the first store to an in-memory secret store, whose
 * item count shows whether a session was kept or removed. Refused or failed calls come back as
 * error values to compare. The two stores differ on reading: the secret-store one drops an expired
 * session, the in-memory one still returns it.
 */
#include "base/SecretStore.h"
#include "fakes/ManualClock.h"
#include "platform/InMemorySecretStore.h"
#include "signin/InMemoryMemberAuthSessionStore.h"
#include "signin/KeychainMemberAuthSessionStore.h"
#include "signin/MemberAuthError.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace lumo;
using lumo::testing::ManualClock;

namespace {

// Builds a session that is valid apart from what a test varies. No expiry means the session never
// runs out by the clock, and a blank token makes it invalid.
VantorMemberSession session(std::optional<double> expiresAt, std::string token = "token") {
    return {std::move(token), "https://api.example.com", {"m", "w"}, "Studio", "owner", {"s"}, expiresAt};
}

class KeychainStoreTest : public ::testing::Test {
protected:
    // The clock and the secret store come before the store because members are built in
    // declaration order, and the store's constructor is handed both.
    ManualClock clock{1'000'000};
    InMemorySecretStore secrets;
    KeychainMemberAuthSessionStore store{secrets, clock, "service.test"};

    // Turns a thrown MemberAuthError into a value. Nothing thrown gives nullopt, which fails a
    // comparison with an expected error, and an exception of another type escapes and fails the
    // test.
    std::optional<MemberAuthError> failureOf(const std::function<void()>& body) {
        try {
            body();
        } catch (const MemberAuthError& error) {
            return error;
        }
        return std::nullopt;
    }
};

} // namespace

TEST_F(KeychainStoreTest, EmptyStoreLoadsNothingAndClearsFine) {
    EXPECT_FALSE(store.load());
    store.clear();
}

TEST_F(KeychainStoreTest, SavesUpdatesInPlaceAndReadsBack) {
    store.save(session(std::nullopt));
    EXPECT_EQ(store.load(), session(std::nullopt));
    store.save(session(2'000'000, "second"));
    EXPECT_EQ(secrets.itemCount(), 1u);
    EXPECT_EQ(store.load()->accessToken, "second");
    EXPECT_EQ(store.service(), "service.test");
    EXPECT_EQ(store.account(), "member-session");
}

TEST_F(KeychainStoreTest, RefusesInvalidOrExpiredSessionsAndKeepsThePrevious) {
    store.save(session(2'000'000, "kept"));
    // An expiry equal to the present already counts as expired: both are 1,000,000 here.
    EXPECT_EQ(failureOf([&] { store.save(session(clock.now())); }), MemberAuthError::invalidSession());
    EXPECT_EQ(failureOf([&] { store.save(session(std::nullopt, " ")); }), MemberAuthError::invalidSession());
    EXPECT_EQ(store.load()->accessToken, "kept");
}

TEST_F(KeychainStoreTest, ForgetsAnExpiredSessionOnReading) {
    store.save(session(1'000'100));
    // Moves the clock exactly onto the expiry, the first moment at which the session is no longer
    // returned and its item is removed.
    clock.set(1'000'100);
    EXPECT_FALSE(store.load());
    EXPECT_EQ(secrets.itemCount(), 0u);
}

TEST_F(KeychainStoreTest, ReportsDamagedItemsAndLeavesThem) {
    const auto invalid = [] {
        auto json = session(std::nullopt).toJSON();
        json["baseURL"] = "http://api.example.com";
        return json.dump();
    }();
    // The damage ranges from text that is no JSON, through JSON of the wrong shape and an object
    // lacking keys, to a complete session whose base URL uses plain http.
    for (const std::string& bytes :
         {std::string("not json"), std::string("[1,2]"), std::string(R"({"accessToken":"t"})"), invalid}) {
        // Uses the same service and account as the fixture's store, so each write replaces the
        // previous item and the count stays at 1.
        secrets.write("service.test", "member-session", "label", bytes);
        EXPECT_EQ(failureOf([&] { store.load(); }), MemberAuthError::corruptStoredSession()) << bytes;
        EXPECT_EQ(secrets.itemCount(), 1u);
    }
}

TEST_F(KeychainStoreTest, SecretStoreFailuresSayWhatFailed) {
    using Access = MemberAuthError::SessionAccess;
    secrets.failWith(SecretStoreError::locked);
    EXPECT_EQ(failureOf([&] { store.save(session(std::nullopt)); }),
              MemberAuthError::sessionStoreFailure(Access::write, SecretStoreError::locked));
    EXPECT_EQ(failureOf([&] { store.load(); }),
              MemberAuthError::sessionStoreFailure(Access::read, SecretStoreError::locked));
    EXPECT_EQ(failureOf([&] { store.clear(); }),
              MemberAuthError::sessionStoreFailure(Access::remove, SecretStoreError::locked));

    // A keyring that can't be reached isn't one without a session: the member may be signed in on
    // the desktop, and learns why this process can't find it.
    secrets.failWith(SecretStoreError::unavailable);
    EXPECT_EQ(failureOf([&] { store.load(); }),
              MemberAuthError::sessionStoreFailure(Access::read, SecretStoreError::unavailable));
    EXPECT_EQ(failureOf([&] { store.save(session(std::nullopt)); }),
              MemberAuthError::sessionStoreFailure(Access::write, SecretStoreError::unavailable));
}

TEST(InMemoryMemberAuthSessionStore, KeepsWhatWasSavedEvenAfterItExpires) {
    ManualClock clock{1'000};
    InMemoryMemberAuthSessionStore store(clock);
    EXPECT_FALSE(store.load());
    store.save(session(2'000));
    clock.set(3'000);
    EXPECT_EQ(store.load(), session(2'000));
    // Saving still checks the expiry although loading does not: with the clock at 3,000, an expiry
    // of 3,000 is refused.
    EXPECT_THROW(store.save(session(3'000)), MemberAuthError);
    store.clear();
    EXPECT_FALSE(store.load());
}
