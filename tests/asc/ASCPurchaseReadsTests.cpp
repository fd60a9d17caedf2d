#include "asc/ASCFixture.h"
#include "base/Base64.h"

namespace lumo::testing {
namespace {

using nlohmann::json;

json purchaseVersion(const std::string& id, std::optional<double> number, const std::string& state) {
    json attributes = {{"state", state}};
    if (number) attributes["version"] = *number;
    return FakeAppStoreConnect::resource("inAppPurchaseVersions", id, attributes);
}

json localization(const std::string& id, std::optional<std::string> locale, const std::string& name) {
    json attributes = {{"name", name}, {"description", name + " description"}};
    if (locale) attributes["locale"] = *locale;
    return FakeAppStoreConnect::resource("inAppPurchaseLocalizations", id, attributes);
}

const std::string waiting = *ASCPurchase::lockReason("READY_FOR_REVIEW");
const std::string inReview = *ASCPurchase::lockReason("IN_REVIEW");

class ASCPurchaseReadsTests : public ASCFixture {
protected:
    void scriptPurchases() {
        api.list("/v1/apps/app1/inAppPurchasesV2",
                 {FakeAppStoreConnect::resource("inAppPurchases", "p1",
                                                {{"inAppPurchaseType", "CONSUMABLE"},
                                                 {"productId", "coins"},
                                                 {"name", "Coins"},
                                                 {"state", "APPROVED"}}),
                  FakeAppStoreConnect::resource("inAppPurchases", "p2", {{"state", "MISSING_METADATA"}}),
                  FakeAppStoreConnect::resource("inAppPurchases", "p3",
                                                {{"productId", "pro"}, {"state", "READY_FOR_REVIEW"}})},
                 2);
        api.list("/v2/inAppPurchases/p1/versions",
                 {purchaseVersion("a", 1, "APPROVED"), purchaseVersion("b", 2, "PREPARE_FOR_SUBMISSION")},
                 50);
        api.list("/v1/inAppPurchaseVersions/b/localizations",
                 {localization("l-fr", "fr-FR", "Pièces"), localization("l-de", "de-DE", "Münzen"),
                  localization("l-en", "en-US", "Coins"), localization("l-none", std::nullopt, "?")},
                 3);
        api.list("/v2/inAppPurchases/p2/versions",
                 {purchaseVersion("c", 3, "READY_FOR_REVIEW"),
                  purchaseVersion("d", std::nullopt, "PREPARE_FOR_SUBMISSION")},
                 50);
        api.list("/v1/inAppPurchaseVersions/c/localizations", {localization("l-c", "en-US", "Queued")}, 50);
        api.list("/v2/inAppPurchases/p3/versions", {}, 50);
    }

