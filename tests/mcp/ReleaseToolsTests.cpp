/*
 * Runs the record_release, release_plan and store_visibility tools through real tool calls and
 * compares their answers and the rows they leave in the store. A test seeds the shared store with
 * an app, releases and daily report rows, prepares the loopback fakes where it needs them, and
 * then calls the tool. serverWith builds a new account and server each time, so it is called again
 * when the environment changes. Expected visibility reports are measured from the same store and
 * so depend on what is saved by then. The expectations take 2024-06-14 as tomorrow.
 */
#include "base/UTCDays.h"
#include "impact/VantorImpact.h"
#include "impact/VisibilityImpact.h"
#include "mcp/ReleaseToolsFixture.h"
#include "screenshots/ScreenshotCopy.h"
#include "screenshots/ScreenshotPlanner.h"
#include "store/VisibilityRow.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <unicode/timezone.h>

namespace lumo::testing {
namespace release_tools_tests {

using json = nlohmann::json;

// Half a day is 43,200 seconds, so noonOf("2024-05-01") lies twelve hours after that day's
// midnight UTC. record_release stores this same moment for a named day, which lets the tests
// compare liveAt exactly.
double noonOf(const std::string& day) {
    return UTCDays::parse(day).value() + 43'200;
}

ListingText listingOf(const std::string& locale, const std::string& name) {
    ListingText text;
    text.locale = locale;
    text.name = name;
    return text;
}

// The helpers share the name Budget Buddy: addApp stores it and localReport passes it on, so
// changing one alone breaks the comparisons.
class ReleaseToolsTest : public ReleaseToolsFixture {
protected:
    TrackedApp addApp(const std::string& id, std::vector<std::string> countries = {"us"},
                      std::optional<std::string> ascID = std::nullopt,
                      std::optional<std::string> bundleID = std::nullopt) {
        TrackedApp app;
        app.id = id;
        app.name = "Budget Buddy";
        app.ascID = std::move(ascID);
        app.bundleID = std::move(bundleID);
        app.countries = std::move(countries);
        store.saveApp(app);
        return app;
    }

    // Ten impressions and one first download in the US every day from first through last.
    void reportDays(const std::string& app, const std::string& first, const std::string& last) {
        std::vector<VisibilityRow> engaged, downloaded;
        // ISO days sort as text in date order, so comparing strings is enough. The last day is
        // included: 2024-06-11 to 2024-06-12 gives two rows per report.
        for (std::string d = first; d <= last; d = UTCDays::adding(d, 1).value()) {
            // The figures that aren't zero are 10 impressions, 2 page views and, in the row below,
            // 1 first download. The reports turn them into 20.0% opened (2 of 10) and 50.0%
            // downloaded (1 of 2).
            engaged.push_back({d, "US", "App Store search", 10, 0, 2, 0, 0, 0});
            downloaded.push_back({d, "US", "App Store search", 0, 0, 0, 0, 1, 0});
        }
        store.saveVisibilityFile(engaged, app, VisibilityReport::engagement, "e" + last, "p", 0);
        store.saveVisibilityFile(downloaded, app, VisibilityReport::downloads, "d" + last, "p", 0);
    }

    // The stored reports' own answer for the app's release of that version.
    std::string localReport(const std::string& app, const std::string& version,
                            const std::optional<std::string>& country = std::nullopt) {
        // Measures straight from the store, without a server or account. A release saved later can
        // change the window, so call this once the seeding is done.
        for (const Release& release : store.releases(app))
            if (release.version == version)
                return VisibilityImpact::measure(store, app, release, std::nullopt)
                    .value()
                    .report("Budget Buddy", 40, country);
        // A fatal assertion can't be used in a function that returns a value, so this records the
        // failure and the test goes on with an empty text.
        ADD_FAILURE() << "no release " << version;
        return {};
    }

    // The service measured version 2.0 of the App Store Connect app 123.
    void serviceMeasures() {
        // The id c1 ties the listed change to its detail, and version 2.0 on 2024-05-01 is the
        // release the calling test saves.
        const json change = FakeVantorService::impactChange("c1", "listing", "2.0", "2024-05-01");
        const json detail = FakeVantorService::impactDetail("c1");
        service.answerImpact("123", FakeResponse::json({{"computedAt", "now"}, {"changes", {change}}}));
        service.answerImpactChange("123", "c1", FakeResponse::json(detail));
    }

