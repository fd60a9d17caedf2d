/*
 * Checks the apple_ads_popularity tool from its arguments to the requests sent, the figures stored
 * and the text returned. A call asks Apple for the terms that have no row stored for the week,
 * saves what comes back, and lists the stored figures by popularity with the unlisted terms at the
 * end. Because the store outlives a call, the count of requests depends on the calls made earlier
 * in the same test. A second fixture builds the Apple Ads client from a keyring in memory, to tell
 * a key that can't be read from one that isn't there.
 */
#include "account/VantorAccount.h"
#include "ads/AppleAdsAccess.h"
#include "ads/AppleAdsVault.h"
#include "base/NumberText.h"
#include "fakes/KeyringFailures.h"
#include "mcp/ToolCallFixture.h"
#include "platform/InMemorySecretStore.h"

namespace lumo::testing {
namespace {

using nlohmann::json;

// The week shown here is also the week of the stored rows. The row saved by hand further down must
// carry the same date, or its term would be asked again.
const std::string popularityHeading =
    "Apple Ads search popularity, week of 2024-06-02 (1\u2013100 across all genres; tier "
    "1\u20135 as in Apple Ads):";
const std::string unlistedLead = "Not in Apple's lists (each genre's top 500 terms), so no Apple figure: ";

// A missing tier or genre leaves its key out of the row instead of sending null. The answer then
// reads "tier 0" for the tier and drops the "top in" part for the genre.
json appleRow(const std::string& country, const std::string& term, int popularity, std::optional<int> tier,
              std::optional<std::string> genre) {
    json row = {{"countryOrRegion", country}, {"searchTerm", term}, {"searchPopularity1to100", popularity}};
    if (tier) row["searchPopularity1to5"] = *tier;
    if (genre) row["genre"] = *genre;
    return row;
}

class AppleAdsPopularityToolTests : public ToolCallFixture {
protected:
    // No popularity rows are loaded here, so a term counts as unlisted unless the test adds a row
    // for it.
    void SetUp() override { saveApp("app"); }

    std::vector<json> bodies() const { return apple.bodies(FakeAppleAds::popularityPath); }
};

TEST_F(AppleAdsPopularityToolTests, WithoutAppleAdsEveryCallGetsTheNotConnectedAnswer) {
    server(false);
    // The second set has an unknown app and terms without a country, each an error once Apple Ads
    // is connected. Getting the plain answer shows that neither was looked at.
    for (const json& arguments : {json::object(), json{{"app_id", "nobody"}, {"terms", {"x"}}}}) {
        const auto answer = call("apple_ads_popularity", arguments);
        EXPECT_FALSE(answer.isError);
        EXPECT_EQ(answer.text, appleAdsNotConnected);
    }
}

TEST_F(AppleAdsPopularityToolTests, GivenTermsAreAskedStoredAndListedByPopularity) {
    apple.addPopularityRow(appleRow("DE", "budget planner", 61, 4, "FINANCE"));
    apple.addPopularityRow(appleRow("DE", "haushaltsbuch", 61, std::nullopt, std::nullopt));
    apple.addPopularityRow(appleRow("DE", "sparen", 75, 5, "FINANCE"));
    // Six terms fold to five, because both spellings of "budget planner" become one once case and
    // spaces are evened out. Three have rows and are listed; ausgaben and zins have none and go to
    // the last line. The two at 61 don't follow the order given, as Haushaltsbuch was passed
    // first.
    const auto answer = call(
        "apple_ads_popularity",
        {{"app_id", "app"},
         {"country", "DE"},
         {"terms", {"Haushaltsbuch", "  budget  planner", "ausgaben", "BUDGET PLANNER", "sparen", "zins"}},
         {"refresh", true}});
    EXPECT_FALSE(answer.isError);
    EXPECT_EQ(answer.text, popularityHeading +
                               "\n"
                               "DE \u00b7 sparen \u00b7 75 \u00b7 tier 5 \u00b7 top in finance\n"
                               "DE \u00b7 budget planner \u00b7 61 \u00b7 tier 4 \u00b7 top in finance\n"
                               "DE \u00b7 haushaltsbuch \u00b7 61 \u00b7 tier 0\n" +
                               unlistedLead + "DE ausgaben, DE zins");
    // All five terms travel in a single request for the country.
    ASSERT_EQ(bodies().size(), 1u);
    EXPECT_EQ(bodies()[0]["filters"][0]["value"], (json{"DE"}));

    // A term Apple doesn't list is stored too, as a row for the week without a popularity. That
    // row is what keeps a later call from asking for it again. The store uses the lower-case
    // country, although the request and the answer use "DE".
    const auto unlisted = store.adsPopularityHistory("de", "ausgaben");
    ASSERT_EQ(unlisted.size(), 1u);
    EXPECT_EQ(unlisted[0].week, "2024-06-02");
    EXPECT_FALSE(unlisted[0].popularity);
    const auto listed = store.adsPopularityHistory("de", "budget planner");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].popularity, 61);
}

