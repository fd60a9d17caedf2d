#include "account/SyncError.h"
#include "account/VantorAccount.h"
#include "asc/AppleAccess.h"
#include "asc/VantorAppleToken.h"
#include "base/CurlHTTPClient.h"
#include "base/ISO8601.h"
#include "base/LumoError.h"
#include "fakes/FakeVantorService.h"
#include "fakes/ManualClock.h"
#include "fakes/ScopedEnvironment.h"
#include "fakes/TempFolder.h"
#include "fakes/TestKeys.h"
#include "platform/InMemorySecretStore.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace lumo;
using lumo::testing::FakeResponse;
using lumo::testing::FakeVantorService;
using lumo::testing::ManualClock;
using lumo::testing::ScopedEnvironment;
using lumo::testing::TempFolder;
using lumo::testing::TestKey;

namespace {

constexpr const char* tokenPath = "/v1/member/lumo/apple-token";

std::optional<SyncError> decodeFailure(const nlohmann::json& body) {
    try {
        VantorAppleToken::decode(body.dump());
    } catch (const SyncError& error) {
        return error;
    }
    return std::nullopt;
}

class VantorAppleAccessTest : public ::testing::Test {
protected:
    FakeVantorService service;
    ManualClock clock{1'700'000'000};
    InMemorySecretStore secrets;
    std::shared_ptr<HTTPClient> http = std::make_shared<CurlHTTPClient>();
    VantorAccount account{secrets,
                          http,
                          clock,
                          [](const std::string&) { return std::optional<std::string>(); },
                          {service.baseURL(), "https://staging.example.com"}};

    void signIn() {
        account.sessionStore(VantorAccount::Server::production)
            ->save({"member-token", service.baseURL(), {"m", "w"}, {}, {}, {}, clock.now() + 30 * 86'400});
    }

    void answerToken(double expiresAt, const std::string& vendorID = "") {
        service.server().on("POST", tokenPath,
                            FakeResponse::json({{"token", "asc-token"},
                                                {"expiresAt", ISO8601::format(expiresAt)},
                                                {"issuerId", "issuer"},
                                                {"keyId", "key"},
                                                {"vendorId", vendorID}}));
    }
};

} // namespace

TEST(VantorAppleToken, DecodesTheServiceAnswer) {
    const auto full = VantorAppleToken::decode(
        R"({"token":"t","expiresAt":"2025-03-01T10:00:00.250Z","issuerId":"i","keyId":"k","vendorId":"v"})");
    EXPECT_EQ(full, (VantorAppleToken{"t", 1740823200.25, "i", "k", "v"}));
    const auto minimal =
        VantorAppleToken::decode(R"({"token":"t","expiresAt":"2025-03-01T10:00:00Z","vendorId":""})");
    EXPECT_EQ(minimal.issuerID, "");
    EXPECT_FALSE(minimal.vendorID);

    const auto refusal = SyncError::badResponse("apple-token: no token in Vantor's answer");
    EXPECT_EQ(decodeFailure({{"token", "t"}, {"expiresAt", "2025-03-01"}}), refusal);
    EXPECT_EQ(decodeFailure({{"token", ""}, {"expiresAt", "2025-03-01T10:00:00Z"}}), refusal);
    EXPECT_EQ(decodeFailure({{"expiresAt", "2025-03-01T10:00:00Z"}}), refusal);
    EXPECT_EQ(decodeFailure({1, 2}), refusal);
    EXPECT_STREQ(refusal.what(), "Unexpected answer from Vantor: apple-token: no token in Vantor's answer");
}

TEST_F(VantorAppleAccessTest, TokensComeFromTheServiceAndExpireAMinuteEarly) {
    signIn();
    const auto client = AppleAccess::vantorClient(account, VantorAccount::Server::production, http);
    EXPECT_EQ(client->tokenKind(), ASCTokenSource::Kind::vantor());
    EXPECT_TRUE(service.server().requests().empty());

    const double expiresAt = clock.now() + 1200;
    answerToken(expiresAt, "vendor-1");
    EXPECT_EQ(client->tokens().token(clock.now()), "asc-token");
    const auto request = service.server().lastRequest();
    EXPECT_EQ(request.body, "{}");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Authorization"), "Bearer member-token");
    EXPECT_EQ(client->tokens().vendorID(), "vendor-1");

    client->tokens().token(expiresAt - 61);
    EXPECT_EQ(service.server().requests().size(), 1u);
    answerToken(expiresAt + 1200);
    client->tokens().token(expiresAt - 60);
    EXPECT_EQ(service.server().requests().size(), 2u);
    EXPECT_EQ(client->tokens().vendorID(), "vendor-1");
}

TEST_F(VantorAppleAccessTest, AWorkspaceWithoutKeyGetsItsOwnMessage) {
    signIn();
    const auto client = AppleAccess::vantorClient(account, VantorAccount::Server::production, http);
    service.server().on(
        "POST", tokenPath,
        FakeResponse::json({{"message", "This workspace has no App Store Connect key configured"}}, 404));
    try {
        client->tokens().token(clock.now());
        FAIL();
    } catch (const LumoError& error) {
        EXPECT_STREQ(error.what(),
                     "Unexpected data: Your Vantor workspace has no App Store Connect key yet. Add it in "
                     "Vantor: Settings \u2192 Apple.");
    }
    service.server().on("POST", tokenPath, FakeResponse::json({{"message", "route not found"}}, 404));
    EXPECT_THROW(client->tokens().token(clock.now()), SyncError);
}

TEST_F(VantorAppleAccessTest, ChoosesNoClientWhenNobodyIsSignedIn) {
    ScopedEnvironment noLocalKey("LUMO_ASC_CONFIG", std::nullopt);
    EXPECT_EQ(AppleAccess::client(account, VantorAccount::Server::production, http, clock), nullptr);
    EXPECT_THROW(AppleAccess::vantorClient(account, VantorAccount::Server::production, http), SyncError);
    signIn();
    const auto client = AppleAccess::client(account, VantorAccount::Server::production, http, clock);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->tokenKind(), ASCTokenSource::Kind::vantor());
}

TEST_F(VantorAppleAccessTest, AValidLocalKeyWinsOverASignedInMember) {
    signIn();
    TempFolder folder;
    std::ofstream(folder.file("AuthKey.p8")) << TestKey::generate().pkcs8PEM;
    std::ofstream(folder.file("config.json"))
        << nlohmann::json{{"issuerID", "issuer"}, {"keyID", "LOCAL1"}, {"keyPath", folder.file("AuthKey.p8")}};
    std::ofstream(folder.file("broken.json")) << "{not json";
    {
        ScopedEnvironment localKey("LUMO_ASC_CONFIG", folder.file("config.json"));
        const auto client = AppleAccess::client(account, VantorAccount::Server::production, http, clock);
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->tokenKind(), ASCTokenSource::Kind::localKey("LOCAL1"));
    }
    // A configuration that does not read leaves the member's access in place.
    ScopedEnvironment brokenKey("LUMO_ASC_CONFIG", folder.file("broken.json"));
    const auto client = AppleAccess::client(account, VantorAccount::Server::production, http, clock);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->tokenKind(), ASCTokenSource::Kind::vantor());
}
