// The window's model over the sample store, signed in to the fakes that serve it, as the demo opens:
// what the steps read from the fakes agrees with what the store says happened, and what the owner
// saves from them ships.
#include "SampleFakes.h"
#include "SampleSettle.h"
#include "SampleStore.h"
#include "app/model/AppModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/PricingModel.h"
#include "app/model/ShipModel.h"
#include "app/model/languages/ReachTexts.h"
#include "app/model/pricing/PriceChoice.h"
#include "app/model/ship/ShipCards.h"
#include "fakes/TempFolder.h"
#include "store/LumoStore.h"

#include <QSettings>
#include <algorithm>
#include <ctime>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

namespace lumo::sample {
namespace {

constexpr int settleSeconds = 60;

// One model for the suite, as writing the store and reading the fakes take seconds. The upload
// runs last.
class SampleConnected : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<testing::TempFolder>();
        database_ = folder_->file("Lumo.sqlite");
        writeSampleStore(database_, static_cast<double>(std::time(nullptr) / 3600 * 3600));
        fakes_ = std::make_unique<SampleFakes>(database_);
        settings_ = std::make_unique<QSettings>(QString::fromStdString(folder_->file("settings.ini")),
                                                QSettings::IniFormat);
        model_ = std::make_unique<AppModel>(fakes_->services(*settings_, database_));
        model_->start();
        model_->setSelectedAppID(busiestApp);
        started_ = settled(*model_, settleSeconds);
    }
    static void TearDownTestSuite() {
        model_.reset();
        settings_.reset();
        fakes_.reset();
        folder_.reset();
    }
    void SetUp() override { ASSERT_TRUE(started_) << "the model didn't settle on the sample"; }

    AppModel& model() { return *model_; }
    const SampleFakes& fakes() { return *fakes_; }
    // A connection to the store the model runs over.
    std::unique_ptr<LumoStore> store() { return std::make_unique<LumoStore>(database_); }

private:
    static inline std::unique_ptr<testing::TempFolder> folder_;
    static inline std::string database_;
    static inline std::unique_ptr<SampleFakes> fakes_;
    static inline std::unique_ptr<QSettings> settings_;
    static inline std::unique_ptr<AppModel> model_;
    static inline bool started_ = false;
};

// The languages step counts live every language the owner uploaded, as App Store Connect lists them.
TEST_F(SampleConnected, TheListingHoldsEveryUploadedLanguage) {
    ASSERT_TRUE(model().listing()) << model().listingError().value_or("not read");
    const std::set<std::string> live = ReachTexts::liveLocales(model().listing());
    int uploaded = 0;
    for (const Proposal& proposal : store()->proposals(busiestApp, {"uploaded"})) {
        ++uploaded;
        EXPECT_TRUE(live.contains(proposal.locale)) << proposal.locale << " was uploaded but isn't live";
    }
    EXPECT_GT(uploaded, 2);
}

// The overview says the version went up waiting to go live: Ship finds its build uploaded and attached.
TEST_F(SampleConnected, TheUploadedVersionHasItsBuild) {
    ASSERT_EQ(store()->appSetting(busiestApp, "uploadedVersion"), preparedVersion);
    model().ship().loadBuilds();
    ASSERT_TRUE(settled(model(), settleSeconds));
    const ShipCards::BuildCard card =
        ShipCards::buildCard(preparedVersion, model().ship().builds(), model().ship().attachedBuildID(), 0);
    EXPECT_FALSE(card.missing) << *card.missing;
    EXPECT_TRUE(model().ship().attachedBuildID());
}

// On the pricing step the owner reads the suggestions, chooses two countries and saves; Ship then plans
// their new prices without a blocker, and the upload sends the chosen points.
TEST_F(SampleConnected, APlanSavedFromTheSuggestionsPassesShipAndReachesTheFake) {
    const std::string purchase = lifetimePurchase.id;
    model().pricing().loadPriceSuggestions(purchase);
    ASSERT_TRUE(settled(model(), settleSeconds));
    ASSERT_TRUE(model().pricing().priceSuggestions().contains(purchase)) << model().message().value_or("");
    const std::vector<PriceSuggestion>& rows = model().pricing().priceSuggestions().at(purchase);
    // Two countries whose price would move, the base price left alone.
    std::set<std::string> chosen;
    for (const std::string& territory : PriceChoice::allChanges(rows))
        if (territory != "USA" && chosen.size() < 2) chosen.insert(territory);
    ASSERT_EQ(chosen.size(), 2u);
    const std::map<std::string, std::string> plan = PriceChoice::plan(rows, chosen);
    ASSERT_EQ(plan.size(), 2u);
    model().pricing().savePricePlan(purchase, plan);
    ASSERT_TRUE(settled(model(), settleSeconds));

    const std::optional<UploadPlan> upload = model().ship().uploadPlan(model().pricing().currentPricePlans());
    ASSERT_TRUE(upload);
    for (const std::string& blocker : upload->blockers)
        EXPECT_FALSE(blocker.starts_with(lifetimePurchase.productID)) << blocker;
    EXPECT_TRUE(std::ranges::any_of(upload->steps, [](const UploadStep& step) {
        return step.kind == UploadStep::Kind::setPrices && step.product == lifetimePurchase.productID;
    })) << "no price step";

    model().ship().upload();
    ASSERT_TRUE(settled(model(), settleSeconds));
    const std::vector<testing::RecordedRequest> requests = fakes().appStoreConnectRequests();
    const auto sent = std::ranges::find_if(requests, [](const testing::RecordedRequest& request) {
        return request.method == "POST" && request.path == "/v1/inAppPurchasePriceSchedules";
    });
    ASSERT_NE(sent, requests.end()) << model().message().value_or("no message");
    for (const auto& [territory, point] : plan)
        EXPECT_NE(sent->body.find(point), std::string::npos) << territory;
}

} // namespace
} // namespace lumo::sample
