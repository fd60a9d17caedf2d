#include "asc/ASCFixture.h"
#include "fakes/RecordingHTTPClient.h"

#include <atomic>

namespace lumo::testing {
namespace {

using nlohmann::json;

class AppStoreConnectTests : public ASCFixture {
protected:
    // A client whose token source counts its fetches.
    std::shared_ptr<AppStoreConnect> countingClient() {
        auto source =
            std::make_shared<ASCTokenSource>(ASCTokenSource::Kind::localKey("KEY1"), [this](std::stop_token) {
                ++fetches;
                return ASCTokenSource::Fetched{credentials.jwt(clock.now()), clock.now() + 540, std::nullopt};
            });
        return std::make_shared<AppStoreConnect>(source, http, api.baseURL(), clock);
    }

    std::atomic<int> fetches = 0;
};

TEST_F(AppStoreConnectTests, SendReturnsTheBodyOfEverySuccessfulAnswer) {
    api.on("GET", "/v1/apps", FakeResponse{200, {}, R"({"data":[]})"});
    api.on("DELETE", "/v1/appInfoLocalizations/1", FakeResponse::empty(204));
    api.on("PATCH", "/v1/empty", FakeResponse::empty(200));

    EXPECT_EQ(client->get("/v1/apps?limit=200"), R"({"data":[]})");
    EXPECT_EQ(client->send("/v1/appInfoLocalizations/1", "DELETE"), "");
    EXPECT_EQ(client->send("/v1/empty", "PATCH", "{}"), "");
    EXPECT_EQ(api.requests().front().target, "/v1/apps?limit=200");
}

TEST_F(AppStoreConnectTests, RequestsAreBoundedAndAStopRequestEndsAReadInFlight) {
    using namespace std::chrono_literals;
    auto recording = std::make_shared<RecordingHTTPClient>();
    const auto bounded = AppleAccess::localClient(credentials, recording, clock, api.baseURL());
    std::stop_source cancel;
    api.on("GET", "/v1/apps", [&](const RecordedRequest&) {
        cancel.request_stop(); // the client now waits for this answer
        return FakeResponse{200, {}, R"({"data":[]})", 30s};
    });
    try {
        bounded->apps(cancel.get_token());
        ADD_FAILURE() << "The read went on after the stop request.";
    } catch (const TransportError& error) {
        EXPECT_TRUE(error.cancelled());
    }
    const auto sent = recording->sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].connectTimeout, 10s);
    EXPECT_EQ(sent[0].timeout, 60s);
    EXPECT_EQ(sent[0].totalTimeout, 120s);
}

TEST_F(AppStoreConnectTests, FailedAnswersCarryApplesErrorTexts) {
    struct Case {
        int status;
        std::string body;
        std::string description;
    };
    const std::vector<Case> cases = {
        {409,
         json{{"errors",
               {{{"title", "Conflict"}, {"detail", "The version is locked."}}, {{"title", "Second"}}}}}
             .dump(),
         "Apple returned 409. The version is locked. Second"},
        {403, json{{"errors", {{{"detail", 5}, {"title", "Forbidden"}}, {{"code", "X"}}}}}.dump(),
         "Apple returned 403. Forbidden"},
        {404, json{{"errors", {{{"code", "NOT_FOUND"}}}}}.dump(), "Apple returned 404. "},
        {500, "<html><body>Server error</body></html>", "Apple returned 500. "},
        {422, json{{"errors", {"not an object", {{"title", "T"}}}}}.dump(), "Apple returned 422. "},
        {400, json{{"errors", {{"title", "T"}}}}.dump(), "Apple returned 400. "},
    };
    for (const Case& c : cases) {
        const std::string path = "/v1/status" + std::to_string(c.status);
        api.on("GET", path, FakeResponse{c.status, {}, c.body});
        const LumoError error = errorOf([&] { client->get(path); });
        EXPECT_EQ(error.kind(), LumoError::Kind::http) << c.body;
        EXPECT_EQ(error.status(), c.status);
        EXPECT_EQ(error.description(), c.description);
    }
}

