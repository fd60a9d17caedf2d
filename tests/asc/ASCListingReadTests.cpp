#include "asc/ASCFixture.h"

namespace lumo::testing {
namespace {

using nlohmann::json;

json appInfo(const std::string& id, const std::string& state) {
    return FakeAppStoreConnect::resource("appInfos", id, {{"state", state}});
}

json version(const std::string& id, const std::string& number, const std::string& state,
             const std::string& platform = "IOS") {
    return FakeAppStoreConnect::resource(
        "appStoreVersions", id,
        {{"versionString", number}, {"appStoreState", state}, {"platform", platform}});
}

class ASCListingReadTests : public ASCFixture {
protected:
    // Scripts the app's app infos and versions with localizations per record id.
    void script(const std::vector<json>& appInfos, const std::vector<json>& versions) {
        api.document("/v1/apps/app1/appInfos", {{"data", appInfos}});
        api.document("/v1/apps/app1/appStoreVersions", {{"data", versions}});
        for (const json& info : appInfos) {
            api.list("/v1/appInfos/" + info["id"].get<std::string>() + "/appInfoLocalizations", {}, 50);
        }
        for (const json& v : versions) {
            api.list("/v1/appStoreVersions/" + v["id"].get<std::string>() + "/appStoreVersionLocalizations",
                     {}, 50);
        }
    }
    void appInfoTexts(const std::string& infoID, std::vector<json> localizations) {
        api.list("/v1/appInfos/" + infoID + "/appInfoLocalizations", std::move(localizations), 2);
    }
    void versionTexts(const std::string& versionID, std::vector<json> localizations) {
        api.list("/v1/appStoreVersions/" + versionID + "/appStoreVersionLocalizations",
                 std::move(localizations), 2);
    }

