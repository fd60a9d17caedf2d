/*
 * Drives the app model's visibility and pricing parts and reads back the state a window would
 * show. A fixture's constructor stores apps, reloads them, selects Alpha and settles, so a test
 * starts with the selection in place. A test then scripts answers in a fake server or plants state
 * through stage(), calls a model method, and calls settle() before it checks results, because the
 * work finishes outside the call. The request log, the stored settings and the model's message are
 * the evidence that the right path was taken.
 */
#include "ModelFixture.h"
#include "account/VantorAccount.h"
#include "app/model/ImpactModel.h"
#include "app/model/PricingModel.h"
#include "asc/ASCCredentials.h"
#include "asc/AppleAccess.h"
#include "base/CurlHTTPClient.h"
#include "base/UTCDays.h"
#include "fakes/FakeAppStoreConnect.h"
#include "fakes/FakeVantorService.h"
#include "fakes/TestKeys.h"
#include "impact/VisibilityStatus.h"

#include <nlohmann/json.hpp>

namespace lumo::testing {
namespace {

using nlohmann::json;

// One measured change of version 2.0 and its territories, as the web service answers.
json serviceModel() {
    return {{"computedAt", "now"}, {"changes", json::array({FakeVantorService::impactChange("c1", "listing")})}};
}

// Alpha ("a", released 2.0 on 2025-03-10) selected, the web service a loopback fake.
class VantorVisibilityModel : public ModelFixture {
protected:
    VantorVisibilityModel() {
        addApp("a", "Alpha");
        addApp("b", "Beta");
        // 43'200 seconds are twelve hours, which puts the release at midday of its UTC day instead
        // of on the edge between two days.
        server->saveRelease("a", "2.0", UTCDays::parse("2025-03-10").value() + 43'200, "owner", std::nullopt);
        // Address, token and the sync setting are in place before Alpha is selected, so the
        // selection already runs with the service configured.
        environment["LUMO_VANTOR_URL"] = service.baseURL();
        environment["LUMO_VANTOR_TOKEN"] = "member-token";
        server->setSetting(VantorAccount::syncEnabledKey, "1");
        model().reloadApps();
        settle();
        model().setSelectedAppID("a");
        settle();
    }
    // A destructor's body runs before the members are destroyed, so the model is closed while the
    // service it talks to still exists. Left to the base class, closing would come after the
    // service is gone.
    ~VantorVisibilityModel() override { closeModel(); }

    size_t impactRequests() {
        size_t count = 0;
        // The whole path is compared, so requests to the service's other paths don't add to the
        // count.
        for (const RecordedRequest& request : service.server().requests())
            if (request.path == FakeVantorService::impactPath) ++count;
        return count;
    }
    void refresh(bool force) {
        model().impact().refreshVantorVisibility(force);
        settle();
    }

    FakeVantorService service;
};

TEST_F(VantorVisibilityModel, ShowsTheServicesAnalysisAndKeepsItForHalfAnHour) {
    service.answerImpact("a", FakeResponse::json(serviceModel()));
    service.answerImpactChange("a", "c1", FakeResponse::json(FakeVantorService::impactDetail("c1")));
    // Taken as a base, because selecting Alpha in the fixture may already have sent requests.
    const size_t before = impactRequests();
    refresh(false);
    ASSERT_TRUE(model().impact().visibility());
    EXPECT_EQ(model().impact().visibility()->source.kind, VisibilityImpact::Source::Kind::vantor);
    EXPECT_TRUE(model().impact().vantorVisibility().contains("a"));
    EXPECT_FALSE(model().impact().visibilityVantorNote());
    EXPECT_FALSE(model().impact().visibilityLoading());
    EXPECT_EQ(impactRequests(), before + 1);

    // Ten minutes is well inside the half hour, so the plain refresh sends nothing and keeps the
    // service's analysis. The forced refresh right after it asks again although that copy is just
    // as fresh.
    advance(600);
    refresh(false);
    EXPECT_EQ(impactRequests(), before + 1) << "fresh for half an hour";
    EXPECT_EQ(model().impact().visibility()->source.kind, VisibilityImpact::Source::Kind::vantor);
    refresh(true);
    EXPECT_EQ(impactRequests(), before + 2);
}

TEST_F(VantorVisibilityModel, SaysWhyTheServiceHasNoNumbers) {
    const std::string instead = " Lumo read Apple's reports itself instead.";
    refresh(true); // nothing scripted: the service has not synced the app
    EXPECT_EQ(model().impact().visibilityVantorNote(),
              "Vantor doesn't have this app yet. Once Lumo syncs it, Vantor works these numbers out and Lumo "
              "shows them." + instead);
    // An answer without changes counts as having no analysis: the note names the selected release,
    // and no entry is kept for the app.
    service.answerImpact("a", FakeResponse::json({{"computedAt", "now"}, {"changes", json::array()}}));
    refresh(true);
    EXPECT_EQ(model().impact().visibilityVantorNote(), "Vantor has no change recorded for 2.0 yet." + instead);
    EXPECT_FALSE(model().impact().vantorVisibility().contains("a"));

    // The model isn't rebuilt after the token goes, so the new note shows that the sign-in is
    // looked up again on refresh. The loading mark must end on this early way out too.
    environment.erase("LUMO_VANTOR_TOKEN");
    refresh(true);
    EXPECT_EQ(model().impact().visibilityVantorNote(), "Signed out of Vantor." + instead);
    EXPECT_FALSE(model().impact().visibilityLoading());
}

TEST_F(VantorVisibilityModel, WithoutAServiceCopyOrAReleaseTheServiceIsNotAsked) {
    // The planted note tells two outcomes apart: a refresh that clears the note and one that never
    // touches it.
    stage().setVisibilityVantorNote("old note");
    server->setSetting(VantorAccount::syncEnabledKey, "true");
    const size_t before = impactRequests();
    refresh(true);
    EXPECT_FALSE(model().impact().visibilityVantorNote()) << "only \"1\" means a copy is kept";

    server->setSetting(VantorAccount::syncEnabledKey, "1");
    model().setSelectedAppID("b"); // no stored release
    settle();
    stage().setVisibilityVantorNote("old note");
    refresh(true);
    // With no release to measure, the refresh ends before it reaches the note. Above, where
    // syncing was off, the note was cleared.
    EXPECT_EQ(model().impact().visibilityVantorNote(), "old note");
    EXPECT_EQ(impactRequests(), before);
}

TEST_F(VantorVisibilityModel, WithoutTheServicesAnalysisTheReleaseIsMeasuredFromStoredAnalytics) {
    std::vector<VisibilityRow> engaged, downloaded;
    // Days written as year-month-day sort as text in date order, so the string comparison ends the
    // loop correctly. It makes 48 days: 37 before the release on March 10, and 11 from that day
    // through March 20.
    for (std::string day = "2025-02-01"; day <= "2025-03-20"; day = UTCDays::adding(day, 1).value()) {
        engaged.push_back({day, "US", "App Store search", 10, 0, 2, 0, 0, 0});
        downloaded.push_back({day, "US", "App Store search", 0, 0, 0, 0, 1, 0});
    }
    server->saveVisibilityFile(engaged, "a", VisibilityReport::engagement, "e", "p", 0);
    server->saveVisibilityFile(downloaded, "a", VisibilityReport::downloads, "d", "p", 0);
    // Nothing is scripted in the service here, so the result has to come from the two stored
    // reports, and its source kind says so.
    model().impact().loadVisibility();
    settle();
    ASSERT_TRUE(model().impact().visibility());
    EXPECT_EQ(model().impact().visibility()->source.kind, VisibilityImpact::Source::Kind::apple);
    EXPECT_EQ(model().impact().visibility()->version, "2.0");

    // A measurement that ends after the owner moved to another app is dropped.
    stage().setVisibility(std::nullopt);
    // Workers are held so that the measurement can't finish before the selection moves. The
    // earlier result was cleared first, so a value found at the end could only come from the late
    // measurement.
    holdWorkers();
    model().impact().loadVisibility();
    model().setSelectedAppID(std::string(AppModel::allApps));
    release();
    settle();
    EXPECT_FALSE(model().impact().visibility());
}

// Apple's reports read by the window itself: what a refresh left out reaches the owner.
class AppleVisibilityModel : public ModelFixture {
protected:
    AppleVisibilityModel() {
        TrackedApp app = addApp("a", "Alpha");
        app.ascID = "123";
        // Saved a second time because addApp stored the app without its App Store Connect id. It
        // must happen before reloadApps, which brings the id into the model.
        server->saveApp(app);
        stage().setAsc(AppleAccess::localClient(ASCCredentials::make("issuer-1", "KEY1", key.pkcs8PEM),
                                                std::make_shared<CurlHTTPClient>(), schedule, api.baseURL()));
        model().reloadApps();
        settle();
        model().setSelectedAppID("a");
        settle();
    }
    ~AppleVisibilityModel() override { closeModel(); }