TEST_F(AppStoreConnectTests, A401DropsTheTokenSoTheNextRequestSignsAFreshOne) {
    const auto counting = countingClient();
    api.on("GET", "/v1/apps", FakeAppStoreConnect::errors(401, json::array({{{"title", "Unauthorized"}}})));
    api.on("GET", "/v1/forbidden", FakeAppStoreConnect::errors(403, json::array({{{"title", "Forbidden"}}})));
    api.on("GET", "/v1/ok", FakeResponse{200, {}, "{}"});

    EXPECT_EQ(errorOf([&] { counting->get("/v1/forbidden"); }).status(), 403);
    EXPECT_EQ(fetches, 1) << "a 403 keeps the token";
    const LumoError unauthorized = errorOf([&] { counting->get("/v1/apps"); });
    EXPECT_EQ(unauthorized.description(), "Apple returned 401. Unauthorized");
    EXPECT_EQ(fetches, 1) << "the failed request is not repeated";
    counting->get("/v1/ok");
    EXPECT_EQ(fetches, 2);
    EXPECT_EQ(sent("GET").size(), 3u);
}

TEST_F(AppStoreConnectTests, OnlyRequestsWithABodyCarryAContentType) {
    for (const char* method : {"GET", "DELETE", "POST", "PATCH"})
        api.on(method, "/v1/things", FakeResponse::empty(200));
    client->get("/v1/things");
    client->send("/v1/things", "DELETE");
    client->send("/v1/things", "POST", R"({"data":{}})");
    client->send("/v1/things", "PATCH", "{}");

    const auto requests = api.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].header("Content-Type"), std::nullopt);
    EXPECT_EQ(requests[1].header("Content-Type"), std::nullopt);
    EXPECT_EQ(requests[2].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[2].body, R"({"data":{}})");
    EXPECT_EQ(requests[3].method, "PATCH");
    for (const auto& request : requests)
        EXPECT_EQ(request.header("Authorization").value().rfind("Bearer ", 0), 0u);
}

TEST_F(AppStoreConnectTests, TheTokenGoesOnlyToTheAPIsOwnOrigin) {
    api.on("GET", "/v1/apps", FakeResponse{200, {}, R"({"data":[]})"});
    const std::string base = api.baseURL();
    const std::string port = base.substr(base.rfind(':') + 1);
    EXPECT_EQ(client->get(base + "/v1/apps?cursor=1"), R"({"data":[]})");

    const auto counting = countingClient();
    for (const std::string& path : std::vector<std::string>{
             "https://evil.example.com/v1/apps",
             "http://127.0.0.2:" + port + "/v1/apps",
             "http://127.0.0.1:1/v1/apps",
             "https://127.0.0.1:" + port + "/v1/apps",
             "http://127.0.0.1:" + port + "@evil.example.com/v1/apps",
             "http://evil.example.com#@127.0.0.1:" + port + "/",
             "httpx://127.0.0.1:" + port + "/v1/apps",
             "v1/apps",
             "",
         }) {
        const LumoError error = errorOf([&] { counting->get(path); });
        EXPECT_EQ(error.kind(), LumoError::Kind::badData) << path;
    }
    EXPECT_EQ(fetches, 0) << "no token is made for a request that cannot be sent";
    EXPECT_EQ(api.requests().size(), 1u);
}

TEST_F(AppStoreConnectTests, ATokenFailureSendsNothing) {
    const auto broken = AppleAccess::localClient(ASCCredentials::make("issuer-1", "KEY1", "not a key"), http,
                                                 clock, api.baseURL());
    api.on("GET", "/v1/apps", FakeResponse{200, {}, "{}"});
    const LumoError error = errorOf([&] { broken->get("/v1/apps"); });
    EXPECT_EQ(error.description(),
              "Unexpected data: The private key isn't a valid App Store Connect .p8 key.");
    EXPECT_TRUE(api.requests().empty());
}

