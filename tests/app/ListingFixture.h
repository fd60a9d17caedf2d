/*
 * Sets up two stored apps and a client of a fake App Store Connect, so that listings, purchases
 * and price plans can be tested without Apple's service. The constructor saves the apps and loads
 * them into the model. A test then calls connect() and the script methods it needs, before the
 * load that is to read them.
 */
#pragma once

#include "ModelFixture.h"
#include "asc/ASCCredentials.h"
#include "asc/AppleAccess.h"
#include "base/CurlHTTPClient.h"
#include "fakes/FakeAppStoreConnect.h"
#include "fakes/ScriptedApp.h"
#include "fakes/TestKeys.h"
#include "pricing/SavedPricePlan.h"

#include <nlohmann/json.hpp>

namespace lumo::testing {

// Alpha (App Store Connect id 9001) and Beta, with a client of the fake App Store Connect.
class ListingModel : public ModelFixture {
protected:
    ListingModel() {
        // addApp() gives no App Store Connect ID, so each app is saved a second time with one. The
        // scripts below answer for 9001 only.
        TrackedApp alpha = addApp("a", "Alpha");
        alpha.ascID = "9001";
        server->saveApp(alpha);
        TrackedApp beta = addApp("b", "Beta");
        beta.ascID = "9002";
        server->saveApp(beta);
        model().reloadApps();
        settle();
    }
    // Members are destroyed after this body has run, so the model is closed while the fake service
    // and the key still exist.
    ~ListingModel() override { closeModel(); }

    void connect() {
        // The issuer and key IDs must be the ones `api` was made with below.
        stage().setAsc(AppleAccess::localClient(ASCCredentials::make("issuer-1", "KEY1", key.pkcs8PEM),
                                                std::make_shared<CurlHTTPClient>(), schedule, api.baseURL()));
    }
    // Alpha's listing: an editable version with English and French texts.
    void scriptAlphaListing() {
        ListingText english;
        english.locale = "en-US";
        english.name = "Alpha";
        english.subtitle = "Plan";
        english.keywords = "plan,budget";
        english.description = "Long";
        ListingText french;
        french.locale = "fr-FR";
        french.name = "Alpha FR";
        ScriptedApp::listing(api, "9001", "2.0", {english, french});
    }

    // Alpha's purchases: one in-app purchase and no subscriptions.
    void scriptAlphaPurchases() {
        ScriptedApp::purchases(api, "9001",
                               {FakeAppStoreConnect::resource(
                                    "inAppPurchases", "p1", {{"productId", "coins"}, {"state", "APPROVED"}}),
                                FakeAppStoreConnect::resource(
                                    "inAppPurchases", "p2", {{"productId", "gems"}, {"state", "APPROVED"}})});
    }
    void savePlan(const std::string& appID, const std::string& purchaseID, const std::string& text) {
        // One setting for each purchase, so plans of the same app don't overwrite each other. The
        // text is stored as given, without being parsed.
        server->setAppSetting(appID, SavedPricePlan::settingPrefix + purchaseID, text, schedule.now());
    }

    TestKey key = TestKey::generate();
    // Declared after `key` because it is built from its public half, and members are initialised
    // in the order of declaration.
    FakeAppStoreConnect api{{key.publicPEM, "KEY1", "issuer-1"}};
};

} // namespace lumo::testing
