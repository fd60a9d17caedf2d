/*
 * Runs the app model against fake servers to check how it connects to App Store Connect and what
 * it makes of daily sales reports. The connection tests change the environment or the stored
 * settings, start a connection and read back the client, its token source and the problem text.
 * The sales tests put some days in the store, let the model fetch the missing ones from the fake
 * API and then look at progress, downloads, releases and release impact. Work started on the model
 * is followed by settle() before its results are asserted, and days are counted back from the
 * fixture's own clock.
 */
#include "ModelFixture.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/ImpactModel.h"
#include "app/model/PortfolioModel.h"
#include "asc/ASCCredentials.h"
#include "asc/AppStoreConnect.h"
#include "asc/AppleAccess.h"
#include "base/CurlHTTPClient.h"
#include "base/UTCDays.h"
#include "fakes/FakeAppStoreConnect.h"
#include "fakes/FakeHTTPServer.h"
#include "fakes/GzipFixture.h"
#include "fakes/ScopedEnvironment.h"
#include "fakes/TestKeys.h"

#include <fstream>

namespace lumo::testing {
namespace {

constexpr const char* appleTokenPath = "/v1/member/lumo/apple-token";

class ConnectModel : public ModelFixture {
protected:
    // The web service hands out App Store Connect tokens, with or without a vendor number.
    void serveTokens(std::optional<std::string> vendor) {
        nlohmann::json answer = {{"token", "asc-token"}, {"expiresAt", "2030-01-01T00:00:00Z"}};
        if (vendor) answer["vendorId"] = *vendor;
        service.on("POST", appleTokenPath, FakeResponse::json(answer));
        // The address and the token together make up a signed-in member. A test that wants the
        // signed-out state erases the token after this call.
        environment["LUMO_VANTOR_URL"] = service.baseURL();
        environment["LUMO_VANTOR_TOKEN"] = "member-token";
    }
    void connect() {
        model().connections().connectAppStoreConnect();
        settle();
    }