TEST_F(AppStoreConnectTests, IdsArePercentEncodedIntoOnePathSegment) {
    struct Case {
        std::string id;
        std::string segment;
    };
    for (const Case& c : std::vector<Case>{{"123", "123"},
                                           {"a/b", "a%2Fb"},
                                           {"../../v1/users", "..%2F..%2Fv1%2Fusers"},
                                           {"1?limit=1#x", "1%3Flimit%3D1%23x"},
                                           {"a b", "a%20b"}}) {
        EXPECT_EQ(AppStoreConnect::segment(c.id), c.segment);
    }
    for (const char* bad : {"", ".", ".."}) {
        EXPECT_EQ(errorOf([&] { AppStoreConnect::segment(bad); }).kind(), LumoError::Kind::badData) << bad;
    }

    api.document("/v1/apps/../../v1/users/appStoreVersions", {{"data", json::array()}});
    EXPECT_TRUE(client->versions("../../v1/users").empty());
    EXPECT_EQ(api.requests().back().target.rfind("/v1/apps/..%2F..%2Fv1%2Fusers/appStoreVersions?", 0), 0u);
    EXPECT_EQ(errorOf([&] { client->versions(".."); }).kind(), LumoError::Kind::badData);
    EXPECT_EQ(api.requests().size(), 1u);
}

TEST_F(AppStoreConnectTests, AllFollowsAbsoluteNextLinksInPageOrder) {
    std::vector<json> resources;
    for (int i = 0; i < 5; ++i)
        resources.push_back(FakeAppStoreConnect::resource("apps", std::to_string(i)));
    api.list("/v1/apps", resources, 2);

    const auto all = client->all("/v1/apps?limit=2");
    ASSERT_EQ(all.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(all[i].id, std::to_string(i));
    EXPECT_EQ(sent(), (std::vector<std::string>{"GET /v1/apps?limit=2", "GET /v1/apps?cursor=1",
                                                "GET /v1/apps?cursor=2"}));
}

TEST_F(AppStoreConnectTests, AllTakesASingleResourcePageAndStopsAtLinksWithoutNext) {
    api.document("/v1/one",
                 {{"data", FakeAppStoreConnect::resource("apps", "7")}, {"links", {{"next", nullptr}}}});
    const auto all = client->all("/v1/one");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].id, "7");
}

TEST_F(AppStoreConnectTests, PagingRefusesForeignLinksRepeatedLinksAndEndlessLists) {
    const std::string base = api.baseURL();
    api.document("/v1/foreign",
                 {{"data", json::array()}, {"links", {{"next", "https://evil.example.com/v1/x"}}}});
    api.document("/v1/loop", {{"data", json::array()}, {"links", {{"next", base + "/v1/loop?limit=5"}}}});
    api.on("GET", "/v1/endless", [base](const RecordedRequest& request) {
        const int page = std::stoi(request.queryValue("page").value_or("0"));
        return FakeResponse::json(
            {{"data", json::array()},
             {"links", {{"next", base + "/v1/endless?page=" + std::to_string(page + 1)}}}});
    });

    const LumoError foreign = errorOf([&] { client->all("/v1/foreign"); });
    EXPECT_EQ(foreign.kind(), LumoError::Kind::badData);
    EXPECT_NE(foreign.message().find("https://evil.example.com/v1/x"), std::string::npos);

    const LumoError loop = errorOf([&] { client->all("/v1/loop?limit=5"); });
    EXPECT_EQ(loop.kind(), LumoError::Kind::badData);
    EXPECT_EQ(sent().size(), 2u) << "the repeated link is not requested again";

    const LumoError endless = errorOf([&] { client->all("/v1/endless"); });
    EXPECT_EQ(endless.kind(), LumoError::Kind::badData);
    EXPECT_EQ(sent().size(), 2u + AppStoreConnect::pageLimit);
}

TEST_F(AppStoreConnectTests, AFailingLaterPageFailsTheWholeList) {
    api.document("/v1/first", {{"data", json::array({FakeAppStoreConnect::resource("apps", "1")})},
                               {"links", {{"next", api.baseURL() + "/v1/second"}}}});
    api.on("GET", "/v1/second", FakeResponse{500, {}, "oops"});
    EXPECT_EQ(errorOf([&] { client->all("/v1/first"); }).status(), 500);

    api.document("/v1/nodata", {{"data", nullptr}});
    EXPECT_EQ(errorOf([&] { client->getDecoded("/v1/nodata"); }).kind(), LumoError::Kind::badData);
}

} // namespace
} // namespace lumo::testing