TEST_F(AppleAdsPopularityToolTests, TermsThatFoldToNothingHaveNothingToLookUp) {
    // Both terms are nothing but white space, so no term is left after folding. That is an
    // ordinary answer, not an error, and Apple isn't asked.
    const auto answer =
        call("apple_ads_popularity", {{"app_id", "app"}, {"country", "fr"}, {"terms", {" ", "\n"}}});
    EXPECT_FALSE(answer.isError);
    EXPECT_EQ(answer.text, "No tracked keywords in FR to look up.");
    EXPECT_TRUE(bodies().empty());
}

TEST_F(AppleAdsPopularityToolTests, BadArgumentsFailBeforeAppleIsAsked) {
    // 501 is one over the limit, and the terms all differ, so dropping repeats can't bring the
    // list back to 500.
    json tooMany = json::array();
    for (int index = 0; index < 501; ++index)
        tooMany.push_back("term " + NumberText::integer(index));
    // The order of the checks shows in the second case: it lacks a country as well, but the
    // unknown app is reported. An empty country is treated like a missing one.
    const std::vector<std::pair<json, std::string>> cases = {
        {json::object(), "Unexpected data: Missing app_id"},
        {{{"app_id", "nobody"}, {"terms", {"budget"}}},
         "No tracked app with that id. list_apps gives the tracked apps and their ids."},
        {{{"app_id", "app"}, {"terms", {"budget"}}}, "Unexpected data: Pass country with terms."},
        {{{"app_id", "app"}, {"country", ""}, {"terms", {"budget"}}},
         "Unexpected data: Pass country with terms."},
        {{{"app_id", "app"}, {"country", "zz"}, {"terms", {"budget"}}},
         "Unexpected data: Not an App Store country: ZZ. Pass a two-letter country code that the storefronts "
         "tool "
         "lists."},
        {{{"app_id", "app"}, {"country", "de"}, {"terms", tooMany}},
         "Unexpected data: Pass at most 500 terms at a time (501 given). Split them over several calls."},
    };
    for (const auto& [arguments, error] : cases) {
        const auto answer = call("apple_ads_popularity", arguments);
        EXPECT_TRUE(answer.isError) << error;
        EXPECT_EQ(answer.text, error);
    }
    EXPECT_TRUE(bodies().empty());
}

TEST_F(AppleAdsPopularityToolTests, TrackedKeywordsAreRefreshedForEveryCountryThenListed) {
    track("app", "de", "Haushaltsbuch");
    track("app", "de", "sparen");
    track("app", "de", "ausgaben");
    track("app", "fr", "budget");
    track("app", "fr", "\u00e9pargne");
    apple.addPopularityRow(appleRow("DE", "haushaltsbuch", 40, 3, "FINANCE"));
    apple.addPopularityRow(appleRow("DE", "sparen", 40, 2, std::nullopt));
    apple.addPopularityRow(appleRow("FR", "budget", 70, 5, "FINANCE"));
    // A term stored for the week by an earlier call is not asked again.
    store.saveAdsPopularity({{"fr", "\u00e9pargne", "2024-06-02", 55, 4, std::nullopt, std::nullopt}}, now);

    // Terms that are not an array of texts are refused, never read as none.
    EXPECT_EQ(call("apple_ads_popularity", {{"app_id", "app"}, {"country", "DE"}, {"terms", {"x", 1}}}).text,
              "Unexpected data: terms[1] must be a string, not 1.");
    EXPECT_TRUE(bodies().empty());
    // The answer covers DE alone, but the call refreshes FR as well, which is why two requests are
    // expected.
    const auto answer = call("apple_ads_popularity", {{"app_id", "app"}, {"country", "DE"}});
    EXPECT_FALSE(answer.isError);
    EXPECT_EQ(answer.text, popularityHeading +
                               "\n"
                               "DE \u00b7 haushaltsbuch \u00b7 40 \u00b7 tier 3 \u00b7 top in finance\n"
                               "DE \u00b7 sparen \u00b7 40 \u00b7 tier 2\n" +
                               unlistedLead + "DE ausgaben");
    const auto asked = bodies();
    ASSERT_EQ(asked.size(), 2u);
    // The French request holds just "budget", since the other French keyword already has a row for
    // this week.
    EXPECT_EQ(asked[1]["filters"][1]["value"], (json{"budget"}));

    // Without a country the lists are merged and sorted by popularity across countries, so FR at
    // 70 and 55 comes before DE at 40.
    EXPECT_EQ(call("apple_ads_popularity", {{"app_id", "app"}}).text,
              popularityHeading +
                  "\n"
                  "FR \u00b7 budget \u00b7 70 \u00b7 tier 5 \u00b7 top in finance\n"
                  "FR \u00b7 \u00e9pargne \u00b7 55 \u00b7 tier 4\n"
                  "DE \u00b7 haushaltsbuch \u00b7 40 \u00b7 tier 3 \u00b7 top in finance\n"
                  "DE \u00b7 sparen \u00b7 40 \u00b7 tier 2\n" +
                  unlistedLead + "DE ausgaben");
    // Still two requests: each tracked term now has a row for the week, including ausgaben, whose
    // row has no figure.
    EXPECT_EQ(bodies().size(), 2u);

    // refresh asks again for both countries although their rows are stored, taking the count from
    // 2 to 4. The mistyped "yes" below is refused and leaves it at 4.
    call("apple_ads_popularity", {{"app_id", "app"}, {"refresh", true}});
    EXPECT_EQ(bodies().size(), 4u);
    EXPECT_EQ(call("apple_ads_popularity", {{"app_id", "app"}, {"refresh", "yes"}}).text,
              "Unexpected data: refresh must be true or false, not a string.");
    EXPECT_EQ(bodies().size(), 4u);
}