    FakeHTTPServer service;
};

// Neither a member token nor a key file is set up here, so there is no client and no source, and
// the reason is put as a request to sign in.
TEST_F(ConnectModel, WithoutSessionOrKeyAsksToSignIn) {
    connect();
    EXPECT_FALSE(model().connections().asc());
    EXPECT_FALSE(model().connections().ascSource());
    EXPECT_EQ(model().connections().appleProblem(), "Sign in with Vantor.");
}

TEST_F(ConnectModel, ALocalKeyIsNeitherProbedNorAVendorSource) {
    const TestKey key = TestKey::generate();
    // The temporary stream is closed at the end of the statement, so the key and then the
    // configuration that points to it are on disk before connect() runs.
    std::ofstream(folder.file("key.p8")) << key.pkcs8PEM;
    std::ofstream(folder.file("asc.json"))
        << R"({"issuerID":"issuer-1","keyID":"KEY1","keyPath":")" << folder.file("key.p8") << R"("})";
    const ScopedEnvironment config("LUMO_ASC_CONFIG", folder.file("asc.json"));
    // A working member session is offered as well, which makes this a test of precedence: the
    // local key is used, the service receives no request, and its vendor number 8123 does not
    // reach the settings.
    serveTokens("8123");
    connect();
    ASSERT_TRUE(model().connections().asc());
    EXPECT_EQ(model().connections().ascSource(), ASCTokenSource::Kind::localKey("KEY1"));
    EXPECT_FALSE(model().connections().appleProblem());
    EXPECT_TRUE(service.requests().empty());
    EXPECT_FALSE(server->setting("vendorNumber"));
}

TEST_F(ConnectModel, ASignInConnectsTheClientsAgain) {
    serveTokens("8123");
    environment.erase("LUMO_VANTOR_TOKEN"); // signed out
    connect();
    ASSERT_EQ(model().connections().appleProblem(), "Sign in with Vantor.");
    // Stands for an analysis loaded for an earlier member, so that the check after the new sign-in
    // has something to see cleared.
    stage().setVantorVisibility({{"a", {VisibilityImpact{}, 1.0}}});

    environment["LUMO_VANTOR_TOKEN"] = "member-token";
    // The token is put in place first, because this call is what makes the model connect again;
    // connect() is not repeated here.
    model().sessionChanged();
    settle();
    EXPECT_TRUE(model().connections().asc());
    EXPECT_FALSE(model().connections().appleProblem());
    EXPECT_TRUE(model().impact().vantorVisibility().empty()); // the last member's analysis goes
}

TEST_F(ConnectModel, AdoptsTheServicesVendorNumberOnlyWhenNoneIsStored) {
    serveTokens("8123");
    // An empty stored value counts as no vendor number, so the 8123 sent by the service is adopted
    // and written to the settings.
    server->setSetting("vendorNumber", "");
    connect();
    EXPECT_EQ(model().connections().ascSource(), ASCTokenSource::Kind::vantor());
    EXPECT_FALSE(model().connections().appleProblem());
    EXPECT_EQ(model().connections().vendorNumber(), "8123");
    EXPECT_EQ(server->setting("vendorNumber"), "8123");

    // From here on a number is stored, so the 9999 offered by the service must not replace it.
    server->setSetting("vendorNumber", "777");
    serveTokens("9999");
    connect();
    EXPECT_EQ(server->setting("vendorNumber"), "777");
    EXPECT_EQ(model().connections().vendorNumber(), "8123"); // untouched: the sales reading refreshes it
}

TEST_F(ConnectModel, AFailingServiceShowsWhyAndKeepsTheVendorNumber) {
    server->setSetting("vendorNumber", "777");
    environment["LUMO_VANTOR_URL"] = service.baseURL();
    environment["LUMO_VANTOR_TOKEN"] = "member-token";
    service.on("POST", appleTokenPath,
               FakeResponse::json({{"error", "Your workspace has no App Store Connect key yet."}}, 404));
    connect();
    // A client is present although the token request failed with 404. Having a client therefore
    // does not mean the connection works; appleProblem() has to be looked at as well.
    ASSERT_TRUE(model().connections().asc());
    ASSERT_TRUE(model().connections().appleProblem());
    // The service writes "Your workspace" and the model shows the sentence with the service's name
    // put in. The check looks for the sentence inside the problem text, so other words may
    // surround it.
    EXPECT_NE(model().connections().appleProblem()->find("Your Vantor workspace has no App Store Connect key yet."),
              std::string::npos);
    EXPECT_EQ(server->setting("vendorNumber"), "777");
}

TEST_F(ConnectModel, SavingTrimsBlanksAndReadsTheSettingBack) {
    model().saveVendorNumber("\u00a0\t8123 \u202f"); // no-break spaces come with numbers copied from a page
    settle();
    EXPECT_EQ(server->setting("vendorNumber"), "8123");
    EXPECT_EQ(model().connections().vendorNumber(), "8123");
    // Blanks, tabs and no-break spaces are trimmed, but a line break is not: the stored value
    // keeps its "\n".
    model().saveVendorNumber("8123\n");
    settle();
    EXPECT_EQ(server->setting("vendorNumber"), "8123\n");
    // Input that is blank throughout trims to nothing, and the setting is then removed instead of
    // being stored as an empty string.
    model().saveVendorNumber("   ");
    settle();
    EXPECT_FALSE(server->setting("vendorNumber"));
    EXPECT_FALSE(model().connections().vendorNumber());
}

// --- Daily sales, downloads and release impact ---

const std::string reportHeader = "Provider\tSKU\tDeveloper\tUnits\tDeveloper Proceeds\tBegin Date\tCountry Code\t"
                                 "Currency of Proceeds\tApple Identifier\tProduct Type Identifier\t"
                                 "Parent Identifier\tVersion";

// With the defaults this is a first-time download of Apple identifier 111 at version 2.0. The
// values are positional, in the field order of SalesRow. The SKU is alpha-sku whatever Apple
// identifier is passed, which matters where an app is matched to its sales.
SalesRow salesRow(const std::string& day, int64_t units, const std::string& type = "1",
                  const std::string& appleID = "111", const std::string& version = "2.0") {
    return {day, "US", "alpha-sku", std::nullopt, appleID, type, units, 0, "USD", version};
}

// Gives the model a stored vendor number and a client that signs with a generated key and talks to
// the fake API. Tests then decide which days are already stored and which the API can deliver.
class SalesModel : public ModelFixture {
protected:
    SalesModel() {
        server->setSetting("vendorNumber", vendor);
        // The client signs with the private half of the key, and the fake API below is given the
        // public half with the same key and issuer names, so the tokens can be checked there.
        stage().setAsc(AppleAccess::localClient(ASCCredentials::make("issuer-1", "KEY1", key.pkcs8PEM),
                                                std::make_shared<CurlHTTPClient>(), schedule, api.baseURL()));
    }
    ~SalesModel() override {
        // Members of this class are destroyed before those of the base. The model has to be closed
        // first, since it may still use the fake API, and the handler set by watchStatus() writes
        // to statuses.
        closeModel();
        // A token the fake API objected to fails the test here, even when the test's own
        // expectations were met.
        for (const std::string& problem : api.tokenProblems()) ADD_FAILURE() << problem;
    }
    // Whole days of 86,400 seconds are taken off the fixture's clock and formatted in UTC, so no
    // clock change can shift the result: day(0) is today and day(1) yesterday.
    std::string day(int daysAgo) const { return UTCDays::format(schedule.now() - daysAgo * 86'400.0); }
    FakeResponse report(const std::string& reportDay, int units) const {
        // Turns the ISO day into the month-first form used in the report: "2026-03-10" becomes
        // "03/10/2026".
        const std::string us = reportDay.substr(5, 2) + "/" + reportDay.substr(8, 2) + "/" + reportDay.substr(0, 4);
        // The row must have the same twelve columns as reportHeader. The two tabs in a row leave
        // Parent Identifier empty; with one fewer, 2.0 would fall into that column instead of
        // Version.
        return {200, {}, gzipped(reportHeader + "\nAPPLE\talpha-sku\tDev\t" + std::to_string(units) + "\t0\t" + us +
                                 "\tUS\tUSD\t111\t1\t\t2.0\n")};
    }
    // Counts by path, so requests for anything other than sales reports are left out. The count
    // runs over the whole test, which makes later expectations totals and not figures for one run.
    size_t reportRequests() const {
        size_t count = 0;
        for (const RecordedRequest& request : api.requests())
            if (request.target.starts_with("/v1/salesReports")) ++count;
        return count;
    }
    // Every value `salesStatus` takes from now on.
    std::vector<std::optional<std::string>>& watchStatus() {
        // Call this before the reading starts, or the first values are missed. Clearing the status
        // is recorded too, as an entry without a value.
        QObject::connect(&model(), &AppModel::changed, [this](AppModel::Field field) {
            if (field == AppModel::Field::salesStatus) statuses.push_back(model().impact().salesStatus());
        });
        return statuses;
    }

    const std::string vendor = "85000000";
    TestKey key = TestKey::generate();
    // Declared after key because members are initialised in the order of declaration and this one
    // reads key.publicPEM.
    FakeAppStoreConnect api{{key.publicPEM, "KEY1", "issuer-1"}};
    std::vector<std::optional<std::string>> statuses;
};

TEST_F(SalesModel, ReadsTheMissingDaysWithProgressAndRecordsReleasesFromThem) {
    addApp("111", "Alpha"); // the report's Apple identifier
    model().reloadApps();
    settle();
    server->saveSalesDay(vendor, day(100), {salesRow(day(100), 3, "1", "111", "1.0")});
    // Days 5 to 90 are in the store, which leaves days 1 to 4 to be asked for, hence the "of 4" in
    // the progress text.
    for (int d = 5; d <= 90; ++d) server->saveSalesDay(vendor, day(d), {salesRow(day(d), 4, "1", "111", "1.0")});
    api.salesReport(vendor, day(2), report(day(2), 7)); // version 2.0 first sold two days ago
    watchStatus();
    model().impact().readSalesReports();
    settle();

    // Yesterday, then days 2 to 4; days without a report count as read once over three days old.
    EXPECT_EQ(reportRequests(), 4u);
    // Four progress texts, one for each day asked for, and then the cleared status.
    ASSERT_EQ(statuses.size(), 5u);
    EXPECT_EQ(statuses.front(), "Reading sales reports\u2026 1 of 4");
    EXPECT_EQ(statuses[3], "Reading sales reports\u2026 4 of 4");
    EXPECT_FALSE(model().impact().salesStatus());
    const std::set<std::string> fetched = server->fetchedSalesDays(vendor);
    EXPECT_TRUE(fetched.contains(day(2)));
    // The API has no report for days 3 and 4, yet they are marked as fetched and will not be asked
    // for again. Yesterday has none either but stays open, since its report may still come.
    EXPECT_TRUE(fetched.contains(day(3)));
    EXPECT_TRUE(fetched.contains(day(4)));
    EXPECT_FALSE(fetched.contains(day(1)));
    const std::vector<Release> releases = server->releases("111");
    ASSERT_FALSE(releases.empty());
    EXPECT_EQ(releases.front().version, "2.0");
    EXPECT_EQ(releases.front().source, "sales");

    // The next run asks only for the day still missing.
    model().impact().readSalesReports();
    settle();
    // Four requests from the first run and one more for yesterday.
    EXPECT_EQ(reportRequests(), 5u);
}

TEST_F(SalesModel, ReleasesFoundInStoredSalesReloadTheAppListOnlyWhenNew) {
    addApp("111", "Alpha");
    model().reloadApps();
    settle();
    // Counts announcements of changed app statistics, which is how the reload of the app list
    // shows itself here.
    int reloads = 0;
    QObject::connect(&model(), &AppModel::changed, [&reloads](AppModel::Field field) {
        if (field == AppModel::Field::appStats) ++reloads;
    });
    for (int d = 5; d <= 40; ++d) server->saveSalesDay(vendor, day(d), {salesRow(day(d), 4, "1", "111", "1.0")});
    for (int d = 1; d <= 4; ++d) server->saveSalesDay(vendor, day(d), {salesRow(day(d), 6, "1", "111", "2.0")});
    model().impact().recordReleasesFromSales(vendor);
    settle();
    const std::vector<Release> releases = server->releases("111");
    // Version 1.0 sells from the oldest stored day on and gets no release; 2.0, which first
    // appears on day 4, is the one recorded.
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases.front().version, "2.0");
    EXPECT_GT(reloads, 0);

    reloads = 0;
    model().impact().recordReleasesFromSales(vendor); // nothing new: the list stays as it is
    settle();
    EXPECT_EQ(reloads, 0);
}

TEST_F(SalesModel, AFailedDayStopsTheReadingWithTheReasonAndKeepsWhatWasStored) {
    addApp("111", "Alpha");
    model().reloadApps();
    settle();
    for (int d = 5; d <= 90; ++d) server->saveSalesDay(vendor, day(d), {salesRow(day(d), 4, "1", "111", "1.0")});
    // The newest day is read first. Yesterday succeeds and is stored, then day 2 answers with 500,
    // and days 3 and 4 are not requested, which makes two requests.
    api.salesReport(vendor, day(1), report(day(1), 7));
    api.salesReport(vendor, day(2), FakeAppStoreConnect::errors(500, {{{"detail", "Try later."}}}));
    model().impact().readSalesReports();
    settle();
    ASSERT_TRUE(model().impact().salesStatus());
    EXPECT_TRUE(model().impact().salesStatus()->starts_with("Couldn't read sales reports: ")) << *model().impact().salesStatus();
    EXPECT_EQ(reportRequests(), 2u);
    EXPECT_TRUE(server->fetchedSalesDays(vendor).contains(day(1)));
    // Yesterday's stored report already sells version 2.0, but after a failed reading no release
    // is recorded from it. The next complete run does that.
    EXPECT_TRUE(server->releases("111").empty());

    // A failure sentence does not block the next run; a reading in progress would.
    api.salesReport(vendor, day(2), report(day(2), 1));
    model().impact().readSalesReports();
    settle();
    EXPECT_FALSE(model().impact().salesStatus());
    EXPECT_FALSE(server->releases("111").empty());
    // Sets a progress text by hand to act as a reading under way. The call that follows must then
    // do nothing.
    stage().setSalesStatus("Reading sales reports\u2026 1 of 3");
    model().impact().readSalesReports();
    settle();
    // Two requests from the failed run and three from the second, for days 2, 3 and 4. The blocked
    // third run adds none.
    EXPECT_EQ(reportRequests(), 5u);
}

TEST_F(SalesModel, AnUnreadableDayIsShownWhileTheOlderDaysAreStillRead) {
    addApp("111", "Alpha");
    model().reloadApps();
    settle();
    for (int d = 6; d <= 90; ++d)
        server->saveSalesDay(vendor, day(d), {salesRow(day(d), 4, "1", "111", "1.0")});
    // The answer is a success and unpacks properly, but its content is no report. Unlike the 500
    // in the test above, this skips the one day and lets the reading go on.
    api.salesReport(vendor, day(2), {200, {}, gzipped("<html>maintenance</html>")});
    api.salesReport(vendor, day(4), report(day(4), 7));
    model().impact().readSalesReports();
    settle();

    // The status is cleared as after a normal run, and the unreadable day is reported through the
    // model's message instead.
    EXPECT_FALSE(model().impact().salesStatus());
    ASSERT_TRUE(model().message());
    EXPECT_EQ(*model().message(),
              "The sales report of " + day(2) +
                  " has no header row naming its columns, so it was not stored. Try again later.");
    const std::set<std::string> fetched = server->fetchedSalesDays(vendor);
    EXPECT_FALSE(fetched.contains(day(2)));
    EXPECT_TRUE(fetched.contains(day(4)) && fetched.contains(day(5))) << "days older than the unreadable one";
}

TEST_F(SalesModel, DownloadsCountFirstTimeDownloadsOfThirtyOneUTCDays) {
    // The window runs from day 0 to day 30, both included. App 111 gets 2 + 3 = 5 and app 222 gets
    // 4 from type 1F. The 5 units of type 7, the 9 of type IA1 and the 100 on day 31 are left out.
    server->saveSalesDay(vendor, day(0), {salesRow(day(0), 2), salesRow(day(0), 5, "7")});
    server->saveSalesDay(vendor, day(30), {salesRow(day(30), 3), salesRow(day(30), 4, "1F", "222")});
    server->saveSalesDay(vendor, day(31), {salesRow(day(31), 100)});
    server->saveSalesDay(vendor, day(3), {salesRow(day(3), 9, "IA1", "333")});
    model().impact().loadDownloads();
    settle();
    EXPECT_EQ(model().portfolio().downloads30(), (std::map<std::string, int>{{"111", 5}, {"222", 4}}));

    // Without a vendor number there are no sales to look up, and the counts loaded before stay as
    // they were.
    server->setSetting("vendorNumber", std::nullopt);
    model().impact().loadDownloads();
    settle();
    EXPECT_FALSE(model().connections().vendorNumber());
    EXPECT_EQ(model().portfolio().downloads30().size(), 2u);
}

// Adds two apps to the sales setup: Alpha with two releases and a step in its sales, and Beta with
// neither, as the case that must show no impact.
class ReleaseImpacts : public SalesModel {
protected:
    // Alpha's release 2.0 ten days ago and 1.0 sixty days ago, with sales around both.
    void alphaWithReleases() {
        TrackedApp app = addApp("a", "Alpha");
        // The sales rows carry Apple identifier 111, not 9001, so what ties them to Alpha is the
        // SKU alpha-sku set below.
        app.ascID = "9001";
        app.storeID = 123; // live, so its cycle names its last release
        server->saveApp(app);
        server->setAppSetting("a", "sku", "alpha-sku", schedule.now());
        // Version 1.0 sells 20 a day up to day 11, and 2.0 sells 30 a day from day 10 on, the day
        // it is released.
        for (int d = 1; d <= 90; ++d)
            server->saveSalesDay(vendor, day(d), {salesRow(day(d), d <= 10 ? 30 : 20, "1", "111", d <= 10 ? "2.0" : "1.0")});
        server->saveRelease("a", "1.0", schedule.now() - 60 * 86'400.0, "owner", std::nullopt);
        server->saveRelease("a", "2.0", schedule.now() - 10 * 86'400.0, "owner", std::nullopt);
        addApp("b", "Beta");
        model().reloadApps();
        settle();
    }
};

TEST_F(ReleaseImpacts, MeasuresTheCurrentAndEarlierReleasesOfTheSelectedApp) {
    alphaWithReleases();
    model().setSelectedAppID("a");
    settle();
    ASSERT_TRUE(model().impact().impact());
    EXPECT_EQ(model().impact().impact()->version, "2.0");
    EXPECT_EQ(model().impact().impact()->liveDate, day(10));
    // The current release is kept apart from the history, so of the two releases 1.0 alone is
    // listed here.
    ASSERT_EQ(model().impact().impactHistory().size(), 1u);
    EXPECT_EQ(model().impact().impactHistory()[0].version, "1.0");
    EXPECT_EQ(model().portfolio().appImpacts().at("a").version, "2.0");
    EXPECT_FALSE(model().impact().impactLoading());

    // All apps: the per-app pass gives Alpha its impact, and Beta none.
    model().impact().loadDownloads();
    settle();
    EXPECT_TRUE(model().portfolio().appImpacts().contains("a"));
    EXPECT_FALSE(model().portfolio().appImpacts().contains("b"));
}

TEST_F(ReleaseImpacts, AMissingSKUIsLookedUpOnlyForTheCurrentRelease) {
    alphaWithReleases();
    server->setAppSetting("a", "sku", std::nullopt, schedule.now());
    // The app record the API returns under Alpha's identifier 9001 is where the missing SKU can be
    // found.
    api.list("/v1/apps", {FakeAppStoreConnect::resource("apps", "9001", {{"name", "Alpha"}, {"sku", "alpha-sku"}})},
             50);
    model().setSelectedAppID("a");
    settle();
    // The SKU that was looked up is saved, so it is there for later measurements.
    EXPECT_EQ(server->appSetting("a", "sku"), "alpha-sku");
    ASSERT_TRUE(model().impact().impact());
    EXPECT_EQ(model().impact().impactHistory().size(), 1u);
}

} // namespace
} // namespace lumo::testing