    std::vector<RecordedRequest> serviceRequests() { return service.server().requests(); }
};

// --- record_release ---

TEST_F(ReleaseToolsTest, RecordReleaseStoresTheOwnersDayAtNoonUTCOverEveryOtherSource) {
    addApp("a");
    store.saveRelease("a", "2.0", noonOf("2024-02-20"), "sales", std::string("from sales"));
    EXPECT_EQ(call("record_release", {{"app_id", "a"}, {"version", "2.0"}, {"live_date", "2024-03-01"}}),
              (ToolAnswer{"Recorded.", false}));
    EXPECT_EQ(call("record_release", {{"app_id", "a"}, {"version", "2.0"}, {"live_date", "2024-03-05"}}).text,
              "Recorded.");
    EXPECT_EQ(
        call("record_release", {{"app_id", "a"}, {"version", " 3.0 "}, {"live_date", "2024-06-14"}}).text,
        "Recorded.");
    EXPECT_EQ(call("record_release", {{"app_id", "a"}, {"version", "2.0"}, {"live_date", "2024-03-05"}}),
              (ToolAnswer{"Nothing changed: 2.0 is already recorded as live on 2024-03-05.", false}))
        << "a repeat is not recorded again";
    // A date the store reports afterwards must not displace the owner's, so this save of
    // 2024-04-01 is expected to leave 2024-03-05 in place.
    store.saveRelease("a", "2.0", noonOf("2024-04-01"), "store", std::nullopt);

    const auto releases = store.releases("a");
    // All the dates given for 2.0 end in one row, and the list runs from the newest live date to
    // the oldest, which puts 3.0 of June first.
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_EQ(releases[0].version, " 3.0 ") << "stored as given, tomorrow too (a day ahead in UTC)";
    EXPECT_EQ(releases[0].liveAt, noonOf("2024-06-14"));
    EXPECT_EQ(releases[1].version, "2.0");
    EXPECT_EQ(releases[1].liveAt, noonOf("2024-03-05")) << "the later call wins; the store's date does not";
    EXPECT_EQ(releases[1].source, "owner");
    EXPECT_EQ(releases[1].note, std::nullopt);
}

// A named day reads as that day wherever the window runs; a moment the store saw, as the local day.
TEST_F(ReleaseToolsTest, ARecordedDayReadsAsThatDayInEveryTimeZone) {
    addApp("a");
    ASSERT_EQ(call("record_release", {{"app_id", "a"}, {"version", "2.0"}, {"live_date", "2024-02-29"}}).text,
              "Recorded.");
    const Release recorded = store.releases("a").at(0);
    // Noon UTC is already midnight of March 1 at UTC+12, so a label made from local time would be
    // wrong in the first three zones. A day from the sales reports is a named day too and must
    // stay February 29.
    const Release sales{0, "a", "1.9", noonOf("2024-02-29"), "sales", std::nullopt};
    // Twenty hours after midnight UTC, this one is a moment: in Auckland (UTC+13 in February) it
    // is 09:00 on March 1, in Los Angeles (UTC-8) noon on February 29.
    const Release seen{0,       "a",         "1.8", UTCDays::parse("2024-02-29").value() + 20 * 3600,
                       "store", std::nullopt};
    // The default zone belongs to the whole process. createDefault returns a copy the caller owns,
    // kept so that the end of the test can put it back; otherwise later tests would run in the
    // last zone of the list.
    const std::unique_ptr<icu::TimeZone> saved(icu::TimeZone::createDefault());
    // The Etc names carry the opposite sign: Etc/GMT-12 is twelve hours ahead of UTC, Etc/GMT+12
    // twelve hours behind. The zones reach from UTC-12 to UTC+14.
    const struct {
        const char* zone;
        const char* seenDay;
    } zones[] = {{"Pacific/Auckland", "Mar 1"},
                 {"Pacific/Kiritimati", "Mar 1"},
                 {"Etc/GMT-12", "Mar 1"},
                 {"America/Los_Angeles", "Feb 29"},
                 {"Pacific/Pago_Pago", "Feb 29"},
                 {"Etc/GMT+12", "Feb 29"},
                 {"UTC", "Feb 29"}};
    for (const auto& [zone, seenDay] : zones) {
        // adoptDefault takes ownership of the new zone, so nothing is deleted here. A failed
        // EXPECT doesn't leave the loop, so the restore after it still runs.
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(zone));
        EXPECT_EQ(recorded.liveDay(), "Feb 29") << zone;
        EXPECT_EQ(recorded.liveLabel(), "Feb 29") << zone;
        EXPECT_EQ(sales.liveDescription(), "about Feb 29, from sales reports") << zone;
        EXPECT_EQ(seen.liveDay(), seenDay) << zone;
    }
    // setDefault copies its argument, unlike adoptDefault, so saved still owns and frees its zone.
    icu::TimeZone::setDefault(*saved);
}

TEST_F(ReleaseToolsTest, RecordReleaseRefusalsWriteNothing) {
    addApp("a");
    // The dates sit on the edge of the rule: 2024-06-14 is accepted in an earlier test, 2024-06-15
    // is refused as future. A version made of blanks is refused, while blanks around a real
    // version are kept, and the number 2 isn't turned into text.
    const std::vector<std::pair<json, std::string>> cases = {
        {{{"app_id", "a"}, {"version", "   "}, {"live_date", "2024-03-01"}},
         "Unexpected data: version is empty. Pass the release's version, such as 2.1."},
        {{{"app_id", "a"}, {"version", "1"}, {"live_date", "01/03/2024"}},
         "Unexpected data: live_date must be YYYY-MM-DD"},
        {{{"app_id", "a"}, {"version", "1"}, {"live_date", "2024-06-15"}},
         "Unexpected data: live_date 2024-06-15 lies in the future. Give the day the version went live."},
        {{{"app_id", "a"}, {"version", "1"}, {"live_date", "9999-12-31"}},
         "Unexpected data: live_date 9999-12-31 lies in the future. Give the day the version went live."},
        {{{"app_id", "nope"}, {"version", "1"}, {"live_date", "2024-03-01"}}, unknownApp("nope")},
        {{{"app_id", "a"}, {"version", 2}, {"live_date", "2024-03-01"}},
         "Unexpected data: version must be a string, not 2."},
        // The day, then the app id, then the version; an unknown app only after all three read.
        {{{"app_id", "nope"}, {"version", "   "}, {"live_date", "2024-03-01"}},
         "Unexpected data: version is empty. Pass the release's version, such as 2.1."},
        {{{"version", "1"}, {"live_date", "2024-13-01"}}, "Unexpected data: live_date must be YYYY-MM-DD"},
        {{{"version", "1"}, {"live_date", "2024-03-01"}}, "Unexpected data: Missing app_id"},
    };
    for (const auto& [arguments, text] : cases)
        EXPECT_EQ(call("record_release", arguments), (ToolAnswer{text, true})) << arguments;

    const auto tooLong = call(
        "record_release", {{"app_id", "a"}, {"version", std::string(101, '1')}, {"live_date", "2024-03-01"}});
    EXPECT_TRUE(tooLong.isError) << tooLong.text;
    // One look after all the calls is enough, since a row written by any of them would still be
    // there.
    EXPECT_TRUE(store.releases("a").empty());
    EXPECT_TRUE(store.releases("nope").empty());
}

// --- release_plan ---

TEST_F(ReleaseToolsTest, ReleasePlanGivesEachTargetLocaleItsListingAndWordsState) {
    // Five countries lead to four target locales: gb shares en-US with us, while de, fr and jp
    // give de-DE, fr-FR and ja.
    addApp("a", {"us", "gb", "de", "fr", "jp"});
    const auto english = listingOf("en-US", "Budget Buddy");
    const auto french = listingOf("fr-FR", "Budget Copain");
    store.setAppSetting("a", "listingSnapshot", json::array({english.toJSON(), french.toJSON()}).dump(), now);
    const auto german = listingOf("de-DE", "Budget Freund");
    // The approved German text is followed by a newer, undecided proposal, and de-DE comes out as
    // draft. It isn't live, because the snapshot above holds English and French only.
    store.decideProposal(store.addProposal("a", german, "", {}, "writer-1").id, "approved");
    clock.advance(60);
    store.addProposal("a", german, "", {}, "writer-2");
    // A replaced proposal doesn't turn French into a draft; its listing in the snapshot keeps it
    // live.
    store.decideProposal(store.addProposal("a", french, "", {}, "writer-1").id, "replaced");
    // de-CH is no target locale of these countries, so its proposal must not add a row to the
    // plan.
    const auto swiss = listingOf("de-CH", "Budget Freund");
    store.addProposal("a", swiss, "", {}, "writer-1");
    ScreenshotCopy::Item item;
    item.headline = "Plan every coin";
    ScreenshotCopy::LocaleSet set;
    set.locale = "en-US";
    set.items = {item};
    set.author = "writer-1";
    set.createdAt = now;
    ScreenshotCopy words;
    words.sets["en-US"] = set;
    ScreenshotCopy::save(words, "a", store, now);
    store.setAppSetting("a", "stringCatalog", "/projects/Budget/Budget.xcodeproj", now);

    const auto answer = call("release_plan", {{"app_id", "a"}});
    ASSERT_FALSE(answer.isError) << answer.text;
    // JSON arrays compare by position, so the order of the locales counts, with the primary first.
    // The folder is asked of ScreenshotPlanner, so the test doesn't repeat its path rule.
    const json expected = {{"app", "a"},
                           {"countries", {"us", "gb", "de", "fr", "jp"}},
                           {"primary", "en-US"},
                           {"project", "/projects/Budget/Budget.xcodeproj"},
                           {"screenshots", ScreenshotPlanner::resolveFolder(
                                               "a", std::nullopt, "/projects/Budget/Budget.xcodeproj")},
                           {"locales",
                            {{{"locale", "en-US"}, {"listing", "live"}, {"words", "unreviewed"}},
                             {{"locale", "de-DE"}, {"listing", "draft"}, {"words", "missing"}},
                             {{"locale", "fr-FR"}, {"listing", "live"}, {"words", "missing"}},
                             {{"locale", "ja"}, {"listing", "missing"}, {"words", "missing"}}}}};
    EXPECT_EQ(json::parse(answer.text), expected) << answer.text;
}

TEST_F(ReleaseToolsTest, ReleasePlanOfABareAppAndItsRefusals) {
    addApp("a", {});
    const auto plan = json::parse(call("release_plan", {{"app_id", "a"}}).text);
    EXPECT_EQ(plan["locales"], json::parse(R"([{"listing":"missing","locale":"en-US","words":"missing"}])"));
    // Without a project the key is left out, not set to null, and the folder is resolved from the
    // app id alone.
    EXPECT_FALSE(plan.contains("project"));
    EXPECT_EQ(plan["screenshots"], ScreenshotPlanner::resolveFolder("a", std::nullopt, std::nullopt));
    EXPECT_EQ(call("release_plan", {{"app_id", "b"}}), (ToolAnswer{unknownApp("b"), true}));
    EXPECT_EQ(call("release_plan", {{"app_id", " "}}),
              (ToolAnswer{"Unexpected data: app_id is empty. Pass a tracked app's id; list_apps gives them.",
                          true}));
}

// --- store_visibility ---

TEST_F(ReleaseToolsTest, StoreVisibilityWithoutAReleaseAsksNobody) {
    addApp("a", {"us"}, "123");
    // Sync switched on, App Store Connect connected and a refresh requested would each be a reason
    // to send a request, so the empty logs below show that the missing release ends the call
    // first.
    store.setSetting("vantorSyncEnabled", "1");
    serverWith(true);
    EXPECT_EQ(call("store_visibility", {{"app_id", "a"}, {"refresh", true}}),
              (ToolAnswer{"No release recorded yet, so there's nothing to compare.", false}));
    EXPECT_TRUE(serviceRequests().empty());
    EXPECT_TRUE(api.requests().empty());
    EXPECT_EQ(call("store_visibility", {{"app_id", "b"}}), (ToolAnswer{unknownApp("b"), true}));
    // Arguments are judged before the missing release is noticed, so a wrong kind or an unknown
    // country is refused even for an app with nothing to compare.
    EXPECT_EQ(call("store_visibility", {{"app_id", "a"}, {"refresh", "yes"}}).text,
              "Unexpected data: refresh must be true or false, not a string.");
    EXPECT_EQ(call("store_visibility", {{"app_id", "a"}, {"country", "zz"}}),
              (ToolAnswer{"Unexpected data: Unknown country \"zz\". Use a two-letter App Store country code that storefronts lists, such as us.", true}))
        << "a country no storefront has is refused, never answered with every country";
}

TEST_F(ReleaseToolsTest, StoreVisibilityJudgesTheLatestReleaseFromTheStoredReports) {
    addApp("a");
    // The releases are saved out of date order, so the latest has to be found by its live date.
    // That is 3.0 on 2024-06-20, eight days after the last report day, hence no comparison.
    store.saveRelease("a", "2.0", noonOf("2024-05-01"), "owner", std::nullopt);
    store.saveRelease("a", "1.0", noonOf("2024-03-01"), "owner", std::nullopt);
    store.saveRelease("a", "3.0", noonOf("2024-06-20"), "owner", std::nullopt);
    reportDays("a", "2024-02-01", "2024-06-12");
    serverWith(false);
    EXPECT_EQ(call("store_visibility", {{"app_id", "a"}}),
              (ToolAnswer{"Apple's reports don't reach the day 3.0 went live yet.", false}));

    // Moving 3.0 to April 20 makes 2.0 the latest and also bounds its window: the days between the
    // two go-live days are April 21 to 30, so the after side takes ten days as well, May 2 to 11.
    store.saveRelease("a", "3.0", noonOf("2024-04-20"), "owner", std::nullopt);
    const auto answer = call("store_visibility", {{"app_id", "a"}, {"country", "us"}});
    // The figures of ten impressions, two page views and one first download a day, written out.
    EXPECT_EQ(answer.text,
              "First downloads held steady. First downloads went from 10 to 10 over 10 days on each side.\n"
              "Since 2.0 went live on May 1, about as many people see Budget Buddy in the App Store as before "
              "(10 \u2192 10 a day).\n"
              "Window: 10 full days each side (go-live day left out). Before 2024-04-21\u20262024-04-30, after "
              "2024-05-02\u20262024-05-11. Discovery reports run through 2024-06-12.\n"
              "Per day, before \u2192 after:\n"
              "  Impressions (seen in the App Store): 10 \u2192 10 (+0%); from search 10 \u2192 10\n"
              "  Page views: 2.0 \u2192 2.0 (+0%)\n"
              "  First downloads: 1.0 \u2192 1.0 (+0%)\n"
              "  Opened the page (page views \u00f7 impressions): 20.0% \u2192 20.0%\n"
              "  Downloaded (downloads \u00f7 page views): 50.0% \u2192 50.0%\n"
              "Countries (impressions and page views per day, first downloads over the comparison window; * = new "
              "language):\n"
              "  US seen 10\u219210 \u00b7 views 2.0\u21922.0 \u00b7 first downloads 10\u219210 over 10 days\n"
              "Apple leaves out countries and days with very few visitors (privacy), so small countries may be "
              "missing.");
    // The helper gives the same text as the one written out above, which is what allows other
    // tests to use localReport as the expected answer.
    EXPECT_EQ(answer, (ToolAnswer{localReport("a", "2.0", "us"), false}));
    EXPECT_EQ(call("store_visibility", {{"app_id", "a"}, {"country", "US"}}), answer);
    EXPECT_EQ(call("store_visibility", {{"app_id", "a"}}).text, localReport("a", "2.0"));
    EXPECT_TRUE(serviceRequests().empty()) << "sync is off";
}

TEST_F(ReleaseToolsTest, StoreVisibilityTakesTheServicesAnalysisWhenSyncIsOn) {
    addApp("a", {"us"}, "123");
    store.saveRelease("a", "2.0", noonOf("2024-05-01"), "owner", std::nullopt);
    reportDays("a", "2024-03-01", "2024-06-12");
    store.setSetting("vantorSyncEnabled", "1");
    serviceMeasures();
    serverWith(true);
    const auto answer = call("store_visibility", {{"app_id", "a"}, {"refresh", true}});
    EXPECT_TRUE(api.requests().empty()) << "App Store Connect is not asked";
    ASSERT_FALSE(serviceRequests().empty());
    EXPECT_EQ(serviceRequests()[0].header("Authorization"), "Bearer member-token");
    // Builds the expected report from the same analysis. This load may send requests of its own,
    // so the checks on the request logs come first.
    const auto measured = VantorImpact::load(store, account->client(VantorAccount::Server::production), "a",
                                             "123", store.releases("a").front(), clock);
    ASSERT_TRUE(measured.value());
    EXPECT_EQ(answer, (ToolAnswer{measured.value()->report("Budget Buddy", 40, std::nullopt), false}));
    // The service's figures, not the stored reports' (ten impressions a day before, twenty after).
    for (const char* line :
         {"Since 2.0 went live on May 1, people seeing Budget Buddy in the App Store went up 2\u00d7 (10 \u2192 20 a day).",
          "Window: 7 full days each side (go-live day left out). Before 2024-04-24\u20262024-04-30, after "
          "2024-05-02\u20262024-05-08. Discovery reports run through 2024-05-08.",
          "  US seen 10\u219220 \u00b7 views 1.0\u21922.0 \u00b7 first downloads 7\u21927 over 7 days"})
        EXPECT_NE(answer.text.find(line), std::string::npos) << line << "\n" << answer.text;
    EXPECT_NE(answer.text, localReport("a", "2.0"));
}

TEST_F(ReleaseToolsTest, StoreVisibilityNotesWhyTheLocalReportStands) {
    addApp("a", {"us"}, "123", "com.example.budget");
    store.saveRelease("a", "2.0", noonOf("2024-05-01"), "owner", std::nullopt);
    reportDays("a", "2024-03-01", "2024-06-12");
    const auto local = localReport("a", "2.0");

    // The service has nothing for the release: the local report, no note.
    store.setSetting("vantorSyncEnabled", "1");
    serverWith(false);
    EXPECT_EQ(call("store_visibility", {{"app_id", "a"}}).text, local);

    // Nobody signed in, and no App Store Connect: the service's note stands.
    vantorEnvironment.clear();
    // The account reads the environment map through a callback, so after the clear it finds
    // neither an address nor a token there.
    serverWith(false);
    EXPECT_EQ(call("store_visibility", {{"app_id", "a"}}).text, "Vantor visibility is unavailable. " + local);

    // With App Store Connect the refresh's outcome replaces it, and the SKU is kept once found.
    api.list("/v1/apps",
             {FakeAppStoreConnect::resource(
                 "apps", "123",
                 {{"name", "Budget Buddy"}, {"bundleId", "com.example.budget"}, {"sku", "BUDGET1"}})},
             200);
    // An empty list means that Apple answers but no report request exists, which gives the "isn't
    // preparing" note. The 500 answers further down lead to a different one.
    api.analyticsRequests("123", {});
    serverWith(true);
    EXPECT_EQ(
        call("store_visibility", {{"app_id", "a"}}).text,
        "Apple isn't preparing App Analytics reports for this app yet. The owner can start them from the "
        "app's Overview in Lumo (Ask Apple to start reports), or by connecting Vantor. " +
            local);
    EXPECT_EQ(store.appSetting("a", "sku"), "BUDGET1");

    api.on("GET", "/v1/apps", FakeResponse::empty(500));
    api.on("GET", "/v1/apps/123/analyticsReportRequests", FakeResponse::empty(500));
    EXPECT_EQ(call("store_visibility", {{"app_id", "a"}}).text,
              "Couldn\u2019t refresh Apple\u2019s reports. " + local);
    size_t appLookups = 0;
    // Adds one for each matching path over the whole log, so the lookup that found BUDGET1 is the
    // single one expected.
    for (const RecordedRequest& request : api.requests())
        appLookups += request.path == "/v1/apps";
    EXPECT_EQ(appLookups, 1u) << "the stored SKU is not looked up again";
}

TEST_F(ReleaseToolsTest, StoreVisibilityTellsTheAgentWhatTheRefreshLeftOut) {
    addApp("a", {"us"}, "123", "com.example.budget");
    store.setAppSetting("a", "sku", "BUDGET1", 0);
    store.saveRelease("a", "2.0", noonOf("2024-05-01"), "owner", std::nullopt);
    reportDays("a", "2024-03-01", "2024-06-12");
    const auto local = localReport("a", "2.0");
    // The fake serves the reports link by link: request r leads to report e, that to instance i1
    // of June 12, and that to segment s1 with the file. The ids have to agree for the refresh to
    // reach the file.
    api.analyticsRequests("123", {FakeAppStoreConnect::analyticsRequest("r", "ONGOING", false)});
    api.analyticsReports(
        "r", {FakeAppStoreConnect::resource("analyticsReports", "e",
                                            {{"name", "App Store Discovery and Engagement Standard"}})});
    api.analyticsInstances("e", {FakeAppStoreConnect::resource("analyticsReportInstances", "i1",
                                                               {{"processingDate", "2024-06-12"}})});
    // The download succeeds with status 200 but holds an HTML page, so the content has to be
    // judged, not the status.
    api.analyticsSegments("i1", {api.segmentFile("s1", "/files/1", {200, {}, "<html>maintenance</html>"})});
    serverWith(true);
    const std::string answer = call("store_visibility", {{"app_id", "a"}, {"refresh", true}}).text;
    // The start names the report and its day, and the end is the unchanged local report. The
    // reason between them isn't compared.
    EXPECT_TRUE(
        answer.starts_with("Apple's App Store Discovery and Engagement Standard file of 2024-06-12 was "
                           "left out: "))
        << answer;
    EXPECT_TRUE(answer.ends_with(" " + local)) << answer;
}

} // namespace release_tools_tests
} // namespace lumo::testing