TEST_F(AppleAdsPopularityToolTests, NoTrackedKeywordsHaveNothingToLookUp) {
    track("app", "de", "sparen");
    EXPECT_EQ(call("apple_ads_popularity", {{"app_id", "app"}, {"country", "fr"}}).text,
              "No tracked keywords in FR to look up.");
    // An app with no keywords at all, asked about without a country, gets the wording that names
    // none.
    saveApp("empty");
    EXPECT_EQ(call("apple_ads_popularity", {{"app_id", "empty"}}).text, "No tracked keywords to look up.");
}

// The Apple Ads client chosen from a keyring in memory, with no member signed in and no key file,
// handed to the server as its client source hands it over.
class AppleAdsUnreadableKeyTests : public ToolCallFixture {
protected:
    // Reads the keyring while choosing, so a test must set up the failure it wants in secrets
    // before calling this. Each call replaces the server with one that holds the new choice.
    void chooseClient() {
        const VantorAccount account(secrets, std::make_shared<CurlHTTPClient>(), clock,
                                    [](const std::string&) { return std::optional<std::string>(); });
        const AppleAdsVault vault(secrets, temp.file("apple-ads/config.json"));
        choice =
            AppleAdsAccess::client(account, VantorAccount::Server::production, vault,
                                   std::make_shared<CurlHTTPClient>(), clock, sleeper, apple.endpoints());
        clients.publicStore = publicStore.get();
        clients.ads = choice.client.get();
        clients.adsKeyringFailure = choice.keyringFailure;
        server_ = std::make_unique<MCPServer>(store, clients, ServerEnvironment::fixed({}), clock);
    }

    // Both Apple Ads tools answer the same, before any argument is read.
    void expectBothToolsAnswer(const std::string& text) {
        for (const char* tool : {"apple_ads_popularity", "apple_ads_ideas"}) {
            SCOPED_TRACE(tool);
            // This app isn't tracked, so a tool that read its arguments first would answer with
            // the unknown-app error instead.
            const auto answer = call(tool, json{{"app_id", "nobody"}});
            EXPECT_FALSE(answer.isError);
            EXPECT_EQ(answer.text, text);
        }
    }

    InMemorySecretStore secrets;
    // Kept as a member because the server is handed a bare pointer to the client, which has to
    // live on after chooseClient returns.
    AppleAdsAccess::Choice choice;
};

// The owner's key may sit in a keyring this process can't read (an agent's server outside the
// desktop session): the answer says so and what to do, instead of sending the owner to add it again.
TEST_F(AppleAdsUnreadableKeyTests, AKeyringThatCannotBeReadIsSaidAsItselfWithWhatToDo) {
    for (const auto& c : mendableKeyringFailures) {
        SCOPED_TRACE(c.status);
        secrets.failWith(c.status);
        chooseClient();
        // There is no client here, just as when no key was ever added. The failure passed beside
        // it is what changes the answer from "not connected" to the keyring's own problem.
        EXPECT_EQ(choice.client, nullptr);
        expectBothToolsAnswer("The Apple Ads key couldn't be read: " + c.problem);
    }
}

TEST_F(AppleAdsUnreadableKeyTests, AnOwnerWithNoKeyIsToldItIsNotConnected) {
    chooseClient();
    // An empty keyring that can be read reports no failure, so the tools fall back to the ordinary
    // answer.
    EXPECT_EQ(choice.keyringFailure, std::nullopt);
    expectBothToolsAnswer(appleAdsNotConnected);
}

} // namespace
} // namespace lumo::testing
