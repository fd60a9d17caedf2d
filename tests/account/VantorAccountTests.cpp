#include "account/SyncError.h"
#include "account/VantorAccount.h"
#include "base/CurlHTTPClient.h"
#include "base/ISO8601.h"
#include "fakes/FakeVantorService.h"
#include "fakes/ManualClock.h"
#include "fakes/TempFolder.h"
#include "platform/InMemorySecretStore.h"
#include "store/LumoStore.h"

#include <gtest/gtest.h>

using namespace lumo;
using lumo::testing::FakeResponse;
using lumo::testing::FakeVantorService;
using lumo::testing::ManualClock;
using Server = VantorAccount::Server;

namespace {

using lumo::testing::day;

class VantorAccountTest : public ::testing::Test {
protected:
    FakeVantorService service;
    ManualClock clock{1'700'000'000};
    InMemorySecretStore secrets;
    std::map<std::string, std::string> environment;

    VantorAccount account() {
        return VantorAccount(secrets, std::make_shared<CurlHTTPClient>(), clock,
                             [this](const std::string& name) -> std::optional<std::string> {
                                 const auto found = environment.find(name);
                                 return found == environment.end() ? std::nullopt
                                                                   : std::optional(found->second);
                             },
                             {service.baseURL(), "https://staging.example.com"});
    }

    VantorMemberSession storedSession(double expiresIn, std::string token = "stored-token") {
        VantorMemberSession session{
            std::move(token),       service.baseURL(), {"member-1", "workspace-1"}, {}, {}, {},
            clock.now() + expiresIn};
        account().sessionStore(Server::production)->save(session);
        return session;
    }

    std::optional<SyncError> clientFailure(Server server = Server::production) {
        try {
            account().client(server);
        } catch (const SyncError& error) {
            return error;
        }
        return std::nullopt;
    }
};

} // namespace

TEST_F(VantorAccountTest, ServerComesFromTheExactEnvironmentValueElseTheSetting) {
    lumo::testing::TempFolder folder;
    LumoStore store(folder.file("lumo.sqlite"));
    EXPECT_EQ(account().server(store), Server::production);
    store.setSetting(VantorAccount::serverKey, "staging");
    EXPECT_EQ(account().server(store), Server::staging);
    environment["LUMO_VANTOR_ENV"] = "production";
    EXPECT_EQ(account().server(store), Server::production);
    environment["LUMO_VANTOR_ENV"] = "Production";
    EXPECT_EQ(account().server(store), Server::staging);
    store.setSetting(VantorAccount::serverKey, "Staging");
    EXPECT_EQ(account().server(store), Server::production);

    EXPECT_EQ(VantorAccount::serverNamed("staging"), Server::staging);
    EXPECT_FALSE(VantorAccount::serverNamed("Staging"));
    EXPECT_EQ(VantorAccount::label(Server::staging), "Vantor staging");
}

TEST_F(VantorAccountTest, TheProgramsConfigurationIsValidAndServersKeepSeparateSessions) {
    const auto configuration = VantorAccount(secrets, nullptr).configuration(Server::production);
    EXPECT_TRUE(configuration.isValid());
    EXPECT_EQ(configuration.callbackScheme, "vantor-lumo");
    EXPECT_EQ(configuration.callbackHost, "auth");
    EXPECT_EQ(configuration.requestTimeout, 30);
    EXPECT_EQ(account().sessionStore(Server::production)->service(),
              "com.korvix.VantorLumo.member-session.v1");
    EXPECT_EQ(account().sessionStore(Server::staging)->service(),
              "com.korvix.VantorLumo.member-session.v1.staging");

    storedSession(30 * day);
    EXPECT_TRUE(account().sessionStore(Server::production)->load());
    EXPECT_FALSE(account().sessionStore(Server::staging)->load());
    EXPECT_EQ(clientFailure(Server::staging), SyncError::notSignedIn());
}

TEST_F(VantorAccountTest, EnvironmentVariablesNeedNoSignIn) {
    secrets.failWith(SecretStoreError::locked); // proves the session store is never read
    environment["LUMO_VANTOR_URL"] = "https://sync.example.com/base";
    environment["LUMO_VANTOR_TOKEN"] = "";
    const auto client = account().client(Server::production);
    EXPECT_EQ(client.baseURL, "https://sync.example.com/base");
    EXPECT_EQ(client.token({}), "");
    EXPECT_FALSE(client.workspaceID);
    EXPECT_EQ(client.maxAttempts, 4);

    environment["LUMO_VANTOR_URL"] = "http://127.0.0.1:9/";
    EXPECT_NO_THROW(account().client(Server::production));
    // The token would travel in the clear.
    environment["LUMO_VANTOR_URL"] = "http://sync.example.com";
    EXPECT_EQ(clientFailure(), SyncError::insecureServiceURL());

    secrets.failWith(std::nullopt);
    environment.erase("LUMO_VANTOR_TOKEN");
    EXPECT_EQ(clientFailure(), SyncError::notSignedIn());
    environment["LUMO_VANTOR_TOKEN"] = "t";
    environment["LUMO_VANTOR_URL"] = "not a url";
    EXPECT_EQ(clientFailure(), SyncError::notSignedIn());
}

TEST_F(VantorAccountTest, ClientFromTheStoredSession) {
    EXPECT_EQ(clientFailure(), SyncError::notSignedIn());
    storedSession(30 * day);
    const auto client = account().client(Server::production);
    EXPECT_EQ(client.baseURL, service.baseURL());
    EXPECT_EQ(client.workspaceID, "workspace-1");
    EXPECT_EQ(client.token({}), "stored-token");
    EXPECT_TRUE(service.server().requests().empty());

    secrets.failWith(SecretStoreError::locked);
    EXPECT_THROW(account().client(Server::production), MemberAuthError);
}

TEST_F(VantorAccountTest, TokenIsRenewedInTheLastWeekAndUsedUntilItExpires) {
    storedSession(6 * day);
    const auto client = account().client(Server::production);
    service.answerRefresh(service.sessionPayload("renewed", ISO8601::format(clock.now() + 60 * day),
                                                 "member-1", "workspace-1"));
    EXPECT_EQ(client.token({}), "renewed");
    EXPECT_EQ(service.server().lastRequest().header("Authorization"), "Bearer stored-token");

    storedSession(6 * day, "second");
    service.server().on("POST", FakeVantorService::refreshPath,
                        FakeResponse::json({{"error", "token_revoked"}}, 401));
    EXPECT_EQ(client.token({}), "second");
    // Service tokens count as expired a minute early.
    clock.advance(6 * day - 60);
    EXPECT_THROW(client.token({}), SyncError);
}

TEST_F(VantorAccountTest, ASessionOfAnotherServerIsNotUsed) {
    VantorMemberSession session{"t", "https://elsewhere.example.com", {"m", "w"}, {}, {}, {}, std::nullopt};
    account().sessionStore(Server::production)->save(session);
    EXPECT_EQ(clientFailure(), SyncError::notSignedIn());
}
