#include "ListingFixture.h"
#include "app/model/KeywordsModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/PricingModel.h"
#include "app/model/ShipModel.h"
#include "app/model/runtime/WorkerPool.h"
#include "base/NumberText.h"
#include "screenshots/ScreenshotPlanner.h"

#include <QTimer>
#include <nlohmann/json.hpp>

namespace lumo::testing {
namespace {

using nlohmann::json;

TEST_F(ListingModel, LoadsTheListingKeepsItsSearchTextsAndReadsTheShipSettings) {
    addKeyword("a", "us", "plan", {12, 9, 7});
    connect();
    scriptAlphaListing();
    server->setAppSetting("a", "shipScreenshots", "1", schedule.now());
    server->setAppSetting("a", "shipScreenshotsSkipped", ",de-DE,, fr-FR,", schedule.now());
    model().setSelectedAppID("a");
    settle();

    ASSERT_TRUE(model().listing());
    EXPECT_EQ(model().listing()->languages.size(), 2u);
    EXPECT_FALSE(model().listingError());
    EXPECT_FALSE(model().listingLoading());
    const json snapshot = json::parse(*server->appSetting("a", "listingSnapshot"));
    ASSERT_EQ(snapshot.size(), 2u);
    EXPECT_EQ(snapshot[0]["keywords"], "plan,budget");
    EXPECT_FALSE(snapshot[0].contains("description") && !snapshot[0]["description"].is_null());
    ASSERT_TRUE(model().keywords().audit());
    ASSERT_TRUE(model().keywords().audit()->score) << "a checked keyword gives the listing a score";
    ASSERT_TRUE(model().portfolio().appScores().contains("a"));
    EXPECT_EQ(model().portfolio().appScores().at("a"), *model().keywords().audit()->score) << "the app list takes the loaded listing's score";
    // Purchases were not scripted: the reason shows and the rest of the load goes on.
    ASSERT_TRUE(model().pricing().contextError());
    EXPECT_TRUE(model().pricing().contextError()->starts_with("Couldn't read in-app purchases and subscriptions: "));
    EXPECT_TRUE(model().ship().shipScreenshots());
    EXPECT_EQ(model().ship().shotSkipped(), (std::set<std::string>{"de-DE", " fr-FR"}));
}

// The load scores the app in the app list from the audit of the listing it loaded, which the
// workers may still be working out when the load gets there: the app keeps its score meanwhile.
TEST_F(ListingModel, TheAppListTakesTheLoadedListingsScoreOnceItsAuditIsWorkedOut) {
    addKeyword("a", "us", "plan", {12, 9, 7});
    addKeyword("a", "us", "budget", {30, 20, 15});
    connect();
    scriptAlphaListing();
    model().setSelectedAppID("a");
    settle();
    ASSERT_TRUE(model().keywords().audit() && model().keywords().audit()->score);
    const int64_t score = *model().keywords().audit()->score;
    ASSERT_EQ(model().portfolio().appScores().at("a"), score);

    // The workers are held as the listing arrives and let go only once the load went past the app
    // list: a call in the store's ordered lane resumes after the load's own write there.
    std::vector<std::optional<int64_t>> shown;
    bool held = false;
    QObject::connect(&model(), &AppModel::changed, &model(), [this, &shown, &held](AppModel::Field field) {
        if (field == AppModel::Field::appScores) {
            const auto found = model().portfolio().appScores().find("a");
            shown.push_back(found == model().portfolio().appScores().end() ? std::nullopt : std::optional(found->second));
        }
        if (field != AppModel::Field::listing || !model().listing() || held) return;
        held = true;
        holdWorkers();
        QTimer::singleShot(0, &model(), [this] {
            [](WorkerPool& workers, std::function<void()> letGo) -> QCoro::Task<> {
                co_await workers.inOrder([] {});
                letGo();
            }(model().workers(), [this] { release(); });
        });
    });
    model().loadListing();
    settle();
    ASSERT_TRUE(held);
    EXPECT_EQ(shown, (std::vector<std::optional<int64_t>>{score})) << "never without a score";
    EXPECT_EQ(model().portfolio().appScores().at("a"), score);
}

TEST_F(ListingModel, WithoutAClientOrWithAFailingServiceTheReasonShows) {
    model().setSelectedAppID("a");
    settle();
    EXPECT_EQ(model().listingError(), "Sign in with Vantor to read the App Store listing.");
    EXPECT_FALSE(model().listingLoading());

    connect();
    api.on("GET", "/v1/apps/9001/appInfos", FakeAppStoreConnect::errors(500, {{{"detail", "Try later."}}}));
    model().loadListing();
    settle();
    ASSERT_TRUE(model().listingError());
    EXPECT_NE(model().listingError()->find("Try later."), std::string::npos) << *model().listingError();
    EXPECT_FALSE(model().listing());
    EXPECT_FALSE(server->appSetting("a", "listingSnapshot"));
}

TEST_F(ListingModel, EachPurchasesSavedPlanLoadsInEitherStoredForm) {
    connect();
    scriptAlphaListing();
    scriptAlphaPurchases();
    const SavedPricePlan coins = SavedPricePlan::make("coins", {{"JPN", "point-3"}}, {}, 1'700'000'000, false, std::nullopt);
    savePlan("a", "p1", coins.toJSON().dump());
    savePlan("a", "p2", R"({"USA":"point-1"})");
    model().setSelectedAppID("a");
    settle();

    ASSERT_TRUE(model().pricing().context());
    EXPECT_EQ(model().pricing().savedPrices().at("p1"), coins);
    EXPECT_EQ(model().pricing().pricePlans().at("p1"), coins.chosen);
    const SavedPricePlan gems = model().pricing().savedPrices().at("p2"); // a copy: the selection below clears it
    EXPECT_EQ(gems.productID, "gems") << "an older plan takes its purchase's product";
    EXPECT_EQ(gems.readAt, SavedPricePlan::distantPast);
    EXPECT_TRUE(gems.current.empty());
    EXPECT_EQ(model().pricing().pricePlans().at("p2"), (std::map<std::string, std::string>{{"USA", "point-1"}}));

    // A text in neither form keeps what the purchase had; a missing one removes it.
    savePlan("a", "p1", "");
    model().pricing().loadPricePlans("p1");
    settle();
    EXPECT_EQ(model().pricing().savedPrices().at("p1"), coins);
    server->setAppSetting("a", std::string(SavedPricePlan::settingPrefix) + "p1", std::nullopt, schedule.now());
    model().pricing().loadPricePlans("p1");
    settle();
    EXPECT_FALSE(model().pricing().savedPrices().contains("p1"));
    EXPECT_FALSE(model().pricing().pricePlans().contains("p1"));

    // Without a selection the purchase's entries go, even when they were set before.
    model().setSelectedAppID(std::nullopt);
    stage().setSavedPrices({{"p2", gems}});
    stage().setPricePlans({{"p2", gems.chosen}});
    model().pricing().loadPricePlans("p2");
    settle();
    EXPECT_TRUE(model().pricing().savedPrices().empty());
    EXPECT_TRUE(model().pricing().pricePlans().empty());
}

TEST_F(ListingModel, ScreenshotFolderIsKeptPerAppAndDroppedWhenItCannotBeRead) {
    server->setAppSetting("a", ScreenshotPlanner::folderKey, "/shots/alpha", schedule.now());
    model().setSelectedAppID("a");
    settle();
    EXPECT_EQ(model().ship().shotFolders().at("a"), "/shots/alpha");

    // A folder read for the app the owner left still lands on that app.
    server->setAppSetting("a", ScreenshotPlanner::folderKey, "/shots/alpha-2", schedule.now());
    holdWorkers();
    model().ship().loadScreenshotFolder();
    model().setSelectedAppID("b");
    release();
    settle();
    EXPECT_EQ(model().ship().shotFolders().at("a"), "/shots/alpha-2");
    EXPECT_TRUE(model().ship().shotFolders().contains("b"));

    exec("ALTER TABLE app_settings RENAME TO app_settings_gone;");
    model().ship().loadScreenshotFolder();
    settle();
    EXPECT_FALSE(model().ship().shotFolders().contains("b"));
    EXPECT_TRUE(model().ship().shotFolders().contains("a"));
}

TEST_F(ListingModel, ScoreCacheFillsLazilyAndEmptiesOnEveryInputChange) {
    model().setSelectedAppID("a");
    settle();
    const auto& board = model().keywords().board();
    EXPECT_TRUE(board.empty());
    ASSERT_TRUE(model().keywords().scoreCache());
    EXPECT_TRUE(model().keywords().scoreCache()->board);
    EXPECT_FALSE(model().keywords().draftAudit()); // no listing: none, and remembered as worked out
    EXPECT_TRUE(model().keywords().scoreCache()->draftAudit);
    stage().setProposals({});
    EXPECT_FALSE(model().keywords().scoreCache());
    model().keywords().previewDrafts();
    model().setSelectedAppID("b");
    EXPECT_FALSE(model().keywords().scoreCache());
}

// --- The pending-version check ---

TEST_F(ListingModel, PendingVersionsAreReadForLinkedAppsOnceTheyAreOldEnough) {
    model().checkPendingVersions(600);
    settle();
    EXPECT_FALSE(model().checkingVersions()); // no client: nothing runs

    connect();
    api.document(
        "/v1/apps/9001/appStoreVersions",
        {{"data",
          {FakeAppStoreConnect::resource(
              "appStoreVersions", "v2",
              {{"versionString", "2.1"}, {"appStoreState", "WAITING_FOR_REVIEW"}, {"platform", "IOS"}})}}});
    // Beta's read fails: Alpha is still checked, and nothing is reported.
    api.on("GET", "/v1/apps/9002/appStoreVersions",
           FakeAppStoreConnect::errors(500, {{{"detail", "Down."}}}));
    addApp("c", "Gamma");
    model().reloadApps();
    settle();
    const auto versionReads = [this](const std::string& ascID) {
        int count = 0;
        for (const RecordedRequest& request : api.requests())
            count += request.path == "/v1/apps/" + ascID + "/appStoreVersions";
        return count;
    };
    // Exactly the minimum age old is due.
    server->setAppSetting("a", "ascVersionsCheckedAt", NumberText::time(schedule.now() - 600),
                          schedule.now());
    model().checkPendingVersions(600);
    settle();
    EXPECT_EQ(versionReads("9001"), 1);
    EXPECT_EQ(versionReads("9002"), 1);
    ASSERT_TRUE(model().portfolio().cycles().contains("a"));
    ASSERT_TRUE(model().portfolio().cycles().at("a").pending);
    EXPECT_EQ(model().portfolio().cycles().at("a").pending->version, "2.1");
    EXPECT_FALSE(model().checkingVersions());
    EXPECT_FALSE(model().message());
    EXPECT_FALSE(model().busy());

    // Checked just now: not due again within the minimum age.
    schedule.advance(599);
    model().checkPendingVersions(600);
    settle();
    EXPECT_EQ(versionReads("9001"), 1);
}

// An app added while its listing can't be read is tracked all the same; the notice says why it
// starts without keywords.
TEST_F(ListingModel, AnAppWhoseListingCantBeReadIsAddedWithoutKeywords) {
    connect();
    ASCApp gamma;
    gamma.id = "9003";
    gamma.name = "Gamma";
    gamma.bundleID = "com.example.gamma";
    gamma.primaryLocale = "en-US";
    model().addApp(gamma);
    settle();
    ASSERT_TRUE(server->app("9003"));
    EXPECT_EQ(model().selectedAppID(), "9003");
    const std::string notice = model().message().value_or("");
    EXPECT_TRUE(
        notice.starts_with("Added Gamma, but its listing couldn't be read, so it has no keywords yet. "))
        << notice;
    EXPECT_GT(
        notice.size(),
        std::string("Added Gamma, but its listing couldn't be read, so it has no keywords yet. ").size())
        << "the reason follows";
}

} // namespace
} // namespace lumo::testing
