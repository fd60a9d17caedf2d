#include "ads/AppleAdsFixture.h"
#include "fakes/ManualClock.h"
#include "asc/ASCCredentials.h"
#include "base/Base64.h"
#include "fakes/RecordingHTTPClient.h"

namespace lumo::testing {
namespace {

using nlohmann::json;

const std::string slowDown = "Apple Ads kept asking Lumo to slow down. Try again in a minute.";

std::vector<std::string> bearers(const std::vector<RecordedRequest>& requests) {
    std::vector<std::string> tokens;
    for (const auto& request : requests)
        tokens.push_back(request.header("Authorization").value_or("(none)"));
    return tokens;
}

FakeResponse tooMany(HTTPHeaders headers = {}) {
    return FakeAppleAds::status(429, std::move(headers));
}

json claimsOf(const std::string& secret) {
    const auto first = secret.find('.');
    const auto second = secret.find('.', first + 1);
    return json::parse(*base64URLDecode(secret.substr(first + 1, second - first - 1)));
}

class AppleAdsTests : public AppleAdsFixture {
protected:
    std::vector<AdAccount> listAccounts() { return ads->accounts(); }
};

TEST_F(AppleAdsTests, OneTokenServesUntilSixtySecondsBeforeItsExpiry) {
    apple.setAccounts({{42, "Main"}});
    listAccounts();
    clock.advance(3600 - 61); // 61 s left: still good
    listAccounts();
    clock.advance(2); // 59 s left: renewed
    listAccounts();
    EXPECT_EQ(bearers(apple.requests(FakeAppleAds::aclsPath)),
              (std::vector<std::string>{"Bearer token-1", "Bearer token-1", "Bearer token-2"}));
    EXPECT_EQ(ads->token()->text, "token-2");
    EXPECT_EQ(ads->token()->expiresAt, clock.now() + 3600);
}

TEST_F(AppleAdsTests, EveryRequestIsBoundedToFitAppleAds) {
    using namespace std::chrono_literals;
    apple.setAccounts({{42, "Main"}});
    auto recording = std::make_shared<RecordingHTTPClient>();
    AppleAds client(credentials, recording, clock, sleeper, apple.endpoints());
    client.accounts();
    const auto sent = recording->sent();
    ASSERT_EQ(sent.size(), 2u) << "the token, then the accounts";
    for (const auto& request : sent) {
        EXPECT_EQ(request.connectTimeout, 10s) << request.url;
        EXPECT_EQ(request.timeout, 60s) << request.url;
        EXPECT_EQ(request.totalTimeout, 90s) << request.url;
    }
}

TEST_F(AppleAdsTests, ATokenWithoutALifetimeLastsAnHour) {
    apple.setTokenLifetime(std::nullopt);
    listAccounts();
    EXPECT_EQ(ads->token()->expiresAt, clock.now() + 3600);
    apple.setTokenLifetime(120);
    clock.advance(3600);
    listAccounts();
    EXPECT_EQ(ads->token()->expiresAt, clock.now() + 120);
}

TEST_F(AppleAdsTests, TheClientSecretIsSignedForTheMomentOfTheRequest) {
    clock.set(1'717'000'000.75);
    const std::string secret = AppleAds::clientSecret(credentials, clock.now());
    EXPECT_EQ(claimsOf(secret), (json{{"aud", "https://appleid.apple.com"},
                                      {"exp", 1'717'003'600},
                                      {"iat", 1'717'000'000},
                                      {"iss", "SEARCHADS.team-1"},
                                      {"sub", "SEARCHADS.client-1"}}));
    // Same record and moment: the same text up to the signature.
    const std::string again = AppleAds::clientSecret(credentials, clock.now());
    EXPECT_EQ(secret.substr(0, secret.rfind('.')), again.substr(0, again.rfind('.')));
    // The fake checks the form and the signature of the secret sent.
    listAccounts();
    EXPECT_EQ(apple.issuedTokens().size(), 1u);
    EXPECT_EQ(apple.requests(FakeAppleAds::tokenPath).front().header("Content-Type"),
              "application/x-www-form-urlencoded");
}

TEST_F(AppleAdsTests, AKeyIDThatIsNotUTF8IsSignedAsTheAppStoreConnectTokenSignsIt) {
    credentials.keyID = "key-\xff";
    const std::string secret = AppleAds::clientSecret(credentials, clock.now());
    const std::string ascToken = ASCCredentials{"issuer", "key-\xff", key.pkcs8PEM}.jwt(clock.now());
    const auto headerOf = [](const std::string& token) {
        return json::parse(*base64URLDecode(token.substr(0, token.find('.'))));
    };
    EXPECT_EQ(headerOf(secret)["kid"], "key-\xef\xbf\xbd");
    EXPECT_EQ(headerOf(secret)["kid"], headerOf(ascToken)["kid"]);
}

TEST_F(AppleAdsTests, AKeyThatCannotBeReadFailsBeforeAnythingIsSent) {
    credentials.privateKey = "-----BEGIN PRIVATE KEY-----\nnot a key\n-----END PRIVATE KEY-----\n";
    ads = makeClient();
    const LumoError error = errorOf([&] { listAccounts(); });
    EXPECT_EQ(error.kind(), LumoError::Kind::badData);
    EXPECT_EQ(error.message(),
              "The Apple Ads private key can't be read. It must be the PEM text of a P-256 private key.");
    EXPECT_TRUE(apple.requests(FakeAppleAds::tokenPath).empty());
}

TEST_F(AppleAdsTests, ARefusedKeyNamesApplesReasonWithoutTheSecret) {
    const struct {
        FakeResponse answer;
        int status;
        std::string detail;
    } cases[] = {
        {FakeResponse::json({{"error", "invalid_client"}, {"error_description", "unknown key"}}, 401), 401,
         "invalid_client: unknown key"},
        {FakeResponse::json({{"error", "invalid_client"}}, 400), 400, "invalid_client"},
        {FakeResponse::json({{"token_type", "Bearer"}}), 200, "no detail"},
        {FakeResponse::json({{"access_token", 5}}), 200, "no detail"},
        {FakeAppleAds::status(503, {}, "<html>down</html>"), 503, "no detail"},
    };
    for (const auto& c : cases) {
        apple.answerTokenRequests(c.answer);
        const LumoError error = errorOf([&] { listAccounts(); });
        EXPECT_EQ(error.kind(), LumoError::Kind::http);
        EXPECT_EQ(error.status(), c.status);
        EXPECT_EQ(error.message(),
                  "Apple Ads refused the key (" + c.detail +
                      "). Check the client, team and key IDs, and that the public key in Apple "
                      "Ads matches.");
    }
    EXPECT_FALSE(ads->token());
}

TEST_F(AppleAdsTests, SecretsEchoedInAnswersNeverReachAnErrorText) {
    // The identity service echoes the client secret it was sent.
    FakeHTTPServer echo;
    echo.on("POST", "/token", [](const RecordedRequest& request) {
        const auto start = request.body.find("client_secret=") + 14;
        const std::string secret = request.body.substr(start, request.body.find('&', start) - start);
        return FakeResponse::json(
            {{"error", "invalid_client"}, {"error_description", "bad secret " + secret}}, 400);
    });
    auto echoHTTP = std::make_shared<CurlHTTPClient>();
    AppleAds echoed(credentials, echoHTTP, clock, sleeper,
                    {echo.baseURL() + "/token", apple.endpoints().apiBase});
    const LumoError refused = errorOf([&] { echoed.accounts(); });
    EXPECT_EQ(refused.message().find("eyJ"), std::string::npos) << refused.message();
    EXPECT_NE(refused.message().find("bad secret [hidden]"), std::string::npos) << refused.message();

    // The API echoes the bearer token, in an error object and in a plain body.
    apple.queue(FakeAppleAds::aclsPath,
                {FakeResponse::json({{"error", {{"message", "token token-1 lacks access"}}}}, 403),
                 FakeAppleAds::status(500, {}, "<html>request with Bearer token-1 failed</html>")});
    EXPECT_EQ(errorOf([&] { listAccounts(); }).message(), "Apple Ads: token [hidden] lacks access");
    EXPECT_EQ(errorOf([&] { listAccounts(); }).message(),
              "Apple Ads: <html>request with Bearer [hidden] failed</html>");
}

TEST_F(AppleAdsTests, TooManyRequestsWaitsAsAppleAsksWithinBounds) {
    const struct {
        HTTPHeaders headers;
        double wait;
    } cases[] = {
        {{{"Retry-After", "3"}}, 3},
        {{{"Retry-After", "1000"}}, 300},
        {{{"Retry-After", "-5"}}, 0},
        {{{"Retry-After", "2.5e0"}}, 2.5},
        {{{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}, {"RateLimit-Reset", "7"}}, 7},
        {{{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}}, 2},
        {{{"Retry-After", "NaN"}, {"RateLimit-Reset", "inf"}}, 2},
        {{{"ratelimit-reset", "11"}}, 11},
    };
    apple.setAccounts({{42, "Main"}});
    for (const auto& c : cases) {
        apple.queue(FakeAppleAds::aclsPath, {tooMany(c.headers)});
        const std::size_t before = sleeper.waits().size();
        EXPECT_EQ(listAccounts().size(), 1u);
        ASSERT_EQ(sleeper.waits().size(), before + 1);
        EXPECT_EQ(sleeper.waits().back(), c.wait) << c.headers.front().second;
    }
}

TEST_F(AppleAdsTests, SixTooManyRequestsInARowEndInSlowDownAfterTheLastWait) {
    apple.queue(FakeAppleAds::aclsPath, std::vector<FakeResponse>(6, tooMany()));
    const LumoError error = errorOf([&] { listAccounts(); });
    EXPECT_EQ(error.status(), 429);
    EXPECT_EQ(error.message(), slowDown);
    EXPECT_EQ(sleeper.waits(), (std::vector<double>{2, 4, 8, 16, 16, 16}));
    EXPECT_EQ(apple.requests(FakeAppleAds::aclsPath).size(), 6u);

    // Five in a row still succeed.
    apple.queue(FakeAppleAds::aclsPath, std::vector<FakeResponse>(5, tooMany()));
    EXPECT_NO_THROW(listAccounts());
}

TEST_F(AppleAdsTests, ARefusedTokenIsRenewedOnce) {
    apple.setAccounts({{42, "Main"}});
    listAccounts();
    apple.revokeTokens();
    EXPECT_EQ(listAccounts().size(), 1u);
    EXPECT_EQ(bearers(apple.requests(FakeAppleAds::aclsPath)),
              (std::vector<std::string>{"Bearer token-1", "Bearer token-1", "Bearer token-2"}));

    apple.queue(FakeAppleAds::aclsPath,
                {FakeResponse::json({{"error", {{"message", "first refusal"}}}}, 401),
                 FakeResponse::json({{"error", {{"message", "second refusal"}}}}, 401)});
    const LumoError error = errorOf([&] { listAccounts(); });
    EXPECT_EQ(error.status(), 401);
    EXPECT_EQ(error.message(), "Apple Ads: second refusal");
    EXPECT_FALSE(ads->token()); // every 401 drops the token
    EXPECT_EQ(apple.issuedTokens().size(), 3u);
}

TEST_F(AppleAdsTests, ARefusalAfterRepeatedSlowDownsIsReportedAsTheRefusal) {
    std::vector<FakeResponse> answers(5, tooMany());
    answers.push_back(FakeResponse::json({{"error", {{"message", "Invalid token"}}}}, 401));
    apple.queue(FakeAppleAds::aclsPath, answers);
    const LumoError error = errorOf([&] { listAccounts(); });
    EXPECT_EQ(error.status(), 401);
    EXPECT_EQ(error.message(), "Apple Ads: Invalid token");
    EXPECT_EQ(sleeper.waits(), (std::vector<double>{2, 4, 8, 16, 16}));
    EXPECT_FALSE(ads->token());

    // With repeats left, a refusal between slow-downs is renewed as usual.
    answers = std::vector<FakeResponse>(3, tooMany());
    answers.push_back(FakeAppleAds::status(401));
    apple.queue(FakeAppleAds::aclsPath, answers);
    EXPECT_NO_THROW(listAccounts());
}

TEST_F(AppleAdsTests, ANearlySpentBudgetIsWaitedOutAfterTheAnswer) {
    apple.setAccounts({{42, "Main"}});
    apple.queue(
        FakeAppleAds::aclsPath,
        {FakeAppleAds::status(200, {{"RateLimit-Remaining", "0"}, {"RateLimit-Reset", "7"}},
                              R"({"result":{"acls":[]}})"),
         FakeAppleAds::status(200, {{"RateLimit-Remaining", "1"}, {"RateLimit-Reset", "900"}}, "{}"),
         FakeAppleAds::status(200, {{"RateLimit-Remaining", "2"}, {"RateLimit-Reset", "7"}}, "{}"),
         FakeAppleAds::status(200, {{"RateLimit-Remaining", "0"}}, "{}"),
         FakeAppleAds::status(200, {{"RateLimit-Remaining", "0.5"}, {"RateLimit-Reset", "7"}}, "{}")});
    for (int i = 0; i < 5; ++i)
        listAccounts();
    EXPECT_EQ(sleeper.waits(), (std::vector<double>{7, 300}));
}

TEST_F(AppleAdsTests, ErrorAnswersCarryApplesDetailOrTheStartOfTheBody) {
    const std::string page = "<html>" + std::string(1000, 'x') + "</html>";
    const std::string cutCharacter = std::string(299, 'a') + "\u00e9tude";
    const struct {
        FakeResponse answer;
        std::string message;
    } cases[] = {
        {FakeResponse::json({{"error", {{"message", "Invalid adAccountId"}}}}, 400),
         "Apple Ads: Invalid adAccountId"},
        {FakeResponse::json({{"error", "server_error"}, {"error_description", "try later"}}, 500),
         "Apple Ads: server_error: try later"},
        {FakeAppleAds::status(502, {}, page), "Apple Ads: " + page.substr(0, 300)},
        {FakeAppleAds::status(502, {}, cutCharacter), "Apple Ads: " + std::string(299, 'a') + "\uFFFD"},
        {FakeAppleAds::status(404, {}, ""), "Apple Ads: "},
        {FakeAppleAds::status(304, {}, ""), "Apple Ads: "},
    };
    for (const auto& c : cases) {
        apple.queue(FakeAppleAds::aclsPath, {c.answer});
        const LumoError error = errorOf([&] { listAccounts(); });
        EXPECT_EQ(error.status(), c.answer.status);
        EXPECT_EQ(error.message(), c.message);
    }
}

TEST_F(AppleAdsTests, AStopRequestEndsAWaitWithTheCancellation) {
    std::stop_source source;
    StoppingSleeper stopping(source);
    AppleAds client(credentials, http, clock, stopping, apple.endpoints());
    apple.queue(FakeAppleAds::aclsPath, {tooMany({{"Retry-After", "30"}}), tooMany()});
    try {
        client.accounts(source.get_token());
        FAIL() << "The call went on after the stop request.";
    } catch (const TransportError& error) {
        EXPECT_TRUE(error.cancelled());
    }
    EXPECT_EQ(apple.requests(FakeAppleAds::aclsPath).size(), 1u);
}

TEST_F(AppleAdsTests, BearerTokensGoOnlyToHTTPSOrThisMachine) {
    for (const char* url : {"http://api.example.com/v1", "ftp://127.0.0.1/v1", "not a url", ""}) {
        EXPECT_THROW(AppleAds(credentials, http, clock, sleeper, {apple.endpoints().tokenURL, url}),
                     std::invalid_argument)
            << url;
        EXPECT_THROW(AppleAds(credentials, http, clock, sleeper, {url, apple.endpoints().apiBase}),
                     std::invalid_argument)
            << url;
    }
    EXPECT_NO_THROW(AppleAds(credentials, http));
}

TEST_F(AppleAdsTests, RequestsCarryTheAccountOnlyWhenScoped) {
    ads->send("POST", "/suggestions/keywords/query", json{{"b", 1}, {"a", {{"d", 2}, {"c", 3}}}}, true);
    ads->send("GET", "/acls", std::nullopt, false);
    const auto scoped = apple.requests(FakeAppleAds::suggestionsPath).front();
    EXPECT_EQ(scoped.header("X-AP-Context"), "adAccountId=42");
    EXPECT_EQ(scoped.header("Content-Type"), "application/json");
    EXPECT_EQ(scoped.body, R"({"a":{"c":3,"d":2},"b":1})");
    const auto unscoped = apple.requests(FakeAppleAds::aclsPath).front();
    EXPECT_EQ(unscoped.header("X-AP-Context"), std::nullopt);
    EXPECT_EQ(unscoped.header("Content-Type"), std::nullopt);
    EXPECT_EQ(unscoped.body, "");
}

} // namespace
} // namespace lumo::testing