    void scriptSubscriptions() {
        const json groups = {
            {"data",
             {{{"type", "subscriptionGroups"},
               {"id", "g1"},
               {"attributes", {{"referenceName", "Plans"}}},
               {"relationships",
                {{"subscriptions",
                  {{"data",
                    {{{"type", "subscriptions"}, {"id", "s1"}},
                     {{"type", "subscriptions"}, {"id", "s2"}}}}}}}}},
              {{"type", "subscriptionGroups"},
               {"id", "g2"},
               {"relationships", {{"subscriptions", {{"data", {{"type", "subscriptions"}, {"id", "s3"}}}}}}}},
              {{"type", "subscriptionGroups"}, {"id", "g3"}}}},
            {"included",
             {FakeAppStoreConnect::resource("subscriptions", "s2",
                                            {{"productId", "yearly"}, {"name", "Yearly"}}),
              FakeAppStoreConnect::resource("subscriptions", "s3", {{"productId", "other"}}),
              FakeAppStoreConnect::resource("subscriptionGroupLocalizations", "s1"),
              FakeAppStoreConnect::resource("subscriptions", "s1",
                                            {{"productId", "monthly"}, {"state", "APPROVED"}})}}};
        api.document("/v1/apps/app1/subscriptionGroups", groups);
        api.list("/v1/subscriptions/s2/versions", {purchaseVersion("sv2", 0, "PREPARE_FOR_SUBMISSION")}, 50);
        api.list("/v1/subscriptionVersions/sv2/localizations", {localization("sl2", "en-US", "Yearly")}, 50);
        api.list("/v1/subscriptions/s1/versions",
                 {purchaseVersion("sv1a", 4, "IN_REVIEW"), purchaseVersion("sv1b", 4, "READY_FOR_REVIEW")},
                 50);
        api.list("/v1/subscriptionVersions/sv1b/localizations", {}, 50);
    }
};

TEST_F(ASCPurchaseReadsTests, InAppPurchasesTakeTheNewestVersionsTextsAndTheirLocks) {
    scriptPurchases();
    const auto purchases = client->inAppPurchases("app1");
    ASSERT_EQ(purchases.size(), 3u);

    const ASCPurchase& coins = purchases[0];
    EXPECT_EQ(coins.kind, "CONSUMABLE");
    EXPECT_EQ(coins.productID, "coins");
    EXPECT_EQ(coins.referenceName, "Coins");
    EXPECT_EQ(coins.draftVersion, "b");
    EXPECT_EQ(coins.textLocked, std::nullopt);
    EXPECT_FALSE(coins.queuedUnsent);
    std::vector<std::string> locales;
    for (const auto& text : coins.texts)
        locales.push_back(text.locale);
    EXPECT_EQ(locales, (std::vector<std::string>{"", "de-DE", "en-US", "fr-FR"}));
    EXPECT_EQ(coins.texts[1], (ASCPurchase::Text{"de-DE", "Münzen", "Münzen description", "l-de"}));

    const ASCPurchase& queued = purchases[1];
    EXPECT_EQ(queued.kind, "IN_APP_PURCHASE");
    EXPECT_EQ(queued.productID, "");
    EXPECT_EQ(queued.texts.at(0).name, "Queued") << "a version without a number loses to any numbered one";
    EXPECT_EQ(queued.draftVersion, std::nullopt);
    EXPECT_EQ(queued.textLocked, waiting);
    EXPECT_TRUE(queued.queuedUnsent);

    const ASCPurchase& waitingItself = purchases[2];
    EXPECT_TRUE(waitingItself.texts.empty());
    EXPECT_EQ(waitingItself.textLocked, waiting);
    EXPECT_FALSE(waitingItself.queuedUnsent)
        << "the product's own state locks it, so it is not merely queued";
}

TEST_F(ASCPurchaseReadsTests, SubscriptionsComeGroupByGroupInTheIncludedOrder) {
    scriptSubscriptions();
    const auto subscriptions = client->subscriptions("app1");
    ASSERT_EQ(subscriptions.size(), 2u);
    EXPECT_EQ(subscriptions[0].id, "s2");
    EXPECT_EQ(subscriptions[0].kind, "SUBSCRIPTION");
    EXPECT_EQ(subscriptions[0].group, "Plans");
    EXPECT_EQ(subscriptions[0].draftVersion, "sv2") << "version 0 is a number";
    EXPECT_EQ(subscriptions[0].texts.size(), 1u);

    const ASCPurchase& monthly = subscriptions[1];
    EXPECT_EQ(monthly.id, "s1");
    EXPECT_EQ(monthly.textLocked, inReview) << "the first locking version in list order decides";
    EXPECT_FALSE(monthly.queuedUnsent);
    EXPECT_EQ(sent().front(),
              "GET /v1/apps/app1/subscriptionGroups?include=subscriptions&limit[subscriptions]=50&limit=50");
    for (const std::string& line : sent())
        EXPECT_EQ(line.find("/sv1a/"), std::string::npos) << "equal numbers: later wins";
}

TEST_F(ASCPurchaseReadsTests, ContextTakesCategoriesOfTheEditableAppInfoThenPurchasesThenSubscriptions) {
    scriptPurchases();
    scriptSubscriptions();
    const json appInfos = {
        {"data",
         {{{"type", "appInfos"},
           {"id", "live"},
           {"attributes", {{"state", "READY_FOR_SALE"}}},
           {"relationships",
            {{"primaryCategory", {{"data", {{"type", "appCategories"}, {"id", "BOOKS"}}}}}}}},
          {{"type", "appInfos"},
           {"id", "next"},
           {"attributes", {{"appStoreState", "PREPARE_FOR_SUBMISSION"}}},
           {"relationships",
            {{"primaryCategory", {{"data", {{"type", "appCategories"}, {"id", "HEALTH_AND_FITNESS"}}}}},
             {"secondaryCategory", {{"data", nullptr}}}}}}}}};
    api.document("/v1/apps/app1/appInfos", appInfos);

    const ASCContext context = client->context("app1");
    EXPECT_EQ(context.categories, (std::vector<std::string>{"HEALTH_AND_FITNESS"}));
    std::vector<std::string> ids;
    for (const auto& purchase : context.purchases)
        ids.push_back(purchase.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"p1", "p2", "p3", "s2", "s1"}));
    EXPECT_EQ(sent().front(),
              "GET /v1/apps/app1/appInfos?include=primaryCategory,secondaryCategory&limit=10");
}

TEST_F(ASCPurchaseReadsTests, AFailingPurchaseReadFailsTheContext) {
    api.document("/v1/apps/app1/appInfos", {{"data", json::array()}});
    api.on("GET", "/v1/apps/app1/inAppPurchasesV2",
           FakeAppStoreConnect::errors(403, {{{"title", "Forbidden"}}}));
    EXPECT_EQ(errorOf([&] { client->context("app1"); }).description(), "Apple returned 403. Forbidden");
}

