#pragma once

#include "ModelFixture.h"
#include "asc/ASCCredentials.h"
#include "asc/AppleAccess.h"
#include "base/CurlHTTPClient.h"
#include "fakes/FakeAppStoreConnect.h"
#include "fakes/TestKeys.h"
#include "pricing/SavedPricePlan.h"

#include <nlohmann/json.hpp>

namespace lumo::testing {

// Alpha (App Store Connect id 9001) and Beta, with a client of the fake App Store Connect.
class ListingModel : public ModelFixture {
protected:
    ListingModel() {
        TrackedApp alpha = addApp("a", "Alpha");
        alpha.ascID = "9001";
        server->saveApp(alpha);
        TrackedApp beta = addApp("b", "Beta");
        beta.ascID = "9002";
        server->saveApp(beta);
        model().reloadApps();
        settle();
    }
    ~ListingModel() override { closeModel(); }

    void connect() {
        model().setAsc(AppleAccess::localClient(ASCCredentials::make("issuer-1", "KEY1", key.pkcs8PEM),
                                                std::make_shared<CurlHTTPClient>(), schedule, api.baseURL()));
    }
    // Alpha's listing: an editable version with English and French texts.
    void scriptAlphaListing() {
        api.document("/v1/apps/9001/appInfos",
                     {{"data", {FakeAppStoreConnect::resource("appInfos", "info1", {{"state", "PREPARE_FOR_SUBMISSION"}})}}});
        api.document("/v1/apps/9001/appStoreVersions",
                     {{"data",
                       {FakeAppStoreConnect::resource(
                           "appStoreVersions", "v1",
                           {{"versionString", "2.0"}, {"appStoreState", "PREPARE_FOR_SUBMISSION"}, {"platform", "IOS"}})}}});
        api.list("/v1/appInfos/info1/appInfoLocalizations",
                 {FakeAppStoreConnect::resource("appInfoLocalizations", "ai-en",
                                                {{"locale", "en-US"}, {"name", "Alpha"}, {"subtitle", "Plan"}}),
                  FakeAppStoreConnect::resource("appInfoLocalizations", "ai-fr",
                                                {{"locale", "fr-FR"}, {"name", "Alpha FR"}})},
                 50);
        api.list("/v1/appStoreVersions/v1/appStoreVersionLocalizations",
                 {FakeAppStoreConnect::resource("appStoreVersionLocalizations", "vl-en",
                                                {{"locale", "en-US"}, {"keywords", "plan,budget"}, {"description", "Long"}})},
                 50);
    }

    // Alpha's purchases: one in-app purchase and no subscriptions.
    void scriptAlphaPurchases() {
        api.list("/v1/apps/9001/inAppPurchasesV2",
                 {FakeAppStoreConnect::resource("inAppPurchases", "p1", {{"productId", "coins"}, {"state", "APPROVED"}}),
                  FakeAppStoreConnect::resource("inAppPurchases", "p2", {{"productId", "gems"}, {"state", "APPROVED"}})},
                 50);
        api.list("/v2/inAppPurchases/p1/versions", {}, 50);
        api.list("/v2/inAppPurchases/p2/versions", {}, 50);
        api.document("/v1/apps/9001/subscriptionGroups", {{"data", nlohmann::json::array()}});
    }
    void savePlan(const std::string& appID, const std::string& purchaseID, const std::string& text) {
        server->setAppSetting(appID, SavedPricePlan::settingPrefix + purchaseID, text, schedule.now());
    }

    TestKey key = TestKey::generate();
    FakeAppStoreConnect api{{key.publicPEM, "KEY1", "issuer-1"}};
};

} // namespace lumo::testing
