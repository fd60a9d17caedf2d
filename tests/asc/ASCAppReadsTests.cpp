#include "asc/ASCFixture.h"

namespace lumo::testing {
namespace {

using nlohmann::json;

class ASCAppReadsTests : public ASCFixture {};

TEST_F(ASCAppReadsTests, AppsAreReadPageByPageAndSortedByNameIgnoringCase) {
    std::vector<json> resources;
    for (int i = 0; i < 447; ++i) {
        resources.push_back(
            FakeAppStoreConnect::resource("apps", std::to_string(1000 + i),
                                          {{"name", "App " + std::to_string(1000 + i)}, {"bundleId", "b"}}));
    }
    resources.push_back(
        FakeAppStoreConnect::resource("apps", "b", {{"name", "beta"}, {"bundleId", "com.b"}}));
    resources.push_back(FakeAppStoreConnect::resource(
        "apps", "a",
        {{"name", "Alpha"}, {"bundleId", "com.a"}, {"primaryLocale", "de-DE"}, {"sku", "SKU1"}}));
    resources.push_back(FakeAppStoreConnect::resource("apps", "B", {{"name", "Beta"}, {"bundleId", 5}}));
    api.list("/v1/apps", resources, 200);

    const auto apps = client->apps();
    ASSERT_EQ(apps.size(), 450u);
    EXPECT_EQ(sent().size(), 3u);
    EXPECT_EQ(sent().front(), "GET /v1/apps?limit=200&fields[apps]=name,bundleId,primaryLocale,sku");
    EXPECT_EQ(apps[0], (ASCApp{"a", "Alpha", "com.a", "de-DE", "SKU1"}));
    EXPECT_EQ(apps[1].name, "App 1000");
    EXPECT_EQ(apps[448].name, "beta");
    EXPECT_EQ(apps[449], (ASCApp{"B", "Beta", "", "en-US", std::nullopt}))
        << "equal names keep the API's order";
}

TEST_F(ASCAppReadsTests, AppFindsTheBundleIDIgnoringCase) {
    api.list("/v1/apps",
             {FakeAppStoreConnect::resource("apps", "1", {{"name", "One"}, {"bundleId", "com.Example.One"}}),
              FakeAppStoreConnect::resource("apps", "2", {{"bundleId", "com.example.two"}})},
             200);
    EXPECT_EQ(client->app("COM.example.one").id, "1");
    EXPECT_EQ(client->app("com.example.two").name, "") << "a missing name reads as empty";
    const LumoError miss = errorOf([&] { client->app("Com.Missing"); });
    EXPECT_EQ(miss.kind(), LumoError::Kind::notFound);
    EXPECT_EQ(miss.description(), "No app with bundle ID Com.Missing in this App Store Connect account.");
}

TEST_F(ASCAppReadsTests, VersionsReadOnePageWithStatesPlatformsAndDates) {
    json data = json::array({
        FakeAppStoreConnect::resource("appStoreVersions", "v1",
                                      {{"versionString", "2.0"},
                                       {"appVersionState", "READY_FOR_DISTRIBUTION"},
                                       {"createdDate", "2024-03-05T10:20:30-08:00"}}),
        FakeAppStoreConnect::resource("appStoreVersions", "v2",
                                      {{"platform", "MAC_OS"},
                                       {"appStoreState", "PREPARE_FOR_SUBMISSION"},
                                       {"appVersionState", "READY_FOR_REVIEW"},
                                       {"createdDate", "2024-03-05T10:20:30.123Z"}}),
        FakeAppStoreConnect::resource("appStoreVersions", "v3", {{"createdDate", "2024-03-05"}}),
    });
    api.document(
        "/v1/apps/42/appStoreVersions",
        {{"data", data}, {"links", {{"next", api.baseURL() + "/v1/apps/42/appStoreVersions?cursor=1"}}}});

    const auto versions = client->versions("42");
    ASSERT_EQ(versions.size(), 3u);
    EXPECT_EQ(versions[0],
              (ASCVersion{"v1", "IOS", "2.0", "READY_FOR_DISTRIBUTION", 1'709'662'830, std::nullopt}));
    EXPECT_EQ(versions[1].platform, "MAC_OS");
    EXPECT_EQ(versions[1].state, "PREPARE_FOR_SUBMISSION");
    EXPECT_EQ(versions[1].createdDate, std::nullopt) << "fractional seconds are not App Store Connect's form";
    EXPECT_EQ(versions[2].state, "");
    EXPECT_EQ(versions[2].createdDate, std::nullopt);
    EXPECT_EQ(sent(),
              (std::vector<std::string>{
                  "GET /v1/apps/42/appStoreVersions?limit=20&fields[appStoreVersions]=versionString,platform,"
                  "appStoreState,appVersionState,createdDate"}))
        << "only one page is read";
}

} // namespace
} // namespace lumo::testing