    // Declared before api, since members are built in this order and api's initializer reads the
    // public key. The client signs with the private half of the same pair.
    TestKey key = TestKey::generate();
    FakeAppStoreConnect api{{key.publicPEM, "KEY1", "issuer-1"}};
};

TEST_F(AppleVisibilityModel, AFileLeftOutByTheRefreshIsShownToTheOwner) {
    api.analyticsRequests("123", {FakeAppStoreConnect::analyticsRequest("r", "ONGOING", false)});
    api.analyticsReports("r", {FakeAppStoreConnect::resource(
                                  "analyticsReports", "e", {{"name", "App Store Discovery and Engagement Standard"}})});
    api.analyticsInstances("e", {FakeAppStoreConnect::resource("analyticsReportInstances", "i1",
                                                               {{"processingDate", "2025-03-02"}})});
    // The chain runs from request r to report e, instance i1 and segment s1. The last download
    // succeeds with status 200 but holds a web page instead of a report, so it is the content that
    // gets refused, not the transfer.
    api.analyticsSegments("i1", {api.segmentFile("s1", "/files/1", {200, {}, "<html>maintenance</html>"})});
    // This fixture sets up no Vantor service, so the same call goes on to Apple's reports.
    model().impact().refreshVantorVisibility(true);
    settle();
    ASSERT_TRUE(model().message());
    EXPECT_TRUE(model().message()->starts_with(
        "Apple's App Store Discovery and Engagement Standard file of 2025-03-02 was left out: "))
        << *model().message();
    // One unreadable file is no failure of the whole refresh: the status still waits for first
    // files, the error stays empty, and only the message tells the owner.
    EXPECT_EQ(model().impact().visibilityStatus(), VisibilityStatus::waitingForFirstFiles());
    EXPECT_FALSE(model().impact().visibilityError());
}

TEST_F(VantorVisibilityModel, ARunOfAnEarlierSelectionLeavesTheNewerRunsLoadingMark) {
    // The ticket stands for one act of selecting, not for the app. Going to Beta and back gives
    // the same app id but a newer ticket, so finishing with the old one must not clear the mark.
    const SelectionTicket earlier = model().selectionTicket();
    model().setSelectedAppID("b");
    model().setSelectedAppID("a");
    stage().setVisibilityLoading(true); // the run for Alpha selected again
    model().impact().finishVisibilityLoading(earlier);
    EXPECT_TRUE(model().impact().visibilityLoading()) << "Alpha again is not the Alpha the first run began for";
    model().impact().finishVisibilityLoading(model().selectionTicket());
    EXPECT_FALSE(model().impact().visibilityLoading());
    // Lets the work started by the two selections end before the fixture closes the model.
    settle();
}

// --- Price suggestions and plans ---

class PriceSuggestionsAndPlans : public ModelFixture {
protected:
    PriceSuggestionsAndPlans() {
        addApp("a", "Alpha");
        model().reloadApps();
        settle();
        model().setSelectedAppID("a");
        settle();
        ASCContext context;
        ASCPurchase coins;
        // Id and product id differ on purpose, so a test can see which of them a plan is named by.
        coins.id = "p1";
        coins.productID = "coins";
        coins.kind = "CONSUMABLE";
        context.purchases.push_back(coins);
        stage().setContext(context);
    }
    ~PriceSuggestionsAndPlans() override { closeModel(); }

