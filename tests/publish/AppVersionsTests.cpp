/*
 * Drives the App Store Connect client's version and build calls against a fake server and checks
 * both the request sent and the value read back. A test registers a reply for a path, makes the
 * call, then looks at the last recorded request. Registering the same path again changes the next
 * reply, so one test can go from success to failure, and the order of its steps matters.
 */
#include "asc/ASCFixture.h"
#include "base/ISO8601.h"
#include "publish/ASCBuild.h"

namespace lumo::testing {
namespace {

using nlohmann::json;

class AppVersionsTests : public ASCFixture {};

TEST_F(AppVersionsTests, CreatingAVersionSendsTheAppAndReturnsTheNewID) {
    api.on("POST", "/v1/appStoreVersions",
           FakeResponse::json({{"data", FakeAppStoreConnect::resource("appStoreVersions", "v7")}}, 201));
    EXPECT_EQ(client->createVersion("100", "2.1", "IOS"), "v7");
    const RecordedRequest request = api.requests().back();
    // The body is compared as text, so key order counts: the keys stand in alphabetical order at
    // each level.
    EXPECT_EQ(request.body,
              R"({"data":{"attributes":{"platform":"IOS","versionString":"2.1"},)"
              R"("relationships":{"app":{"data":{"id":"100","type":"apps"}}},"type":"appStoreVersions"}})");

    // A 201 is not enough by itself: without data there is no ID to return, so the call must fail.
    api.on("POST", "/v1/appStoreVersions", FakeResponse::json({{"meta", {}}}, 201));
    EXPECT_EQ(errorOf([&] { client->createVersion("100", "2.1", "IOS"); }).description(),
              "Unexpected data: Apple didn't return the new version");
    api.on("POST", "/v1/appStoreVersions", FakeAppStoreConnect::refusal(409, "ENTITY_ERROR", "2.1 exists."));
    EXPECT_EQ(errorOf([&] { client->createVersion("100", "2.1", "IOS"); }).status(), 409);
}

TEST_F(AppVersionsTests, BuildsComeNewestFirstWithTheirVersions) {
    const auto build = [](const std::string& id, json attributes, std::optional<std::string> preRelease) {
        json item = FakeAppStoreConnect::resource("builds", id, std::move(attributes));
        if (preRelease)
            item["relationships"] = {
                {"preReleaseVersion", {{"data", {{"type", "preReleaseVersions"}, {"id", *preRelease}}}}}};
        return item;
    };
    // Five builds go in and four come out: "bare" has no attributes and is dropped. The
    // pre-release version pr1 is included twice, and the later entry, 2.1, is the one used.
    api.document(
        "/v1/builds",
        {{"data",
          {build("undated", {{"version", "5"}, {"processingState", "VALID"}}, "pr1"),
           build("old", {{"version", "6"}, {"uploadedDate", "2025-01-01T10:00:00-08:00"}}, "pr-missing"),
           json{{"type", "builds"}, {"id", "bare"}},
           build("new", {{"processingState", "PROCESSING"}, {"uploadedDate", "2025-02-01T10:00:00Z"}}, "pr1"),
           build("badDate", {{"uploadedDate", "yesterday"}}, std::nullopt)}},
         {"included",
          {FakeAppStoreConnect::resource("preReleaseVersions", "pr1", {{"version", "2.0"}}),
           FakeAppStoreConnect::resource("preReleaseVersions", "pr1", {{"version", "2.1"}})}}});
    const std::vector<ASCBuild> builds = client->builds("100", 10);
    ASSERT_EQ(builds.size(), 4u);
    // A missing version attribute leaves an empty string and does not drop the build.
    EXPECT_EQ(builds[0], (ASCBuild{"new", "", "2.1", "PROCESSING", ISO8601::parse("2025-02-01T10:00:00Z")}));
    EXPECT_EQ(builds[1].id, "old");
    EXPECT_FALSE(builds[1].version) << "its pre-release version is not in the answer";
    EXPECT_EQ(builds[2].id, "undated") << "undated builds keep Apple's order after the dated ones";
    EXPECT_TRUE(builds[2].isValid());
    // A date that can't be parsed counts as no date, so the build stays and sorts with the undated
    // ones.
    EXPECT_EQ(builds[3].id, "badDate");
    const RecordedRequest request = api.requests().back();
    EXPECT_EQ(request.queryValue("filter[app]"), "100");
    EXPECT_EQ(request.queryValue("limit"), "10");
    EXPECT_EQ(request.queryValue("include"), "preReleaseVersion");

    api.document("/v1/builds", {{"data", json::array()}});
    EXPECT_TRUE(client->builds("100", 10).empty());
}

TEST_F(AppVersionsTests, AVersionsBuildIsReadAndAttachedWithItsIDInThePath) {
    api.document("/v1/appStoreVersions/v1/relationships/build", {{"data", nullptr}});
    EXPECT_EQ(client->versionBuild("v1"), std::nullopt);
    api.document("/v1/appStoreVersions/v1/relationships/build",
                 {{"data", {{"type", "builds"}, {"id", "b9"}}}});
    EXPECT_EQ(client->versionBuild("v1"), "b9");

    // The route is registered with a plain space, while the recorded target below keeps the
    // escaped form that was sent.
    api.on("PATCH", "/v1/appStoreVersions/v 1/relationships/build", FakeResponse::empty(204));
    client->attachBuild("v 1", "b9");
    const RecordedRequest request = api.requests().back();
    EXPECT_EQ(request.target, "/v1/appStoreVersions/v%201/relationships/build");
    EXPECT_EQ(request.body, R"({"data":{"id":"b9","type":"builds"}})");
    // Percent-encoding leaves dots alone, so an ID of ".." would change which path is meant; it
    // has to be refused.
    EXPECT_THROW(client->attachBuild("..", "b9"), LumoError);
}

} // namespace
} // namespace lumo::testing
