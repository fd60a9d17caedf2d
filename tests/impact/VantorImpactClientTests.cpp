#include "account/SyncError.h"
#include "account/SyncHash.h"
#include "account/VantorSyncClient.h"
#include "base/CurlHTTPClient.h"
#include "base/UTCDays.h"
#include "fakes/FakeVantorService.h"
#include "impact/VantorImpact.h"
#include "store/StoreFixture.h"

#include <nlohmann/json.hpp>

using namespace lumo;
using lumo::testing::FakeResponse;
using lumo::testing::FakeVantorService;
using json = nlohmann::json;

namespace vantor_impact_client_tests {

using Miss = VantorImpact::Miss;

template <typename Call> std::optional<SyncError> syncErrorOf(Call&& call) {
    try {
        call();
    } catch (const SyncError& error) {
        return error;
    }
    return std::nullopt;
}

json changeJSON(const std::string& id, const std::string& kind, const std::string& version = "2.0") {
    return FakeVantorService::impactChange(id, kind, version);
}

json detailJSON(const std::string& id) { return FakeVantorService::impactDetail(id); }

class VantorImpactClient : public lumo::testing::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        addApp("a");
        store->saveRelease("a", "2.0", UTCDays::parse("2025-03-10").value() + 43'200, "owner", std::nullopt);
        release = store->releases("a").front();
    }

    VantorSyncClient client(std::optional<std::string> workspace = "workspace-1") const {
        return {service.baseURL(), [](std::stop_token) { return std::string("token-1"); },
                std::make_shared<CurlHTTPClient>(), 4, std::move(workspace)};
    }

    void serve(std::vector<json> changes, const json& detail, const std::string& change = "c1") {
        service.answerImpact("123", FakeResponse::json({{"computedAt", "now"}, {"changes", changes}}));
        service.answerImpactChange("123", change, FakeResponse::json(detail));
    }

    VantorImpact::Result<VisibilityImpact> load(const VantorSyncClient& with) {
        return VantorImpact::load(*store, with, "a", "123", release, clock);
    }

    std::optional<std::string> saved(const VantorSyncClient& with, const std::string& version = "2.0") {
        return store->appSetting("a", VantorImpact::cacheKey(with, version).value());
    }

    FakeVantorService service;
    Release release;
};

TEST_F(VantorImpactClient, FetchesMeasuresAndKeepsOneChangeAsTheOfflineCopy) {
    serve({changeJSON("c0", "screenshots"), changeJSON("c1", "listing"), changeJSON("c2", "listing", "2.1")},
          detailJSON("c1"));
    const auto result = load(client());
    ASSERT_TRUE(result.value());
    const VisibilityImpact& impact = *result.value();
    EXPECT_EQ(impact.source, VisibilityImpact::Source::vantor("now"));
    EXPECT_FALSE(impact.cachedAt);
    ASSERT_EQ(impact.countries.size(), 1u);
    EXPECT_EQ(impact.countries[0].territory, "US");
    EXPECT_DOUBLE_EQ(impact.countries[0].after.impressions, 20);

    const auto model = service.server().requests()[0];
    EXPECT_EQ(model.target, "/v1/member/lumo/impact?app=123");
    EXPECT_EQ(model.header("Authorization"), "Bearer token-1");
    EXPECT_EQ(model.header("Accept"), "application/json");
    EXPECT_EQ(service.server().lastRequest().target, "/v1/member/lumo/impact/change?app=123&change=c1");

    const auto key = VantorImpact::cacheKey(client(), "2.0");
    EXPECT_EQ(key, "visibilityCache:" + SyncHash::hex(service.baseURL() + "|workspace-1") + ":2.0");
    const auto snapshot = VantorImpact::Snapshot::fromJSON(json::parse(saved(client()).value()));
    ASSERT_EQ(snapshot.model.changes.size(), 1u);
    EXPECT_EQ(snapshot.model.changes[0].id, "c1");
    EXPECT_EQ(snapshot.savedAt, clock.now());
    EXPECT_EQ(store->appSettingUpdatedAt("a", *key), clock.now());
}

TEST_F(VantorImpactClient, AnswersWithoutNumbersAreReasons) {
    const std::vector<std::tuple<std::string, std::function<void()>, Miss>> cases = {
        {"nothing scripted", [] {}, Miss::notSynced},
        {"unknown reason",
         [&] { service.answerImpact("123", FakeResponse::json({{"reason", "later"}}, 404)); }, Miss::other},
        {"HTML 404",
         [&] { service.answerImpact("123", FakeResponse{404, {{"Content-Type", "text/html"}}, "<h1>no</h1>"}); },
         Miss::other},
        {"no change of the version", [&] { serve({changeJSON("c1", "listing", "1.9")}, detailJSON("c1")); },
         Miss::changeNotFound},
        {"the version's change has no live day",
         [&] {
             json change = changeJSON("c1", "listing");
             change.erase("liveDay");
             serve({change}, detailJSON("c1"));
         },
         Miss::changeNotFound},
        {"no detail of the change", [&] { serve({changeJSON("c5", "listing")}, detailJSON("c5"), "c9"); },
         Miss::changeNotFound},
        {"detail of another change", [&] { serve({changeJSON("c1", "listing")}, detailJSON("c2")); },
         Miss::notWorkedOut},
        {"no window the detail has",
         [&] {
             json detail = detailJSON("c1");
             detail["windows"] = {{"28", detail["windows"]["7"]}};
             serve({changeJSON("c1", "listing")}, detail);
         },
         Miss::notWorkedOut},
    };
    for (const auto& [name, script, miss] : cases) {
        script();
        const auto result = load(client());
        EXPECT_EQ(result.miss(), miss) << name;
    }
    EXPECT_FALSE(saved(client())) << "a reason never touches the offline copy";
}