    // Point ids tell the two prices apart: suggestion("USA", 2.99) has cur-USA at 1.99 as the
    // current point and new-USA at 2.99 as the suggested one. Without a value there is no
    // suggested point.
    static PriceSuggestion suggestion(const std::string& territory, std::optional<double> suggested) {
        PriceSuggestion made;
        made.territory = territory;
        made.currency = "USD";
        made.current = CurrentPrice{territory, "USD", PricePoint{"cur-" + territory, territory, 1.99, 1.4}, true};
        if (suggested) made.suggested = PricePoint{"new-" + territory, territory, *suggested, *suggested * 0.7};
        return made;
    }
    // Reads the setting from the store and not from the model, so it proves that a plan was
    // written or removed.
    std::optional<std::string> storedPlan() { return server->appSetting("a", "pricePlan:p1"); }

    TestKey key = TestKey::generate();
    FakeAppStoreConnect api{{key.publicPEM, "KEY1", "issuer-1"}};
};

TEST_F(PriceSuggestionsAndPlans, SavesTheChosenPricesAsThePurchasesPlan) {
    stage().setPriceSuggestions({{"p1", {suggestion("USA", 2.99), suggestion("DEU", std::nullopt)}}});
    // Both choices are kept in the plan, but a price is recorded only for USA: new-USA is the
    // suggested point, while cur-DEU is the current price of a territory without a suggestion.
    model().pricing().savePricePlan("p1", {{"USA", "new-USA"}, {"DEU", "cur-DEU"}});
    settle();
    const SavedPricePlan& plan = model().pricing().savedPrices().at("p1");
    EXPECT_EQ(plan.productID, "coins");
    EXPECT_EQ(plan.chosen.size(), 2u);
    EXPECT_EQ(plan.prices, (std::map<std::string, double>{{"USA", 2.99}})) << "only a chosen suggested point";
    EXPECT_FALSE(plan.subscription.value_or(false));
    ASSERT_TRUE(storedPlan());
    EXPECT_EQ(SavedPricePlan::fromSetting(*storedPlan(), "coins"), plan);
    EXPECT_EQ(model().pricing().pricePlans().at("p1").at("USA"), "new-USA");

    // An empty choice deletes the plan and its stored setting, yet pricePlans keeps an empty entry
    // for p1, so at() still finds it.
    model().pricing().savePricePlan("p1", {});
    settle();
    EXPECT_FALSE(model().pricing().savedPrices().contains("p1"));
    EXPECT_TRUE(model().pricing().pricePlans().at("p1").empty());
    EXPECT_FALSE(storedPlan());
}

TEST_F(PriceSuggestionsAndPlans, APlanSavedBeforeAnySuggestionHasNoPrices) {
    model().pricing().savePricePlan("p9", {{"USA", "x"}});
    settle();
    const SavedPricePlan& plan = model().pricing().savedPrices().at("p9");
    EXPECT_EQ(plan.productID, "p9") << "a purchase the context does not list is named by its id";
    EXPECT_TRUE(plan.current.empty());
    // The prices are optional, and a missing map is accepted here just like an empty one.
    EXPECT_TRUE(plan.prices.value_or(std::map<std::string, double>{}).empty());
}

TEST_F(PriceSuggestionsAndPlans, ASuggestionReadStartsOnceAndAFailureKeepsTheEarlierSuggestions) {
    model().pricing().loadPriceSuggestions("p1");
    settle();
    EXPECT_FALSE(model().pricing().pricingStatus()) << "no App Store Connect client: nothing";

    stage().setAsc(AppleAccess::localClient(ASCCredentials::make("issuer-1", "KEY1", key.pkcs8PEM),
                                            std::make_shared<CurlHTTPClient>(), schedule, api.baseURL()));
    stage().setPriceSuggestions({{"p1", {suggestion("USA", 2.99)}}});
    // Each status change is recorded, so a second read would show up as another pair of entries
    // after the first.
    std::vector<std::optional<std::string>> statuses;
    QObject::connect(&model(), &AppModel::changed, [&](AppModel::Field field) {
        if (field == AppModel::Field::pricingStatus) statuses.push_back(model().pricing().pricingStatus());
    });
    model().pricing().loadPriceSuggestions("p1");
    model().pricing().loadPriceSuggestions("p1"); // while the first reads: nothing
    // No price answers are scripted, so the read fails. The status is cleared, the reason goes to
    // the message, and the suggestion planted before stays.
    settle();
    EXPECT_EQ(statuses, (std::vector<std::optional<std::string>>{"Reading price levels…", std::nullopt}));
    ASSERT_TRUE(model().message());
    EXPECT_TRUE(model().message()->starts_with("Couldn't suggest prices: ")) << *model().message();
    EXPECT_EQ(model().pricing().priceSuggestions().at("p1").size(), 1u);
}

} // namespace
} // namespace lumo::testing