    ASCApp app{"app1", "Tidewell", "com.example.tide", "en-US", std::nullopt};
};

TEST_F(ASCListingReadTests, MergesTheEditableVersionWithTheEditableAppInfo) {
    script({appInfo("info-live", "READY_FOR_SALE"), appInfo("info-new", "PREPARE_FOR_SUBMISSION")},
           {version("mac", "9.0", "PREPARE_FOR_SUBMISSION", "MAC_OS"),
            version("v21", "2.1", "PREPARE_FOR_SUBMISSION"), version("v20", "2.0", "READY_FOR_SALE")});
    appInfoTexts("info-new", {
                                 FakeAppStoreConnect::resource("appInfoLocalizations", "ai-fr",
                                                               {{"locale", "fr-FR"}, {"name", "Marée"}}),
                                 FakeAppStoreConnect::resource("appInfoLocalizations", "ai-en",
                                                               {{"locale", "en-US"},
                                                                {"name", "Tidewell"},
                                                                {"subtitle", "Sleep"},
                                                                {"privacyPolicyUrl", "https://p"},
                                                                {"privacyChoicesUrl", nullptr}}),
                                 FakeAppStoreConnect::resource("appInfoLocalizations", "ai-none",
                                                               {{"name", "No locale"}}),
                             });
    versionTexts("v21",
                 {
                     FakeAppStoreConnect::resource("appStoreVersionLocalizations", "vl-en",
                                                   {{"locale", "en-US"},
                                                    {"keywords", "sleep,tide"},
                                                    {"description", "Desc"},
                                                    {"whatsNew", "New"},
                                                    {"supportUrl", "https://s"},
                                                    {"marketingUrl", 5}}),
                     FakeAppStoreConnect::resource(
                         "appStoreVersionLocalizations", "vl-de",
                         {{"locale", "de-DE"}, {"keywords", "schlaf"}, {"description", "Beschreibung"}}),
                 });

    const ASCListing listing = client->listing(app, "IOS");
    EXPECT_EQ(listing.version->id, "v21");
    EXPECT_EQ(listing.appInfoID, "info-new");
    EXPECT_TRUE(listing.appInfoEditable);
    EXPECT_TRUE(listing.hasLiveVersion);
    EXPECT_FALSE(listing.pending);
    EXPECT_EQ(listing.versionStrings, (std::vector<std::string>{"2.1", "2.0"}));

    std::vector<std::string> locales;
    for (const ListingText& text : listing.languages)
        locales.push_back(text.locale);
    EXPECT_EQ(locales, (std::vector<std::string>{"en-US", "", "de-DE", "fr-FR"}));

    ListingText english;
    english.locale = "en-US";
    english.name = "Tidewell";
    english.subtitle = "Sleep";
    english.privacyPolicyUrl = "https://p";
    english.appInfoLocalizationID = "ai-en";
    english.keywords = "sleep,tide";
    english.description = "Desc";
    english.whatsNew = "New";
    english.supportUrl = "https://s";
    english.versionLocalizationID = "vl-en";
    EXPECT_EQ(listing.languages[0], english);

    const ListingText& german = listing.languages[2];
    EXPECT_EQ(german.keywords, "schlaf");
    EXPECT_EQ(german.name, std::nullopt);
    EXPECT_EQ(german.appInfoLocalizationID, std::nullopt);
    EXPECT_EQ(listing.languages[3].versionLocalizationID, std::nullopt);
    for (const std::string& line : sent()) {
        EXPECT_EQ(line.find("/v1/appStoreVersions/mac/"), std::string::npos)
            << "another platform's version is read";
    }
}

TEST_F(ASCListingReadTests, WithoutAnEditableVersionTheLiveOneIsShownAndThePendingOneNamed) {
    script({appInfo("i1", "READY_FOR_SALE"), appInfo("i2", "READY_FOR_DISTRIBUTION")},
           {version("v21", "2.1", "WAITING_FOR_REVIEW"), version("v20", "2.0", "READY_FOR_SALE")});
    const ASCListing listing = client->listing(app, "IOS");
    EXPECT_EQ(listing.version->id, "v20");
    EXPECT_EQ(listing.pending->id, "v21");
    EXPECT_EQ(listing.appInfoID, "i1");
    EXPECT_FALSE(listing.appInfoEditable);
    EXPECT_EQ(listing.nextVersionHint(), "2.1 is waiting for review; Apple allows the next version once it's "
                                         "released (or removed from review).");
}

TEST_F(ASCListingReadTests, AnAppWithOneVersionInReviewAndNoAppInfoShowsThatVersion) {
    script({}, {version("v10", "1.0", "IN_REVIEW"), version("m", "1.0", "READY_FOR_SALE", "MAC_OS")});
    const ASCListing listing = client->listing(app, "IOS");
    EXPECT_EQ(listing.version->id, "v10");
    EXPECT_EQ(listing.pending->id, "v10");
    EXPECT_FALSE(listing.hasLiveVersion);
    EXPECT_FALSE(listing.appInfoID);
    EXPECT_TRUE(listing.appInfoEditable);
}

TEST_F(ASCListingReadTests, AnAppWithoutVersionsOfThePlatformReadsNoVersionTexts) {
    script({appInfo("i1", "PREPARE_FOR_SUBMISSION")}, {version("m", "1.0", "READY_FOR_SALE", "MAC_OS")});
    const ASCListing listing = client->listing(app, "IOS");
    EXPECT_FALSE(listing.version);
    EXPECT_FALSE(listing.pending);
    EXPECT_TRUE(listing.versionStrings.empty());
    EXPECT_FALSE(listing.hasLiveVersion);
    EXPECT_EQ(sent().size(), 3u) << "app infos, their localizations and the versions";
}

class ASCLanguageRemovalTests : public ASCListingReadTests {
protected:
    // fr-FR on an editable version and an editable app info; de-DE on the version alone.
    void scriptTwoRecords() {
        script({appInfo("i1", "PREPARE_FOR_SUBMISSION")}, {version("v21", "2.1", "PREPARE_FOR_SUBMISSION")});
        appInfoTexts("i1",
                     {FakeAppStoreConnect::resource("appInfoLocalizations", "ai/fr", {{"locale", "fr-FR"}})});
        versionTexts(
            "v21",
            {FakeAppStoreConnect::resource("appStoreVersionLocalizations", "vl-fr", {{"locale", "fr-FR"}}),
             FakeAppStoreConnect::resource("appStoreVersionLocalizations", "vl-de", {{"locale", "de-DE"}})});
    }
    const std::string versionLabel = "description, keywords and promo text on version 2.1";
};

TEST_F(ASCLanguageRemovalTests, RefusesThePrimaryLanguageAndUnknownLocalesBeforeDeleting) {
    EXPECT_EQ(errorOf([&] { client->languageRemoval(app, "en-US"); }).description(),
              "Unexpected data: en-US is the app's primary language; Apple doesn't let it be removed.");
    EXPECT_TRUE(api.requests().empty());

    scriptTwoRecords();
    EXPECT_EQ(errorOf([&] { client->removeLanguage(app, "fr-fr"); }).description(),
              "Unexpected data: fr-fr isn't in this app's listing.");
    EXPECT_TRUE(sent("DELETE").empty());
}

TEST_F(ASCLanguageRemovalTests, RemovesTheVersionTextsFirstThenTheAppInfoTexts) {
    scriptTwoRecords();
    const auto plan = client->languageRemoval(app, "fr-FR");
    EXPECT_EQ(plan.steps, (std::vector<AppStoreConnect::RemovalStep>{
                              {versionLabel, "/v1/appStoreVersionLocalizations/vl-fr"},
                              {"name and subtitle", "/v1/appInfoLocalizations/ai%2Ffr"}}));
    EXPECT_EQ(client->languageRemoval(app, "de-DE").steps.size(), 1u);
    EXPECT_TRUE(sent("DELETE").empty());

    api.on("DELETE", "/v1/appStoreVersionLocalizations/vl-fr", FakeResponse::empty(204));
    api.on("DELETE", "/v1/appInfoLocalizations/ai/fr", FakeResponse::empty(204));
    EXPECT_EQ(client->removeLanguage(app, "fr-FR"),
              (std::vector<std::string>{versionLabel, "name and subtitle"}));
    EXPECT_EQ(sent("DELETE"), (std::vector<std::string>{"DELETE /v1/appStoreVersionLocalizations/vl-fr",
                                                        "DELETE /v1/appInfoLocalizations/ai%2Ffr"}));
}

TEST_F(ASCLanguageRemovalTests, ALanguageOnlyOnLiveRecordsCannotBeRemoved) {
    script({appInfo("i1", "READY_FOR_SALE")}, {version("v20", "2.0", "READY_FOR_SALE")});
    appInfoTexts("i1", {FakeAppStoreConnect::resource("appInfoLocalizations", "ai", {{"locale", "fr-FR"}})});
    versionTexts(
        "v20", {FakeAppStoreConnect::resource("appStoreVersionLocalizations", "vl", {{"locale", "fr-FR"}})});
    EXPECT_EQ(
        errorOf([&] { client->removeLanguage(app, "fr-FR"); }).description(),
        "Unexpected data: fr-FR is only on the live version, which can't be changed. Remove it from the next "
        "version instead.");
}

TEST_F(ASCLanguageRemovalTests, A404AfterAnEarlierDeleteCountsAsDoneButNotBefore) {
    scriptTwoRecords();
    api.on("DELETE", "/v1/appStoreVersionLocalizations/vl-fr", FakeResponse::empty(204));
    api.on("DELETE", "/v1/appInfoLocalizations/ai/fr", FakeAppStoreConnect::errors(404, json::array()));
    EXPECT_EQ(client->removeLanguage(app, "fr-FR").size(), 2u);

    api.on("DELETE", "/v1/appStoreVersionLocalizations/vl-fr",
           FakeAppStoreConnect::errors(404, json::array({{{"detail", "Gone."}}})));
    const LumoError first = errorOf([&] { client->removeLanguage(app, "fr-FR"); });
    EXPECT_EQ(first.description(), "Apple returned 404. Gone.");
}

TEST_F(ASCLanguageRemovalTests, ALaterFailureNamesWhatWasAlreadyRemoved) {
    scriptTwoRecords();
    api.on("DELETE", "/v1/appStoreVersionLocalizations/vl-fr", FakeResponse::empty(204));
    api.on("DELETE", "/v1/appInfoLocalizations/ai/fr",
           FakeAppStoreConnect::errors(409, json::array({{{"detail", "The app info is locked."}}})));
    const LumoError error = errorOf([&] { client->removeLanguage(app, "fr-FR"); });
    EXPECT_EQ(error.status(), 409);
    EXPECT_EQ(error.description(),
              "Apple returned 409. The app info is locked. Already removed before this failure: " +
                  versionLabel + ".");
}

TEST_F(ASCLanguageRemovalTests, BaseTerritoryIsTheIncludedTerritory) {
    api.document("/v1/apps/app1/appPriceSchedule",
                 {{"data", FakeAppStoreConnect::resource("appPriceSchedules", "app1")},
                  {"included",
                   {FakeAppStoreConnect::resource("appPrices", "x"),
                    FakeAppStoreConnect::resource("territories", "USA")}}});
    EXPECT_EQ(client->baseTerritory("app1"), "USA");
    EXPECT_EQ(sent().back(), "GET /v1/apps/app1/appPriceSchedule?include=baseTerritory");
    api.document("/v1/apps/app2/appPriceSchedule",
                 {{"data", FakeAppStoreConnect::resource("appPriceSchedules", "app2")}});
    EXPECT_EQ(client->baseTerritory("app2"), std::nullopt);
}

} // namespace
} // namespace lumo::testing
