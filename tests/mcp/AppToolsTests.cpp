/*
 * Checks the answers of the app and storefront tools word for word, and what the tools leave in
 * the store. Most tests send JSON arguments through call(), which builds a new server each time on
 * the fixture's one store and clock, so saved apps last from one call to the next within a test.
 * Account data comes from what a test last gave the fake API with api.list, which therefore has to
 * run before the call that reads it. The last test skips the server and passes a small catalog of
 * its own to the storefront functions.
 */
#include "fakes/FakeAppStore.h"
#include "mcp/AppToolsFixture.h"
#include "mcp/tools/StorefrontLines.h"
#include "research/PublicStore.h"
#include "store/Catalog.h"
#include "store/Cycle.h"

#include <sstream>

namespace lumo::testing {
namespace {

using nlohmann::json;

// The answer expected when call() gets false as its last argument and the server thus has no App
// Store Connect client.
const std::string missingCredentials =
    "Sign in with Vantor to reach App Store Connect (Vantor Lumo \u2192 Settings).";
// Starts with a full stop because it is appended right after the quoted list of refused codes.
const std::string useCodes = ". Use two-letter App Store country codes that storefronts lists, such as us.";

// Splits an answer at its line breaks. Empty text gives no lines, and a final line break adds no
// empty one.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> split;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        split.push_back(line);
    return split;
}

class AppToolsTests : public AppToolsFixture {
protected:
    // Reads the summary at the same clock the server gets, so both describe the same moment. The
    // result is dereferenced unchecked, so the app must already be saved.
    std::string summary(const std::string& appID) { return store.cycle(appID, clock.now())->summary; }
};

TEST_F(AppToolsTests, ListAppsNamesEachAppByNameWithItsCountriesAndCycle) {
    EXPECT_EQ(call("list_apps", json::object()).text,
              "No apps tracked yet. Use account_apps, then track_app.");

    // Saved in the reverse of the expected order, so an answer in the order of saving would fail.
    TrackedApp zeta = saveApp("z1", "zeta");
    TrackedApp alpha = saveApp("a1", "Alpha");
    // Without a bundle ID the line keeps its place for it, so two separators follow each other in
    // the expected text.
    alpha.bundleID.reset();
    alpha.countries = {"us", "jp"};
    store.saveApp(alpha);

    const auto answer = call("list_apps", json::object());
    EXPECT_FALSE(answer.isError);
    EXPECT_EQ(answer.text, "a1 \u00b7 Alpha \u00b7  \u00b7 countries us,jp \u00b7 " + summary("a1") + "\n" +
                               "z1 \u00b7 zeta \u00b7 com.example.z1 \u00b7 countries us \u00b7 " +
                               summary("z1"));
    // The expected text above is built from summary() itself, so an empty summary would match on
    // both sides. This rules that out for one app.
    EXPECT_FALSE(summary("a1").empty());
}

TEST_F(AppToolsTests, AccountAppsListsTheAccountOrNeedsAppStoreConnect) {
    // The unknown argument does not change the answer: the missing client is still what gets
    // reported.
    EXPECT_EQ(call("account_apps", {{"extra", 1}}, false).text, missingCredentials);
    EXPECT_TRUE(call("account_apps", json::object(), false).isError);

    // An account without apps gives a successful, empty answer, unlike list_apps, which explains
    // what to do next.
    api.list("/v1/apps", {}, 200);
    const auto empty = call("account_apps", json::object());
    EXPECT_FALSE(empty.isError);
    EXPECT_EQ(empty.text, "");

    // Beta has no primaryLocale, and its line is expected to show en-US instead.
    api.list("/v1/apps",
             {FakeAppStoreConnect::resource(
                  "apps", "11", {{"name", "Alpha"}, {"bundleId", "com.a"}, {"primaryLocale", "de-DE"}}),
              FakeAppStoreConnect::resource("apps", "12", {{"name", "Beta"}, {"bundleId", "com.b"}})},
             200);
    EXPECT_EQ(call("account_apps", json::object()).text,
              "11 \u00b7 com.a \u00b7 Alpha \u00b7 de-DE\n12 \u00b7 com.b \u00b7 Beta \u00b7 en-US");
}

TEST_F(AppToolsTests, TrackAppChecksItsArgumentsThenAccessThenTheBundle) {
    // A malformed call learns what to fix, not that the account is missing.
    const std::vector<std::pair<json, std::string>> malformed = {
        {json::object(), "Unexpected data: Missing bundle_id"},
        {{{"bundle_id", ""}}, "Unexpected data: bundle_id is empty. Pass the app's bundle ID; account_apps lists them."},
        {{{"bundle_id", 123}}, "Unexpected data: bundle_id must be a string, not 123."},
        {{{"bundle_id", std::string(1 << 20, 'a')}},
         "Unexpected data: bundle_id has 1048576 characters; at most 10000 are accepted. Shorten it."},
        {{{"bundle_id", "com.a"}, {"countries", {"xx"}}},
         "Unexpected data: Unknown or unsearchable countries: \"xx\"" + useCodes},
    };
    // No client is passed here, so an answer about an argument proves that arguments are checked
    // before access. The message is cut to 60 characters because one case holds over a million.
    for (const auto& [arguments, text] : malformed)
        EXPECT_EQ(call("track_app", arguments, false).text, text) << arguments.dump().substr(0, 60);
    EXPECT_EQ(call("track_app", {{"bundle_id", "com.a"}}, false).text, missingCredentials);

    api.list("/v1/apps",
             {FakeAppStoreConnect::resource("apps", "11", {{"name", "Alpha"}, {"bundleId", "com.a"}})}, 200);
    const auto unknown = call("track_app", {{"bundle_id", "com.other"}});
    EXPECT_TRUE(unknown.isError);
    EXPECT_EQ(unknown.text, "No app with bundle ID com.other in this App Store Connect account.");

    // Only the unknown codes are named, in the order given; DE and de both pass, as case does not
    // matter.
    EXPECT_EQ(call("track_app", {{"bundle_id", "COM.A"}, {"countries", {"DE", "xx", "de", "zz"}}}).text,
              "Unexpected data: Unknown or unsearchable countries: \"xx\", \"zz\"" + useCodes);
    EXPECT_TRUE(store.apps().empty()) << "nothing is tracked before the countries pass";
}

TEST_F(AppToolsTests, TrackAppTracksANewAppInTheCountriesGivenAndKeepsThoseOfATrackedOne) {
    // Only 123456 is added to the public store, so that app is reported as live and 777 is not.
    FakeAppStore appStore;
    appStore.addApp(FakeAppStore::app(123456, "Alpha", 10));
    RecordingSleeper sleeper(&clock);
    Tracker tracking(store,
                     std::make_shared<PublicStore>(appStore.client(), appStore.hosts(),
                                                   PublicStore::Pacing{40, 18, &clock, &sleeper}),
                     asc.get(), nullptr, clock);
    // server() copies this pointer into each server it builds, so it must be set before the first
    // call.
    tracker = &tracking;
    api.list(
        "/v1/apps",
        {FakeAppStoreConnect::resource("apps", "123456", {{"name", "Alpha"}, {"bundleId", "com.Example.A"}}),
         FakeAppStoreConnect::resource("apps", "777", {{"name", "Beta"}, {"bundleId", "com.b"}})},
        200);

    // The account spells the bundle ID com.Example.A, so this also shows that it is matched
    // without regard to case.
    EXPECT_EQ(call("track_app", {{"bundle_id", "com.example.a"}, {"countries", {"DE", "de"}}}).text,
              "Tracking Alpha as app_id 123456. Live on the App Store: yes.");
    EXPECT_EQ(store.app("123456")->countries, (std::vector<std::string>{"de"})) << "each country once";
    EXPECT_EQ(call("track_app", {{"bundle_id", "com.example.a"}, {"countries", {"jp"}}}).text,
              "Tracking Alpha as app_id 123456. Live on the App Store: yes.");
    EXPECT_EQ(store.app("123456")->countries, (std::vector<std::string>{"de"}))
        << "a tracked app keeps its countries";

    // Positions in messages count from zero: "de" is countries[0], so the number 5 is
    // countries[1].
    EXPECT_EQ(call("track_app", {{"bundle_id", "com.b"}, {"countries", {"de", 5}}}).text,
              "Unexpected data: countries[1] must be a string, not 5.");
    EXPECT_FALSE(store.app("777"));
    // The null value stands for leaving the argument out. Both that and an empty array fall back
    // to us for a new app.
    for (const json& countries : {json(), json::array()}) {
        json arguments = {{"bundle_id", "com.b"}};
        if (!countries.is_null()) arguments["countries"] = countries;
        EXPECT_EQ(call("track_app", arguments).text,
                  "Tracking Beta as app_id 777. Live on the App Store: no.");
        EXPECT_EQ(store.app("777")->countries, (std::vector<std::string>{"us"})) << countries;
        // A tracked app keeps its countries, so without this the second round would read those
        // stored by the first.
        store.deleteApp("777");
    }
}

TEST_F(AppToolsTests, SetCountriesChecksTheAppThenEveryCodeBeforeSaving) {
    // Both the app and the code are unknown here; the answer names the app, so that check comes
    // first.
    EXPECT_EQ(call("set_countries", {{"app_id", "nope"}, {"countries", {"xx"}}}).text, unknownApp("nope"));
    EXPECT_EQ(call("set_countries", {{"countries", {"us"}}}).text, "Unexpected data: Missing app_id");
    saveApp("a1", "Alpha");

    struct Case {
        json countries;
        std::string answer;
        std::vector<std::string> stored;
    };
    // The cases share one app and build on each other, so their order matters. The first stores jp
    // and us, the three refused ones must leave just that, and the last replaces it. Refused codes
    // are named once each in lower case: Q1 and q1 give "q1". Blank codes are quoted as they are,
    // not skipped. Accepted codes are stored in lower case at their first position, so de, DE, at,
    // de becomes de, at, while the answer shows them in upper case.
    const std::vector<Case> cases = {
        {{"jp", "US"}, "Now tracking JP, US.", {"jp", "us"}},
        {{"us", "xx", "zz", "xx"},
         "Unexpected data: Unknown or unsearchable countries: \"xx\", \"zz\"" + useCodes,
         {"jp", "us"}},
        {{"DE", "Q1", "q1"},
         "Unexpected data: Unknown or unsearchable countries: \"q1\"" + useCodes,
         {"jp", "us"}},
        {{"de", "", " "},
         "Unexpected data: Unknown or unsearchable countries: \"\", \" \"" + useCodes,
         {"jp", "us"}},
        {{"de", "DE", "at", "de"}, "Now tracking DE, AT.", {"de", "at"}},
    };
    for (const auto& [countries, answer, stored] : cases) {
        json arguments = {{"app_id", "a1"}};
        if (!countries.is_null()) arguments["countries"] = countries;
        EXPECT_EQ(call("set_countries", arguments).text, answer) << countries;
        EXPECT_EQ(store.app("a1")->countries, stored) << countries;
    }
}

TEST_F(AppToolsTests, AMalformedSetCountriesCallKeepsTheStoredCountries) {
    TrackedApp app = saveApp("a1", "Alpha");
    app.countries = {"de", "fr"};
    store.saveApp(app);
    // The null entry means that countries is left out. The text with U+0000 needs its explicit
    // length of 3, as a plain C string would end at the zero. The message counts characters from
    // one, so that zero is character 2, though the array position counts from zero. The code of
    // 10,000 characters passes the length check, is refused as unknown and is quoted with its
    // first 60 characters and an ellipsis.
    const std::vector<std::pair<json, std::string>> cases = {
        {json(), "Missing countries"},
        {json::array(),
         "countries is empty; nothing changed. Pass at least one two-letter code that storefronts lists, such as us."},
        {"de", "countries must be an array of strings, not a string."},
        {{"de", 5}, "countries[1] must be a string, not 5."},
        {{"de", nullptr}, "countries[1] must be a string, not null."},
        {{"de", std::string("f\0r", 3)},
         "countries[1] holds the control character U+0000 at character 2. Texts may hold line breaks and "
         "tabs "
         "but no other control characters."},
        {{"de", std::string(10'000, 'x')},
         "Unknown or unsearchable countries: \"" + std::string(60, 'x') + "\u2026\"" + useCodes},
    };
    for (const auto& [countries, error] : cases) {
        json arguments = {{"app_id", "a1"}};
        if (!countries.is_null()) arguments["countries"] = countries;
        const auto answer = call("set_countries", arguments);
        EXPECT_TRUE(answer.isError) << countries;
        EXPECT_EQ(answer.text, "Unexpected data: " + error);
        EXPECT_EQ(store.app("a1")->countries, (std::vector<std::string>{"de", "fr"})) << countries;
    }
}

TEST_F(AppToolsTests, StorefrontsListsSearchableCountriesMatchingTheQuery) {
    const auto all = lines(call("storefronts", json::object()).text);
    // One line for each storefront also means that the built-in catalog holds none that is left
    // out as unsearchable.
    EXPECT_EQ(all.size(), Catalog::storefronts().size());
    EXPECT_EQ(lines(call("storefronts", {{"query", ""}}).text), all) << "an empty query is no query";

    const auto us = lines(call("storefronts", {{"query", "US"}}).text);
    EXPECT_NE(std::find(us.begin(), us.end(),
                        "us \u00b7 United States \u00b7 default language en-US (also es-MX, ar-SA, zh-Hans, "
                        "zh-Hant, fr-FR, ko, pt-BR, ru, vi)"),
              us.end());
    EXPECT_NE(
        std::find(us.begin(), us.end(), "au \u00b7 Australia \u00b7 default language en-AU (also en-GB)"),
        us.end())
        << "the name contains the query";
    // Fewer lines than the full list, so the query really filters and the two finds above are not
    // met by an unfiltered answer.
    EXPECT_LT(us.size(), all.size());
    // Codes no name or locale holds are found by the code alone.
    EXPECT_EQ(lines(call("storefronts", {{"query", "jp"}}).text),
              (std::vector<std::string>{"jp \u00b7 Japan \u00b7 default language ja (also en-US)"}));
    // Ukraine is found because its name contains "kr", whatever the case.
    EXPECT_EQ(lines(call("storefronts", {{"query", "KR"}}).text),
              (std::vector<std::string>{"kr \u00b7 South Korea \u00b7 default language ko (also en-GB)",
                                        "ua \u00b7 Ukraine \u00b7 default language uk (also ru, en-GB)"}));

    const auto french = lines(call("storefronts", {{"query", "fr-fr"}}).text);
    EXPECT_NE(std::find(french.begin(), french.end(),
                        "fr \u00b7 France \u00b7 default language fr-FR (also en-GB)"),
              french.end());
    for (const auto& line : french)
        EXPECT_EQ(line.find("United States"), std::string::npos) << "further locales are not searched";

    // Finding nothing is a normal answer, not an error. The comparison covers the flag as well as
    // the text, which repeats the query as it was typed.
    const auto noMatch = [](const std::string& query) {
        return ToolAnswer{"No storefront matches \"" + query +
                              "\". Search by a country's name, its two-letter code or a listing locale, or "
                              "leave query out for all.",
                          false};
    };
    EXPECT_EQ(call("storefronts", {{"query", "No Such Land"}}), noMatch("No Such Land"));
    EXPECT_EQ(call("storefronts", {{"query", " jp"}}), noMatch(" jp")) << "the query is not trimmed";
}

TEST(StorefrontLinesTests, OnlySearchableStorefrontsAreListedOrAccepted) {
    // Each entry differs in what makes it searchable: Beta has no storefrontID, Gamma has no
    // country, and Delta's region DD differs from its country xd. Only Alpha and Delta have both a
    // country and an id.
    const Catalog::File catalog = Catalog::decode(R"({"locales": [], "storefronts": [
        {"region": "AA", "name": "Alpha", "country": "aa", "locale": "en-GB", "extra": [], "storefrontID": 1},
        {"region": "BB", "name": "Beta", "country": "bb", "locale": "de-DE", "extra": ["fr-FR", "it"]},
        {"region": "CC", "name": "Gamma", "locale": "fr-FR", "extra": [], "storefrontID": 3},
        {"region": "DD", "name": "Delta", "country": "xd", "locale": "it", "extra": ["de-DE", "en-GB"],
         "storefrontID": 4}]})");

    std::vector<std::string> listed;
    for (const auto& storefront : matchingStorefronts(catalog.storefronts, std::nullopt))
        listed.push_back(storefrontLine(storefront));
    EXPECT_EQ(listed,
              (std::vector<std::string>{"aa \u00b7 Alpha \u00b7 default language en-GB",
                                        "xd \u00b7 Delta \u00b7 default language it (also de-DE, en-GB)"}));
    // Beta's default locale de-DE would match as well, but Beta has no id and is left out before
    // the query can find it.
    EXPECT_TRUE(matchingStorefronts(catalog.storefronts, "de").size() == 1) << "Delta by its name only";

    const auto lookup = [&](std::string_view code) { return catalog.storefront(code); };
    // Delta is accepted both as dd, its region, and as xd, its country. The repeated bb comes back
    // twice: this function keeps duplicates, whereas the set_countries answer names each refused
    // code once.
    EXPECT_EQ(unsearchableCountries({"aa", "bb", "cc", "dd", "xd", "zz", "bb"}, lookup),
              (std::vector<std::string>{"bb", "cc", "zz", "bb"}))
        << "a region code finds its storefront; one without a country or an id is refused";
}

} // namespace
} // namespace lumo::testing
