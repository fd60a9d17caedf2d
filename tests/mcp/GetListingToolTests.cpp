#include "mcp/AppToolsFixture.h"
#include "store/SQLite.h"

namespace lumo::testing {
namespace {

using nlohmann::json;

// 2 March 2025, 23:59 UTC: already the next day east of UTC.
constexpr double lateOnSecondOfMarch = 1740959940;

const std::string savedCopy =
    R"([{"locale":"en-US","name":"Tidewell"},{"locale":"de-DE","name":"Gezeiten"}])";

std::string sourceSentence(const std::string& changed, const std::string& failure) {
    return "Lumo's saved copy" + changed + ": App Store Connect couldn't be reached (" + failure +
           "). Fine for reading and reviewing; don't treat it as the live state.";
}

class GetListingToolTests : public AppToolsFixture {
protected:
    void SetUp() override { saveApp("t1", "Tidewell", "app1"); }

    void scriptListing(const std::vector<json>& versions) {
        api.document(
            "/v1/apps/app1/appInfos",
            {{"data",
              {FakeAppStoreConnect::resource("appInfos", "i1", {{"state", "PREPARE_FOR_SUBMISSION"}})}}});
        api.list("/v1/appInfos/i1/appInfoLocalizations",
                 {FakeAppStoreConnect::resource("appInfoLocalizations", "ai-en",
                                                {{"locale", "en-US"}, {"name", "Tidewell"}})},
                 50);
        api.document("/v1/apps/app1/appStoreVersions", {{"data", versions}});
        for (const json& version : versions)
            api.list("/v1/appStoreVersions/" + version["id"].get<std::string>() +
                         "/appStoreVersionLocalizations",
                     {}, 50);
    }

    void saveCopy(const std::string& value) {
        store.setAppSetting("t1", "listingSnapshot", value, lateOnSecondOfMarch);
    }
};

TEST_F(GetListingToolTests, OnlyTrackedAppStoreConnectAppsAreServed) {
    saveApp("local", "Local only");
    store.setAppSetting("local", "listingSnapshot", savedCopy, 100);
    const std::pair<const char*, const char*> cases[] = {
        {"local",
         "Unknown app_id, or not an App Store Connect app: Local only is tracked without its App Store "
         "Connect app. account_apps lists the account's apps; track_app tracks one by its bundle ID."},
        {"missing", "Unknown app_id, or not an App Store Connect app: no tracked app has the id \"missing\". "
                    "list_apps gives the tracked apps and their ids."}};
    for (const auto& [id, text] : cases) {
        const auto answer = call("get_listing", {{"app_id", id}});
        EXPECT_TRUE(answer.isError);
        EXPECT_EQ(answer.text, text) << id;
    }
    EXPECT_EQ(requestCount(), 0u);
}

TEST_F(GetListingToolTests, ALiveReadGivesTheVersionAndStateAndNoSource) {
    scriptListing({FakeAppStoreConnect::resource(
        "appStoreVersions", "v2",
        {{"versionString", "2.1"}, {"appStoreState", "PREPARE_FOR_SUBMISSION"}, {"platform", "IOS"}})});
    saveCopy(savedCopy);
    const json answer = callJSON("get_listing", {{"app_id", "t1"}});
    EXPECT_EQ(answer["version"], "2.1");
    EXPECT_EQ(answer["state"], "PREPARE_FOR_SUBMISSION");
    EXPECT_FALSE(answer.contains("source"));
    ASSERT_EQ(answer["languages"].size(), 1u);
    EXPECT_EQ(answer["languages"][0]["name"], "Tidewell");
}

TEST_F(GetListingToolTests, ALiveReadWithoutAVersionGivesOnlyTheLanguages) {
    scriptListing({});
    const json answer = callJSON("get_listing", {{"app_id", "t1"}});
    EXPECT_EQ(answer.size(), 1u) << answer.dump();
    EXPECT_EQ(answer["languages"].size(), 1u);
}

// The saved copy names the failure in the words the agent reads for it as an error: whole past a
// NUL, with control characters written out.
TEST_F(GetListingToolTests, AFailedReadFallsBackToTheSavedCopyNamingTheFailure) {
    api.on("GET", "/v1/apps/app1/appInfos",
           FakeAppStoreConnect::errors(500, {{{"title", std::string("Server\0 trouble\a", 16)}}}));
    const auto failure = call("get_listing", {{"app_id", "t1"}});
    EXPECT_TRUE(failure.isError) << "without a saved copy the failure itself is the answer";
    EXPECT_NE(failure.text.find("500"), std::string::npos) << failure.text;
    EXPECT_NE(failure.text.find("\\u0000 trouble\\u0007"), std::string::npos) << failure.text;

    for (const char* unreadable : {"[]", "not json", R"({"locale":"en-US"})"}) {
        saveCopy(unreadable);
        EXPECT_EQ(call("get_listing", {{"app_id", "t1"}}).text, failure.text) << unreadable;
    }

    saveCopy(savedCopy);
    const json answer = callJSON("get_listing", {{"app_id", "t1"}});
    EXPECT_EQ(answer, (json{{"languages", json::parse(savedCopy)},
                            {"source", sourceSentence(" (last changed 2025-03-02)", failure.text)}}));
}

TEST_F(GetListingToolTests, WithoutAppStoreConnectTheSavedCopySaysWhy) {
    const std::string missing =
        "Sign in with Vantor to reach App Store Connect (Vantor Lumo \u2192 Settings).";
    EXPECT_EQ(call("get_listing", {{"app_id", "t1"}}, false).text, missing);

    saveCopy(savedCopy);
    SQLite(temp.file("Lumo.sqlite"))
        .run("UPDATE app_settings SET updated_at=NULL WHERE key='listingSnapshot'");
    const json answer = callJSON("get_listing", {{"app_id", "t1"}}, false);
    EXPECT_EQ(answer["source"], sourceSentence("", missing));
    EXPECT_EQ(answer["languages"].size(), 2u);
    EXPECT_FALSE(answer.contains("version"));
    EXPECT_FALSE(answer.contains("state"));
}

} // namespace
} // namespace lumo::testing
