/*
 * Pins down when a member session may be used, when it is due for a refresh, and how it travels
 * through JSON. Validity depends on the token, the identity and the base URL; usability adds the
 * expiry, and the refresh window applies to sessions that are still usable. The JSON tests start
 * from a good session and change one key at a time, so a refusal points to that key. The last test
 * fixes the sentences a member reads when signing in or storing a session fails.
 */
#include "base/SecretStore.h"
#include "base/TestRun.h"
#include "fakes/ScopedEnvironment.h"
#include "signin/MemberAuthError.h"
#include "signin/VantorMemberSession.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace lumo;

namespace {

// Varies just the base URL and the expiry. The token and identity are good, so an invalid result
// can be put down to the address.
VantorMemberSession sessionAt(std::string baseURL, std::optional<double> expiresAt = std::nullopt) {
    return {"token", std::move(baseURL), {"m", "w"}, "Studio", "owner", {"a"}, expiresAt};
}

} // namespace

TEST(VantorMemberSession, ValidityFollowsTokenIdentityAndBaseURL) {
    // The scheme is compared without regard to case, and a port or path is allowed, while a query,
    // fragment, user name or missing host is not. The last three rows keep a good address and
    // blank out the token or one half of the identity; the ideographic space U+3000 counts as
    // blank too.
    const struct {
        VantorMemberSession session;
        bool valid;
    } cases[] = {
        {sessionAt("https://api.example.com"), true},
        {sessionAt("HTTPS://api.example.com"), true},
        {sessionAt("https://api.example.com:8443/lumo"), true},
        {sessionAt("http://api.example.com"), false},
        {sessionAt("https://api.example.com?x=1"), false},
        {sessionAt("https://api.example.com#f"), false},
        {sessionAt("https://me@api.example.com"), false},
        {sessionAt("https://me:pw@api.example.com"), false},
        {sessionAt("https:///path"), false},
        {sessionAt("not a url"), false},
        {{"   \n", "https://api.example.com", {"m", "w"}, {}, {}, {}, {}}, false},
        {{"token", "https://api.example.com", {" ", "w"}, {}, {}, {}, {}}, false},
        {{"token", "https://api.example.com", {"m", "\u3000"}, {}, {}, {}, {}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.session.isValid(), c.valid) << c.session.baseURL;
}

// Only the tests' fake service listens on loopback http; the shipped program sends tokens over https.
TEST(VantorMemberSession, LoopbackHTTPIsValidOnlyWhileTestsRun) {
    for (const char* address : {"http://127.0.0.1:8080", "http://localhost:8080", "http://[::1]:8080"}) {
        EXPECT_TRUE(sessionAt(address).isValid()) << address;
        // Removes the test-run variable until the end of this pass of the loop, so the same
        // address is judged first with it and then without it. It is back for the next address,
        // whose first check needs it.
        const lumo::testing::ScopedEnvironment shipped(TestRun::variable, std::nullopt);
        EXPECT_FALSE(sessionAt(address).isValid()) << address;
        // Checked while the variable is gone: https on loopback does not depend on it.
        EXPECT_TRUE(sessionAt("https://127.0.0.1:8443").isValid());
    }
}

TEST(VantorMemberSession, UsableAndRefreshWindow) {
    const double now = 1'000'000;
    const double week = VantorMemberSession::defaultRefreshWindow;
    EXPECT_TRUE(sessionAt("https://x.com").isUsable(now));
    EXPECT_FALSE(sessionAt("https://x.com").needsRefresh(now, week));

    // The window includes its far edge: exactly a week left asks for a refresh, one second more
    // does not.
    EXPECT_TRUE(sessionAt("https://x.com", now + week).needsRefresh(now, week));
    EXPECT_FALSE(sessionAt("https://x.com", now + week + 1).needsRefresh(now, week));
    // A session expiring right now is already unusable, and then it is no candidate for a refresh
    // either.
    EXPECT_FALSE(sessionAt("https://x.com", now).isUsable(now));
    EXPECT_FALSE(sessionAt("https://x.com", now).needsRefresh(now, week));
    // With 10 seconds left, a window of zero or below still asks for no refresh.
    EXPECT_FALSE(sessionAt("https://x.com", now + 10).needsRefresh(now, 0));
    EXPECT_FALSE(sessionAt("https://x.com", now + 10).needsRefresh(now, -5));
    // Well within the window, yet an invalid session is not refreshed; here the http address makes
    // it so.
    EXPECT_FALSE(sessionAt("http://x.com", now + 10).needsRefresh(now, week));

    auto blank = sessionAt("https://x.com", now + 10);
    // A blank token takes away usability and refresh but not the match, which compares the member
    // and workspace identifiers alone and minds letter case.
    blank.accessToken = "  ";
    EXPECT_FALSE(blank.isUsable(now));
    EXPECT_FALSE(blank.needsRefresh(now, week));
    EXPECT_TRUE(blank.matches("m", "w"));
    EXPECT_FALSE(blank.matches("M", "w"));
}

TEST(VantorMemberSession, JSONRoundTripAndLegacyIdentityKeys) {
    const auto session = sessionAt("https://x.com", 1'700'000'000.5);
    const auto json = session.toJSON();
    // The JSON holds the expiry less 978,307,200, so 1,700,000,000.5 is written as 721,692,800.5.
    // Reading adds the same amount back, as the round trip on the next line shows.
    EXPECT_EQ(json["expiresAt"], 1'700'000'000.5 - 978'307'200);
    EXPECT_EQ(VantorMemberSession::fromJSON(json), session);

    auto minimal = sessionAt("https://x.com");
    minimal.workspaceName.reset();
    minimal.role.reset();
    // Unset optional values leave their keys out rather than writing null, and reading takes a
    // missing key as unset.
    EXPECT_FALSE(minimal.toJSON().contains("workspaceName"));
    EXPECT_FALSE(minimal.toJSON().contains("expiresAt"));
    EXPECT_EQ(VantorMemberSession::fromJSON(minimal.toJSON()), minimal);

    // Reading accepts the older spelling "memberId" as well, while writing uses "memberID", so an
    // old identity changes its keys once it is saved again.
    const auto legacy = VantorMemberIdentity::fromJSON({{"memberId", "m1"}, {"workspaceId", "w1"}});
    EXPECT_EQ(legacy, (VantorMemberIdentity{"m1", "w1"}));
    EXPECT_EQ(legacy.toJSON(), (nlohmann::json{{"memberID", "m1"}, {"workspaceID", "w1"}}));
    // A null under the newer key counts as absent and the older key is used.
    EXPECT_EQ(
        VantorMemberIdentity::fromJSON({{"memberID", nullptr}, {"memberId", "m2"}, {"workspaceID", "w"}})
            .memberID,
        "m2");
    // A value of the wrong type under the newer key is an error, even though the older key beside
    // it holds a good one.
    EXPECT_ANY_THROW(
        VantorMemberIdentity::fromJSON({{"memberID", 5}, {"memberId", "m"}, {"workspaceID", "w"}}));
    EXPECT_ANY_THROW(VantorMemberIdentity::fromJSON({{"workspaceID", "w"}}));
}

TEST(VantorMemberSession, ReadingRefusesMissingOrMistypedKeys) {
    const nlohmann::json good = sessionAt("https://x.com", 1e9).toJSON();
    for (const auto* key : {"accessToken", "baseURL", "identity", "scopes"}) {
        auto missing = good;
        missing.erase(key);
        EXPECT_ANY_THROW(VantorMemberSession::fromJSON(missing)) << key;
    }
    // The scopes key has to be there, but its list may be empty.
    auto emptyScopes = good;
    emptyScopes["scopes"] = nlohmann::json::array();
    EXPECT_TRUE(VantorMemberSession::fromJSON(emptyScopes).scopes.empty());
    auto nulls = good;
    // Null is accepted for optional keys and reads as unset.
    nulls["role"] = nullptr;
    nulls["expiresAt"] = nullptr;
    EXPECT_FALSE(VantorMemberSession::fromJSON(nulls).expiresAt);
    // Optional does not mean unchecked: a mistyped role or expiry is refused, not dropped. The
    // last pair has the right type, a string, but its text is no URL.
    for (const auto& [key, value] : std::vector<std::pair<std::string, nlohmann::json>>{
             {"expiresAt", "soon"}, {"role", 3}, {"scopes", {1}}, {"baseURL", "a b"}}) {
        auto wrong = good;
        wrong[key] = value;
        EXPECT_ANY_THROW(VantorMemberSession::fromJSON(wrong)) << key;
    }
}

TEST(MemberAuthError, TextsAreTheFixedSentences) {
    EXPECT_STREQ(MemberAuthError::httpFailure(502, std::nullopt).what(),
                 "Vantor authentication failed (HTTP 502).");
    // A given message replaces the standard sentence entirely, even when it is empty; the status
    // code appears only when there is none.
    EXPECT_STREQ(MemberAuthError::httpFailure(502, "Bad gateway").what(), "Bad gateway");
    EXPECT_STREQ(MemberAuthError::httpFailure(400, "").what(), "");
    using Access = MemberAuthError::SessionAccess;
    // The text joins what was being done with what went wrong: the access picks stored, read or
    // removed, and the secret store's error picks the reason and the advice.
    EXPECT_STREQ(MemberAuthError::sessionStoreFailure(Access::write, SecretStoreError::unavailable).what(),
                 "The device-only session could not be stored: no keyring service can be reached on this "
                 "computer. Start your desktop's keyring and try again.");
    EXPECT_STREQ(
        MemberAuthError::sessionStoreFailure(Access::read, SecretStoreError::locked).what(),
        "The device-only session could not be read: the keyring is locked. Unlock it and try again.");
    EXPECT_STREQ(MemberAuthError::sessionStoreFailure(Access::remove, SecretStoreError::failed).what(),
                 "The device-only session could not be removed: the keyring service failed. Try again.");
    EXPECT_STREQ(MemberAuthError::insecureOrigin().what(),
                 "Vantor member sign-in requires a trusted HTTPS origin.");
    EXPECT_EQ(MemberAuthError::httpFailure(400, std::nullopt),
              MemberAuthError::httpFailure(400, std::nullopt));
    // No message and an empty message are different errors, in line with their different texts.
    EXPECT_NE(MemberAuthError::httpFailure(400, std::nullopt), MemberAuthError::httpFailure(400, ""));

    using Kind = MemberAuthRefreshError::Kind;
    EXPECT_STREQ(MemberAuthRefreshError(Kind::sessionRevoked).what(),
                 "Your Vantor session was signed out. Sign in again.");
    // Being rate limited leaves the session standing, whereas an identity mismatch can be settled
    // only by signing in again.
    EXPECT_FALSE(MemberAuthRefreshError(Kind::rateLimited).requiresSignIn());
    EXPECT_TRUE(MemberAuthRefreshError(Kind::identityMismatch).requiresSignIn());
}