TEST_F(VantorImpactClient, PicksListingThenKeywordsThenScreenshotsThenTheFirst) {
    VantorImpact::Model model;
    const auto pick = [&](std::vector<std::string> kinds) {
        model.changes.clear();
        for (std::size_t i = 0; i < kinds.size(); ++i)
            model.changes.push_back(VantorImpact::Change::fromJSON(changeJSON("c" + std::to_string(i), kinds[i])));
        return VantorImpact::pickChange("2.0", model).value().id;
    };
    EXPECT_EQ(pick({"screenshots", "listing"}), "c1");
    EXPECT_EQ(pick({"promo", "screenshots", "keywords"}), "c2");
    EXPECT_EQ(pick({"promo", "screenshots"}), "c1");
    EXPECT_EQ(pick({"promo", "other"}), "c0");
}

TEST_F(VantorImpactClient, FallsBackOnTheOfflineCopyOnlyForTransientFailures) {
    serve({changeJSON("c1", "listing")}, detailJSON("c1"));
    ASSERT_TRUE(load(client()).value());
    const double savedAt = clock.now();
    clock.advance(3600);

    service.answerImpact("123", FakeResponse::json({{"message", "Down for a moment."}}, 503));
    auto result = load(client());
    ASSERT_TRUE(result.value());
    EXPECT_EQ(result.value()->cachedAt, savedAt);
    EXPECT_DOUBLE_EQ(result.value()->countries[0].after.impressions, 20);

    service.answerImpact("123", FakeResponse::json({{"message", "Bad app."}}, 400));
    auto error = syncErrorOf([&] { load(client()); });
    ASSERT_TRUE(error) << "a 400 is thrown even with a copy at hand";
    EXPECT_STREQ(error->what(), "Vantor returned 400. Bad app.");

    service.answerImpact("123", FakeResponse::json({{"computedAt", "now"}}));
    error = syncErrorOf([&] { load(client()); });
    ASSERT_TRUE(error) << "an answer that does not decode never uses the copy";
    EXPECT_EQ(error->kind(), SyncError::Kind::badResponse);
    EXPECT_NE(std::string(error->what()).find("impact: The app's answer has no \"changes\"."), std::string::npos)
        << error->what();

    service.answerImpact("123", FakeResponse{500, {}, std::string(1000, 'x')});
    release.version = "2.1";
    error = syncErrorOf([&] { load(client()); });
    ASSERT_TRUE(error) << "the copy of 2.0 is not used for 2.1";
    EXPECT_EQ(error->message(), std::string(300, 'x'));
}

TEST_F(VantorImpactClient, WithoutAWorkspaceNothingIsCachedOrRead) {
    serve({changeJSON("c1", "listing")}, detailJSON("c1"));
    ASSERT_TRUE(load(client()).value());
    const auto noWorkspace = client(std::nullopt);
    EXPECT_FALSE(VantorImpact::cacheKey(noWorkspace, "2.0"));
    const auto settingsBefore = store->appSettings("a", "visibilityCache:").size();
    ASSERT_TRUE(load(noWorkspace).value());
    EXPECT_EQ(store->appSettings("a", "visibilityCache:").size(), settingsBefore);

    VantorSyncClient unreachable = noWorkspace;
    unreachable.baseURL = "http://127.0.0.1:1";
    EXPECT_THROW(VantorImpact::load(*store, unreachable, "a", "123", release, clock), TransportError);
    unreachable.workspaceID = "workspace-1";
    EXPECT_THROW(VantorImpact::load(*store, unreachable, "a", "123", release, clock), TransportError)
        << "another server's copy is never served";
}

TEST_F(VantorImpactClient, EncodesIdsAndRefusesUnusableOnes) {
    serve({changeJSON("c:1/x", "listing")}, detailJSON("c:1/x"), "c:1/x");
    ASSERT_TRUE(load(client()).value());
    EXPECT_EQ(service.server().lastRequest().target, "/v1/member/lumo/impact/change?app=123&change=c%3A1%2Fx");

    const auto requests = service.server().requests().size();
    for (const std::string& app : {std::string(), std::string("a\nb"), std::string(201, '1'), std::string("\xff")})
        EXPECT_THROW(VantorImpact::load(*store, client(), "a", app, release, clock), LumoError);
    serve({changeJSON("c\t1", "listing")}, detailJSON("c\t1"), "c\t1");
    EXPECT_THROW(load(client()), SyncError);
    EXPECT_EQ(service.server().requests().size(), requests + 1) << "only the model was asked for";
}

TEST(VantorImpactTransient, OnlyTimeoutsRateLimitsAndServerFailures) {
    for (const int status : {408, 429, 500, 503, 599})
        EXPECT_TRUE(VantorImpact::isTransient(SyncError::server(status, "x"))) << status;
    for (const int status : {400, 401, 404, 409, 600})
        EXPECT_FALSE(VantorImpact::isTransient(SyncError::server(status, "x"))) << status;
    EXPECT_FALSE(VantorImpact::isTransient(SyncError::badResponse("x")));
    EXPECT_FALSE(VantorImpact::isTransient(LumoError::badData("x")));
}

} // namespace vantor_impact_client_tests