class ASCUnqueuePurchaseTests : public ASCFixture {
protected:
    static json item(const std::string& decodedID) {
        return FakeAppStoreConnect::resource("reviewSubmissionItems", base64URLEncode(decodedID));
    }
    void deleteAnswers(int status = 204) {
        api.on("DELETE", "/v1/reviewSubmissionItems/" + base64URLEncode("ab|b|iv1"), FakeResponse::empty(status));
        api.on("DELETE", "/v1/reviewSubmissionItems/" + base64URLEncode("a||b|iv1"), FakeResponse::empty(status));
        api.on("DELETE", "/v1/reviewSubmissionItems/" + base64URLEncode("a|b|iv1"), FakeResponse::empty(status));
    }
};

TEST_F(ASCUnqueuePurchaseTests, NothingWaitingMeansNoFurtherRequest) {
    api.list("/v2/inAppPurchases/p1/versions", {purchaseVersion("iv1", 1, "APPROVED")}, 50);
    EXPECT_EQ(client->unqueuePurchase("app1", "p1"), 0);
    EXPECT_EQ(sent(), (std::vector<std::string>{"GET /v2/inAppPurchases/p1/versions"}));
}

TEST_F(ASCUnqueuePurchaseTests, DeletesEveryItemOfThePurchaseFromUnsentSubmissions) {
    api.list("/v2/inAppPurchases/p1/versions",
             {purchaseVersion("iv1", 1, "READY_FOR_REVIEW"), purchaseVersion("iv0", 0, "APPROVED")}, 50);
    api.list("/v1/reviewSubmissions",
             {FakeAppStoreConnect::resource("reviewSubmissions", "sub1", {{"platform", "IOS"}}),
              FakeAppStoreConnect::resource("reviewSubmissions", "sent",
                                            {{"submittedDate", "2024-01-01T00:00:00Z"}}),
              FakeAppStoreConnect::resource("reviewSubmissions", "sub3", {{"submittedDate", nullptr}})},
             50);
    api.list("/v1/reviewSubmissions/sub1/items",
             {item("ab|b|iv1"), item("x|y|other"), item("a|iv1"), item("a|b|c|iv1"), item("a|b|iv0"),
              FakeAppStoreConnect::resource("reviewSubmissionItems", "!!not base64"), item("a||b|iv1")},
             50);
    api.list("/v1/reviewSubmissions/sent/items", {item("a|b|iv1")}, 50);
    api.list("/v1/reviewSubmissions/sub3/items", {item("a|b|iv1")}, 50);
    deleteAnswers();

    EXPECT_EQ(client->unqueuePurchase("app&1", "p1"), 3);
    EXPECT_EQ(sent("DELETE"),
              (std::vector<std::string>{"DELETE /v1/reviewSubmissionItems/" + base64URLEncode("ab|b|iv1"),
                                        "DELETE /v1/reviewSubmissionItems/" + base64URLEncode("a||b|iv1"),
                                        "DELETE /v1/reviewSubmissionItems/" + base64URLEncode("a|b|iv1")}));
    EXPECT_EQ(api.requests()[1].queryValue("filter[app]"), "app&1") << "the app id cannot add a filter";
    EXPECT_EQ(api.requests()[1].target,
              "/v1/reviewSubmissions?filter[app]=app%261&filter[state]=READY_FOR_REVIEW&limit=20");
}

TEST_F(ASCUnqueuePurchaseTests, AFailedDeleteEndsTheCallAndEarlierDeletesStay) {
    api.list("/v2/inAppPurchases/p1/versions", {purchaseVersion("iv1", 1, "READY_FOR_REVIEW")}, 50);
    api.list("/v1/reviewSubmissions", {FakeAppStoreConnect::resource("reviewSubmissions", "sub1")}, 50);
    api.list("/v1/reviewSubmissions/sub1/items", {item("a|b|iv1"), item("ab|b|iv1")}, 50);
    api.on("DELETE", "/v1/reviewSubmissionItems/" + base64URLEncode("a|b|iv1"), FakeResponse::empty(204));
    api.on("DELETE", "/v1/reviewSubmissionItems/" + base64URLEncode("ab|b|iv1"),
           FakeAppStoreConnect::errors(409, {{{"detail", "Locked."}}}));
    EXPECT_EQ(errorOf([&] { client->unqueuePurchase("app1", "p1"); }).description(),
              "Apple returned 409. Locked.");
    EXPECT_EQ(sent("DELETE").size(), 2u);
}

} // namespace
} // namespace lumo::testing
