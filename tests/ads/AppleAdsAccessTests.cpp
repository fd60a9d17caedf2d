#include "account/SyncError.h"
#include "ads/AppleAdsAccess.h"
#include "ads/AppleAdsFixture.h"
#include "fakes/TempFolder.h"
#include "platform/InMemorySecretStore.h"

#include <fstream>
#include <map>

namespace lumo::testing {
namespace {

using nlohmann::json;

json with(json object, const json& members) {
    object.update(members);
    return object;
}

constexpr const char* tokenPath = "/v1/member/lumo/apple-ads-token";
constexpr const char* keyPath = "/v1/member/lumo/apple-ads-key";

// The web service's Apple Ads calls on a loopback server, and Apple's side beside it.
class AppleAdsAccessTests : public AppleAdsFixture {
protected:
    FakeHTTPServer vantor;
    // Its own connections, closed before the service's fake stops.
    std::shared_ptr<CurlHTTPClient> serviceHTTP = std::make_shared<CurlHTTPClient>();
    VantorSyncClient service{vantor.baseURL(), [](std::stop_token) { return std::string("member-token"); },
                             serviceHTTP, 4, std::nullopt};

    void answerToken(const json& answer, int status = 200) {
        vantor.on("POST", tokenPath, FakeResponse::json(answer, status));
    }
    void answerKey(const json& answer, int status = 200) {
        vantor.on("GET", keyPath, FakeResponse::json(answer, status));
        vantor.on("PUT", keyPath, FakeResponse::json(answer, status));
    }
    std::vector<RecordedRequest> sent(const std::string& method) const {
        std::vector<RecordedRequest> matching;
        for (auto& request : vantor.requests())
            if (request.method == method) matching.push_back(std::move(request));
        return matching;
    }
    template <typename Error> static Error failure(const std::function<void()>& call) {
        try {
            call();
        } catch (const Error& error) {
            return error;
        }
        ADD_FAILURE() << "Expected the error.";
        throw std::logic_error("no error");
    }
};

TEST_F(AppleAdsAccessTests, ATokenAnswerNeedsATokenAndAnInternetTime) {
    const struct {
        json answer;
        std::optional<double> expiresAt;
    } cases[] = {
        {{{"token", "t"}, {"expiresAt", "2025-03-01T10:00:00.250Z"}}, 1740823200.25},
        {{{"token", "t"}, {"expiresAt", "2025-03-01T10:00:00Z"}}, 1740823200},
        {{{"token", "t"}, {"expiresAt", "2025-03-01T11:00:00+01:00"}}, 1740823200},
        {{{"token", "t"}, {"expiresAt", "2025-03-01"}}, std::nullopt},
        {{{"token", ""}, {"expiresAt", "2025-03-01T10:00:00Z"}}, std::nullopt},
        {{{"token", 5}, {"expiresAt", "2025-03-01T10:00:00Z"}}, std::nullopt},
        {{{"token", "t"}}, std::nullopt},
        {json::array({"t"}), std::nullopt},
    };
    for (const auto& c : cases) {
        answerToken(c.answer);
        if (c.expiresAt) {
            EXPECT_EQ(AppleAdsAccess::token(service).expiresAt, *c.expiresAt) << c.answer;
        } else {
            EXPECT_EQ(failure<SyncError>([&] { AppleAdsAccess::token(service); }),
                      SyncError::badResponse("apple-ads-token: no token in Vantor's answer"))
                << c.answer;
        }
    }
    const auto request = sent("POST").back();
    EXPECT_EQ(request.body, "{}");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Authorization"), "Bearer member-token");
}

TEST_F(AppleAdsAccessTests, AccountIdsAreReadFromNumbersOrDecimalText) {
    const struct {
        json id;
        std::optional<std::int64_t> account;
    } cases[] = {
        {"123", 123},
        {"-5", -5},
        {"+7", 7},
        {"12a", std::nullopt},
        {"", std::nullopt},
        {"+-7", std::nullopt},
        {json::parse("18446744073709551615"), std::nullopt},
        {json::parse("1e30"), std::nullopt},
        {json::parse("123.0"), 123},
        {json::parse("1.5"), std::nullopt},
        {88, 88},
    };
    for (const auto& c : cases) {
        answerToken({{"token", "t"},
                     {"expiresAt", "2030-01-01T00:00:00Z"},
                     {"adAccountId", c.id},
                     {"adAccountName", 5}});
        const VantorAdsToken token = AppleAdsAccess::token(service);
        EXPECT_EQ(token.adAccountID, c.account) << c.id;
        EXPECT_EQ(token.adAccountName, std::nullopt);
    }
}

TEST_F(AppleAdsAccessTests, AWorkspaceWithoutAKeySaysWhatToDo) {
    answerToken({{"message", "Workspace has no Apple Ads key connected"}}, 404);
    const LumoError error = errorOf([&] { AppleAdsAccess::token(service); });
    EXPECT_EQ(error.description(), "Unexpected data: Your Vantor workspace has no Apple Ads key yet. Connect "
                                   "it in Lumo: Settings → Apple Ads.");

    answerToken({{"message", "Not found"}}, 404);
    EXPECT_EQ(failure<SyncError>([&] { AppleAdsAccess::token(service); }),
              SyncError::server(404, "Not found"));
    answerToken({{"message", "no Apple Ads key"}}, 500);
    EXPECT_EQ(failure<SyncError>([&] { AppleAdsAccess::token(service); }).status(), 500);
}

TEST_F(AppleAdsAccessTests, TheKeyIsThereWhenConnectedWithItsThreeIds) {
    const json ids = {{"clientId", "c"}, {"teamId", "t"}, {"keyId", ""}};
    const struct {
        json answer;
        bool hasKey;
    } cases[] = {
        {ids, true},
        {with(ids, {{"connected", true}}), true},
        {with(ids, {{"connected", "no"}}), true},
        {with(ids, {{"connected", false}}), false},
        {json::object(), false},
        {{{"connected", true}, {"clientId", "c"}, {"teamId", "t"}}, false},
        {{{"clientId", "c"}, {"teamId", "t"}, {"keyId", 5}}, false},
    };
    for (const auto& c : cases) {
        answerKey(c.answer);
        EXPECT_EQ(AppleAdsAccess::key(service).has_value(), c.hasKey) << c.answer;
    }
    answerKey(with(ids, {{"adAccountId", "99"}, {"adAccountName", "Shop"}}));
    EXPECT_EQ(AppleAdsAccess::key(service), (VantorAdsKey{"c", "t", "", 99, "Shop"}));
    EXPECT_EQ(sent("GET").back().header("Content-Type"), std::nullopt);

    answerKey(json::array());
    EXPECT_EQ(failure<SyncError>([&] { AppleAdsAccess::key(service); }),
              SyncError::badResponse("apple-ads-key: not JSON"));
    vantor.on("GET", keyPath, FakeAppleAds::status(200, {}, "<html>"));
    EXPECT_THROW(AppleAdsAccess::key(service), json::parse_error);
}

TEST_F(AppleAdsAccessTests, SavingSendsTheKeyInOneFormAndOnlyTheAccountFieldsItHas) {
    answerKey({{"connected", true}, {"clientId", "c"}, {"teamId", "t"}, {"keyId", "k"}});
    AppleAdsCredentials sec1{"c", "t", "k", key.sec1PEM, std::nullopt, std::nullopt};
    EXPECT_EQ(AppleAdsAccess::saveKey(service, sec1),
              (VantorAdsKey{"c", "t", "k", std::nullopt, std::nullopt}));
    json body = json::parse(sent("PUT").back().body);
    EXPECT_EQ(body,
              (json{{"clientId", "c"}, {"teamId", "t"}, {"keyId", "k"}, {"privateKeyPem", key.pkcs8PEM}}));

    sec1.adAccountName = "Shop";
    AppleAdsAccess::saveKey(service, sec1);
    body = json::parse(sent("PUT").back().body);
    EXPECT_EQ(body["adAccountName"], "Shop");
    EXPECT_FALSE(body.contains("adAccountId"));
    sec1.adAccountID = 12;
    AppleAdsAccess::saveKey(service, sec1);
    EXPECT_EQ(json::parse(sent("PUT").back().body)["adAccountId"], 12);

    AppleAdsCredentials broken = sec1;
    broken.privateKey = "not a key";
    EXPECT_THROW(AppleAdsAccess::saveKey(service, broken), LumoError);
    EXPECT_EQ(sent("PUT").size(), 3u);

    answerKey({{"connected", false}});
    EXPECT_EQ(failure<SyncError>([&] { AppleAdsAccess::saveKey(service, sec1); }),
              SyncError::badResponse("apple-ads-key: no key in Vantor's answer"));
}

TEST_F(AppleAdsAccessTests, ChoosingAnAccountAndRemovingTheKeyIgnoreTheAnswer) {
    vantor.on("PATCH", keyPath, FakeAppleAds::status(200, {}, "<not json>"));
    vantor.on("DELETE", keyPath, FakeAppleAds::status(204, {}, ""));
    AppleAdsAccess::setAdAccount(service, 77, "Games");
    AppleAdsAccess::removeKey(service);
    EXPECT_EQ(json::parse(sent("PATCH").front().body),
              (json{{"adAccountId", 77}, {"adAccountName", "Games"}}));
    EXPECT_EQ(sent("DELETE").front().body, "");
    EXPECT_EQ(sent("DELETE").front().header("Content-Type"), std::nullopt);
    vantor.on("DELETE", keyPath, FakeResponse::json({{"error", "gone"}}, 410));
    EXPECT_EQ(failure<SyncError>([&] { AppleAdsAccess::removeKey(service); }),
              SyncError::server(410, "gone"));
}

TEST_F(AppleAdsAccessTests, AServiceClientUsesItsTokenUntilAMinuteBeforeItsExpiryAndTakesItsAccount) {
    // The service's token is what Apple sees; the fake Apple takes it as one it issued.
    apple.setTokenLifetime(100000);
    AppleAds local(credentials, http, clock, sleeper, apple.endpoints());
    local.accounts();
    const std::string appleToken = apple.issuedTokens().front();

    answerToken({{"token", appleToken}, {"expiresAt", "2023-11-14T22:13:20Z"}, {"adAccountId", 31}});
    clock.set(1'700'000'000 - 3600);
    AppleAds viaService(service, std::nullopt, http, clock, sleeper, apple.endpoints());
    EXPECT_TRUE(viaService.viaVantor());
    EXPECT_EQ(viaService.account(), std::nullopt);
    viaService.suggestions(1, {}, {}, 5);
    EXPECT_EQ(viaService.account(), 31);
    EXPECT_EQ(apple.requests(FakeAppleAds::suggestionsPath).back().header("X-AP-Context"), "adAccountId=31");

    clock.set(1'700'000'000 - 61); // just over a minute before its expiry: still used
    viaService.suggestions(1, {}, {}, 5);
    EXPECT_EQ(sent("POST").size(), 1u);
    clock.set(1'700'000'000 - 60);
    viaService.suggestions(1, {}, {}, 5);
    EXPECT_EQ(sent("POST").size(), 2u);

    AppleAds chosen(service, 5, http, clock, sleeper, apple.endpoints());
    chosen.suggestions(1, {}, {}, 5);
    EXPECT_EQ(chosen.account(), 5);
}

// The client choice, against the service reached through the environment and a vault in memory.
class AppleAdsChoiceTests : public AppleAdsAccessTests {
protected:
    AppleAdsAccess::Choice choose() {
        VantorAccount account(
            secrets, serviceHTTP, clock, [this](const std::string& name) -> std::optional<std::string> {
                const auto found = environment.find(name);
                return found == environment.end() ? std::nullopt : std::optional(found->second);
            });
        return AppleAdsAccess::client(account, VantorAccount::Server::production, vault, http, clock, sleeper,
                                      apple.endpoints());
    }
    void signIn() {
        environment["LUMO_VANTOR_URL"] = vantor.baseURL();
        environment["LUMO_VANTOR_TOKEN"] = "member-token";
    }

    std::map<std::string, std::string> environment;
    InMemorySecretStore secrets;
    TempFolder folder;
    AppleAdsVault vault{secrets, folder.file("config.json")};
    AppleAdsCredentials local{"c", "t", "k", key.pkcs8PEM, 8, "Local"};
};

TEST_F(AppleAdsChoiceTests, TheWorkspaceKeyComesFirst) {
    signIn();
    vault.save(local);
    answerKey({{"clientId", "c"}, {"teamId", "t"}, {"keyId", "k"}});
    const auto choice = choose();
    ASSERT_TRUE(choice.client);
    EXPECT_TRUE(choice.client->viaVantor());
    EXPECT_EQ(choice.client->account(), std::nullopt);
    EXPECT_EQ(choice.source, AppleAdsVault::Source::vantor);
    EXPECT_EQ(choice.workspaceKey, (VantorAdsKey{"c", "t", "k", std::nullopt, std::nullopt}));
}

TEST_F(AppleAdsChoiceTests, AnyTroubleWithTheWorkspaceFallsBackToTheLocalKey) {
    vault.save(local);
    const std::function<void()> troubles[] = {
        [] {}, // not signed in
        [this] {
            signIn();
            answerKey({{"connected", false}});
        }, // no key connected
        [this] {
            signIn();
            answerKey({{"message", "boom"}}, 500);
        }, // server error
        [this] {
            signIn();
            vantor.on("GET", keyPath, FakeAppleAds::status(200, {}, "<html>"));
        }, // unreadable
    };
    for (const auto& trouble : troubles) {
        trouble();
        const auto choice = choose();
        ASSERT_TRUE(choice.client);
        EXPECT_FALSE(choice.client->viaVantor());
        EXPECT_EQ(choice.client->account(), 8);
        EXPECT_EQ(choice.source, AppleAdsVault::Source::keychain);
        EXPECT_EQ(choice.workspaceKey, std::nullopt);
    }
}

TEST_F(AppleAdsChoiceTests, WithoutACompleteLocalKeyThereIsNoClient) {
    auto choice = choose();
    EXPECT_FALSE(choice.client);
    EXPECT_EQ(choice.source, AppleAdsVault::Source::keychain);

    // A key file with an empty key id loads, but is no usable key.
    std::ofstream(folder.file("AuthKey.pem")) << key.pkcs8PEM;
    std::ofstream(folder.file("config.json")) << json{
        {"clientID", "c"},
        {"teamID", "t"},
        {"keyID", ""},
        {"keyPath", folder.file("AuthKey.pem")}}.dump();
    choice = choose();
    EXPECT_FALSE(choice.client);
    EXPECT_EQ(choice.source, AppleAdsVault::Source::keychain);

    std::ofstream(folder.file("config.json")) << json{
        {"clientID", "c"},
        {"teamID", "t"},
        {"keyID", "k"},
        {"keyPath", folder.file("AuthKey.pem")}}.dump();
    choice = choose();
    ASSERT_TRUE(choice.client);
    EXPECT_EQ(choice.source, AppleAdsVault::Source::file);
}

} // namespace
} // namespace lumo::testing
