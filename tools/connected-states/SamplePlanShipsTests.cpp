// What the owner does in the demo: on the pricing step, read the fakes' suggestions, choose two
// countries and save; the ship step then plans their new prices without a blocker, and the upload
// sends the chosen points to App Store Connect's fake.
#include "SampleFakes.h"
#include "SampleSettle.h"
#include "SampleStore.h"
#include "app/model/AppModel.h"
#include "app/model/PricingModel.h"
#include "app/model/ShipModel.h"
#include "app/model/pricing/PriceChoice.h"
#include "fakes/TempFolder.h"

#include <QSettings>
#include <algorithm>
#include <ctime>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace lumo::sample {
namespace {

constexpr int settleSeconds = 60;

TEST(SamplePlanShips, APlanSavedFromTheFakesSuggestionsPassesShipAndReachesTheFake) {
    testing::TempFolder folder;
    const std::string database = folder.file("Lumo.sqlite");
    writeSampleStore(database, static_cast<double>(std::time(nullptr) / 3600 * 3600));
    const SampleFakes fakes(database);
    QSettings settings(QString::fromStdString(folder.file("settings.ini")), QSettings::IniFormat);
    AppModel model(fakes.services(settings, database));
    model.start();
    model.setSelectedAppID(busiestApp);
    ASSERT_TRUE(settled(model, settleSeconds));

    const std::string purchase = lifetimePurchase.id;
    model.pricing().loadPriceSuggestions(purchase);
    ASSERT_TRUE(settled(model, settleSeconds));
    ASSERT_TRUE(model.pricing().priceSuggestions().contains(purchase)) << model.message().value_or("");
    const std::vector<PriceSuggestion>& rows = model.pricing().priceSuggestions().at(purchase);
    // Two countries whose price would move, the base price left alone.
    std::set<std::string> chosen;
    for (const std::string& territory : PriceChoice::allChanges(rows))
        if (territory != "USA" && chosen.size() < 2) chosen.insert(territory);
    ASSERT_EQ(chosen.size(), 2u);
    const std::map<std::string, std::string> plan = PriceChoice::plan(rows, chosen);
    ASSERT_EQ(plan.size(), 2u);
    model.pricing().savePricePlan(purchase, plan);
    ASSERT_TRUE(settled(model, settleSeconds));

    const std::optional<UploadPlan> upload = model.ship().uploadPlan(model.pricing().currentPricePlans());
    ASSERT_TRUE(upload);
    for (const std::string& blocker : upload->blockers)
        EXPECT_FALSE(blocker.starts_with(lifetimePurchase.productID)) << blocker;
    EXPECT_TRUE(std::ranges::any_of(upload->steps, [](const UploadStep& step) {
        return step.kind == UploadStep::Kind::setPrices && step.product == lifetimePurchase.productID;
    })) << "no price step";

    model.ship().upload();
    ASSERT_TRUE(settled(model, settleSeconds));
    const std::vector<testing::RecordedRequest> requests = fakes.appStoreConnectRequests();
    const auto sent = std::ranges::find_if(requests, [](const testing::RecordedRequest& request) {
        return request.method == "POST" && request.path == "/v1/inAppPurchasePriceSchedules";
    });
    ASSERT_NE(sent, requests.end()) << model.message().value_or("no message");
    for (const auto& [territory, point] : plan)
        EXPECT_NE(sent->body.find(point), std::string::npos) << territory;
}

} // namespace
} // namespace lumo::sample
