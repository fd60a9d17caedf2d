#include "base/CurlHTTPClient.h"
#include "base/TestRun.h"
#include "base/URLBuilder.h"
#include "fakes/FakeVantorService.h"
#include "fakes/ManualClock.h"
#include "fakes/ScopedEnvironment.h"
#include "platform/InMemorySecretStore.h"
#include "signin/InMemoryMemberAuthSessionStore.h"
#include "signin/KeychainMemberAuthSessionStore.h"
#include "signin/MemberAuthClient.h"

#include <atomic>
#include <gtest/gtest.h>

using namespace lumo;
using lumo::testing::FakeResponse;
using lumo::testing::FakeVantorService;
using lumo::testing::ManualClock;
using AuthKind = MemberAuthError::Kind;

namespace {

// Returns the callback that a test script makes from the page it was asked to open.
class ScriptedBrowser final : public MemberAuthBrowser {
public:
    std::function<std::string(const std::string& url)> answer;
    std::vector<std::string> opened;

    std::string authenticate(const std::string& url, const std::string&, std::stop_token) override {
        opened.push_back(url);
        return answer(url);
    }
};

class MemberAuthClientTest : public ::testing::Test {
protected:
    FakeVantorService service;
    ManualClock clock{1'700'000'000}; // 2023-11-14
    std::shared_ptr<MemberAuthSessionStore> store = std::make_shared<InMemoryMemberAuthSessionStore>(clock);
    std::shared_ptr<ScriptedBrowser> browser = std::make_shared<ScriptedBrowser>();
    std::atomic<int> randomDraws{0};

    MemberAuthConfiguration configuration() const {
        return {service.baseURL(),
                "vantor-lumo",
                "auth",
                FakeVantorService::clerkConfigPath,
                FakeVantorService::exchangePath,
                FakeVantorService::refreshPath,
                30,
                "vantor_lumo"};
    }

    MemberAuthClient client(std::optional<MemberAuthConfiguration> chosen = std::nullopt) {
        return MemberAuthClient(chosen ? *chosen : configuration(), store,
                                MemberAuthTransport::over(std::make_shared<CurlHTTPClient>()), browser, clock,
                                [this](std::span<unsigned char> bytes) {
                                    ++randomDraws;
                                    return MemberAuthPKCEParameters::systemRandom(bytes);
                                });
    }

    // The browser comes back with this code and the state the configuration request carried.
    void answerCallbackWithCode(const std::string& code) {
        browser->answer = [this, code](const std::string&) {
            const auto state = service.server().requests().front().queryValue("state").value_or("");
            return "vantor-lumo://auth?code=" + code + "&state=" + state;
        };
    }

    template <typename Body> static std::optional<MemberAuthError> failureOf(Body&& body) {
        try {
            body();
        } catch (const MemberAuthError& error) {
            return error;
        }
        return std::nullopt;
    }
};

} // namespace

TEST_F(MemberAuthClientTest, SignInRunsTheWholeConversationAndStoresTheSession) {
    service.enableSignIn("/sign-in?flow=lumo");
    service.answerExchange(service.sessionPayload("tok", "2030-01-01T00:00:00.250Z"));
    answerCallbackWithCode("C1");

    const auto session = client().signIn();

    EXPECT_EQ(session.accessToken, "tok");
    EXPECT_EQ(session.workspaceName, "Acme Studio");
    EXPECT_EQ(session.scopes, (std::vector<std::string>{"lumo:read", "lumo:write"}));
    EXPECT_DOUBLE_EQ(*session.expiresAt, 1893456000.25);
    EXPECT_EQ(store->load(), session);
    ASSERT_EQ(browser->opened.size(), 1u);
    EXPECT_EQ(browser->opened[0], service.baseURL() + "/sign-in?flow=lumo");

    const auto requests = service.server().requests();
    ASSERT_EQ(requests.size(), 2u);
    const auto& config = requests[0];
    const auto state = *config.queryValue("state");
    const auto challenge = *config.queryValue("code_challenge");
    EXPECT_EQ(config.target, std::string(FakeVantorService::clerkConfigPath) + "?state=" + state +
                                 "&code_challenge=" + challenge +
                                 "&code_challenge_method=S256&native_client=vantor_lumo");
    EXPECT_EQ(config.header("Accept"), "application/json");
    EXPECT_EQ(state.size(), 43u);

    const auto& exchange = requests[1];
    EXPECT_EQ(exchange.header("Content-Type"), "application/json");
    const auto body = nlohmann::json::parse(exchange.body);
    EXPECT_EQ(body.size(), 3u);
    EXPECT_EQ(body["code"], "C1");
    EXPECT_EQ(body["state"], state);
    EXPECT_EQ(MemberAuthPKCEParameters::challenge(body["codeVerifier"].get<std::string>()), challenge);
}

TEST_F(MemberAuthClientTest, InsecureConfigurationFailsBeforeAnythingIsDrawnOrSent) {
    auto insecure = configuration();
    insecure.baseURL = "http://api.example.com";
    EXPECT_EQ(failureOf([&] { client(insecure).signIn(); }), MemberAuthError::insecureOrigin());
    EXPECT_EQ(failureOf([&] { client(insecure).exchange("c", "s", "v"); }),
              MemberAuthError::insecureOrigin());
    {
        // The fake service's loopback http is trusted only while tests run.
        const lumo::testing::ScopedEnvironment shipped(TestRun::variable, std::nullopt);
        EXPECT_EQ(failureOf([&] { client().signIn(); }), MemberAuthError::insecureOrigin());
    }
    EXPECT_EQ(randomDraws, 0);
    EXPECT_TRUE(service.server().requests().empty());
}

TEST_F(MemberAuthClientTest, SignInNotOfferedByTheServiceNeverOpensTheBrowser) {
    const std::vector<nlohmann::json> answers = {
        {{"clerkEnabled", false}, {"signInUrl", "/sign-in"}},
        {{"clerkEnabled", true}},
        {{"clerkEnabled", true}, {"signInUrl", "not a url"}},
        {{"clerkEnabled", true}, {"signInUrl", "http://login.example.com/x"}},
    };
    for (const auto& answer : answers) {
        service.server().on("GET", FakeVantorService::clerkConfigPath, FakeResponse::json(answer));
        EXPECT_EQ(failureOf([&] { client().signIn(); }), MemberAuthError::authNotConfigured()) << answer;
    }
    EXPECT_TRUE(browser->opened.empty());
}

TEST_F(MemberAuthClientTest, BrowserFailuresAndBadCallbacks) {
    service.enableSignIn();
    browser->answer = [](const std::string&) -> std::string { throw std::runtime_error("no display"); };
    EXPECT_EQ(failureOf([&] { client().signIn(); }), MemberAuthError::browserUnavailable());
    browser->answer = [](const std::string&) -> std::string { throw MemberAuthError::browserCancelled(); };
    EXPECT_EQ(failureOf([&] { client().signIn(); }), MemberAuthError::browserCancelled());
    browser->answer = [](const std::string&) {
        return std::string("vantor-lumo://auth?code=C&state=forged");
    };
    EXPECT_EQ(failureOf([&] { client().signIn(); }), MemberAuthError::stateMismatch());
    EXPECT_FALSE(store->load());
}

TEST_F(MemberAuthClientTest, ExchangeReadsTheServiceAnswer) {
    const auto expectExchange = [&](const nlohmann::json& payload, std::optional<MemberAuthError> expected) {
        service.answerExchange(payload);
        EXPECT_EQ(failureOf([&] { client().exchange("c", "s", "v"); }), expected) << payload;
    };
    auto payload = service.sessionPayload("t", "2030-01-01T00:00:00Z");
    expectExchange(payload, std::nullopt);
    payload["expiresAt"] = "2030-01-01T00:00:00.123+02:00";
    expectExchange(payload, std::nullopt);
    payload["expiresAt"] = "2030-01-01";
    expectExchange(payload, MemberAuthError::invalidSession());
    payload["expiresAt"] = "2020-01-01T00:00:00Z";
    expectExchange(payload, MemberAuthError::invalidSession());
    payload.erase("expiresAt");
    expectExchange(payload, MemberAuthError::invalidResponse());

    payload = service.sessionPayload();
    payload["baseUrl"] = "http://api.example.com";
    expectExchange(payload, MemberAuthError::invalidSession());
    // The token may only go to the server the member signed in with.
    payload["baseUrl"] = "https://elsewhere.example.com";
    expectExchange(payload, MemberAuthError::invalidSession());

    payload = service.sessionPayload();
    payload["studioName"] = nullptr;
    service.answerExchange(payload);
    EXPECT_FALSE(client().exchange("c", "s", "v").workspaceName);
    EXPECT_EQ(failureOf([&] { client().exchange("", "s", "v"); }), MemberAuthError::invalidCallback());
}

TEST_F(MemberAuthClientTest, FailedAnswersCarryTheServiceMessage) {
    const struct {
        FakeResponse response;
        MemberAuthError expected;
    } cases[] = {
        {FakeResponse::json({{"error", "bad code"}}, 401), MemberAuthError::httpFailure(401, "bad code")},
        {FakeResponse{302, {{"Location", "/elsewhere"}}, R"({"error":"moved"})"},
         MemberAuthError::httpFailure(302, "moved")},
        {FakeResponse{400, {}, R"({"error":null})"}, MemberAuthError::httpFailure(400, R"({"error":null})")},
        {FakeResponse{400, {}, "{}"}, MemberAuthError::httpFailure(400, "{}")},
        {FakeResponse{500, {}, ""}, MemberAuthError::httpFailure(500, "")},
        {FakeResponse{503, {}, "  busy \n"}, MemberAuthError::httpFailure(503, "busy")},
        {FakeResponse{502, {}, "\xff\xfe"}, MemberAuthError::httpFailure(502, std::nullopt)},
        {FakeResponse{200, {}, "<html>"}, MemberAuthError::invalidResponse()},
    };
    service.server().on("GET", "/elsewhere", FakeResponse::json(service.sessionPayload()));
    for (const auto& c : cases) {
        service.server().on("POST", FakeVantorService::exchangePath, c.response);
        EXPECT_EQ(failureOf([&] { client().exchange("c", "s", "v"); }), c.expected) << c.response.body;
    }
    for (const auto& request : service.server().requests())
        EXPECT_NE(request.path, "/elsewhere");
}

TEST_F(MemberAuthClientTest, ARefusingStoreKeepsTheEarlierSession) {
    InMemorySecretStore secrets;
    store = std::make_shared<KeychainMemberAuthSessionStore>(secrets, clock);
    const VantorMemberSession earlier{"old", service.baseURL(), {"m", "w"}, {}, {}, {}, std::nullopt};
    store->save(earlier);
    service.enableSignIn();
    service.answerExchange(service.sessionPayload());
    answerCallbackWithCode("C");
    secrets.failWith(SecretStoreError::locked);
    EXPECT_EQ(failureOf([&] { client().signIn(); }),
              MemberAuthError::sessionStoreFailure(MemberAuthError::SessionAccess::write,
                                                   SecretStoreError::locked));
    secrets.failWith(std::nullopt);
    EXPECT_EQ(store->load(), earlier);
}
