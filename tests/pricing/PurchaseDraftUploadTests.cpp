/*
 * Checks how approved text drafts become an ordered list of App Store Connect requests. One helper
 * describes the drafts and another what the store holds; uploadPlan() compares the two, and
 * requests() flattens the steps to text so that method, path and body are checked at once. The
 * editable version decides the shape of a plan: with one, texts are changed directly; without one,
 * a step that starts a version comes first and later steps refer to it by placeholders. Drafts
 * with trouble show up as blockers, warnings or held entries.
 */
#include "asc/ASCContext.h"
#include "pricing/PurchaseDraftUpload.h"
#include "store/PurchaseDraft.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace lumo;

namespace purchase_draft_upload_tests {

// By default a draft belongs to the purchase in context(), through the id p1. A description left
// out stays unset, and then no description is planned.
PurchaseDraft draft(const std::string& locale, const std::string& name,
                    std::optional<std::string> description = std::nullopt, const std::string& purchase = "p1",
                    const std::string& kind = "CONSUMABLE") {
    PurchaseDraft made;
    made.appID = "app";
    made.purchaseID = purchase;
    made.productID = "gold.pack";
    made.kind = kind;
    made.locale = locale;
    made.name = name;
    made.description = std::move(description);
    made.status = "approved";
    return made;
}

// The store's side: one purchase with a German and an English text. The id loc/en holds a slash so
// that path encoding shows. An unset draftVersion means there is no editable version; locked, when
// set, is the reason that ends up in the warning.
ASCContext context(std::optional<std::string> draftVersion, std::optional<std::string> locked = std::nullopt,
                   const std::string& kind = "CONSUMABLE") {
    ASCPurchase purchase;
    purchase.kind = kind;
    purchase.id = "p1";
    purchase.productID = "gold.pack";
    purchase.texts = {{"de-DE", "Gold", "Viel Gold", "loc-de"}, {"en-US", "Gold", "Lots of gold", "loc/en"}};
    purchase.textLocked = std::move(locked);
    purchase.draftVersion = std::move(draftVersion);
    return {{}, {purchase}};
}

// Bodies are compared as text, so the order of JSON keys counts; the expected ones have them
// alphabetically.
std::vector<std::string> requests(const UploadPlan& plan) {
    std::vector<std::string> lines;
    for (const UploadStep& step : plan.steps)
        lines.push_back(std::to_string(step.id) + " " + step.method + " " + step.path + " " + step.body);
    return lines;
}

TEST(PurchaseDraftUpload, WithoutAnEditableVersionOneVersionStartComesFirst) {
    // de-DE changes the name, en-US repeats the stored name and changes the description, and the
    // purchase has no French or Spanish text yet. So the first two become a PATCH with just the
    // changed field and the others a POST. es-ES has no description, and its body leaves the key
    // out.
    const std::vector<PurchaseDraft> drafts{draft("de-DE", "Goldschatz"), draft("en-US", "Gold", "More gold"),
                                            draft("fr-FR", "Or", "Beaucoup d'or"), draft("es-ES", "Oro")};
    // Ids count up from the last argument in the order of the steps: 10 starts the version, 11 to
    // 14 build on it.
    const UploadPlan plan = PurchaseDraftUpload::uploadPlan(context(std::nullopt), drafts, 10);
    // The ids of the new version aren't known while planning. PATCH paths therefore hold (new
    // version) and their bodies no id, while POST bodies hold an empty version id.
    EXPECT_EQ(requests(plan),
              (std::vector<std::string>{
                  R"(10 POST /v1/inAppPurchaseVersions {"data":{"relationships":{"inAppPurchase":{"data":{"id":"p1","type":"inAppPurchases"}}},"type":"inAppPurchaseVersions"}})",
                  R"(11 PATCH /v2/inAppPurchaseLocalizations/(new version) {"data":{"attributes":{"name":"Goldschatz"},"type":"inAppPurchaseLocalizations"}})",
                  R"(12 PATCH /v2/inAppPurchaseLocalizations/(new version) {"data":{"attributes":{"description":"More gold"},"type":"inAppPurchaseLocalizations"}})",
                  R"(13 POST /v2/inAppPurchaseLocalizations {"data":{"attributes":{"description":"Beaucoup d'or","locale":"fr-FR","name":"Or"},"relationships":{"version":{"data":{"id":"","type":"inAppPurchaseVersions"}}},"type":"inAppPurchaseLocalizations"}})",
                  R"(14 POST /v2/inAppPurchaseLocalizations {"data":{"attributes":{"locale":"es-ES","name":"Oro"},"relationships":{"version":{"data":{"id":"","type":"inAppPurchaseVersions"}}},"type":"inAppPurchaseLocalizations"}})"}));
    // The step that starts the version carries the mark too, not just those that wait for it.
    for (const UploadStep& step : plan.steps) {
        EXPECT_EQ(step.newVersionFor, "p1");
        EXPECT_EQ(step.product, "gold.pack");
    }
    // A version belongs to the whole purchase, so the step that starts it has no locale.
    EXPECT_EQ(plan.steps[0].locale, "");
    EXPECT_EQ(plan.steps[0].kind, UploadStep::Kind::startPurchaseVersion);
    EXPECT_EQ(plan.steps[2].fields, (std::map<std::string, std::string>{{"description", "More gold"}}));
    EXPECT_EQ(plan.steps[3].kind, UploadStep::Kind::addPurchaseLanguage);
    EXPECT_TRUE(plan.blockers.empty());
}

TEST(PurchaseDraftUpload, AnEditableVersionTakesTextsDirectly) {
    // The second and third drafts leave the store as it is: an empty description counts as none
    // given, not as a wish to clear the stored one. They use up no ids either, so Gold! becomes
    // step 1.
    const std::vector<PurchaseDraft> drafts{draft("de-DE", "Goldschatz"), draft("en-US", "Gold", "Lots of gold"),
                                            draft("en-US", "Gold", ""), draft("en-US", "Gold!"), draft("fr-FR", "Or")};
    const UploadPlan plan = PurchaseDraftUpload::uploadPlan(context("v9"), drafts, 0);
    // A bare slash would split loc/en into two path segments, so it is percent-encoded there; the
    // JSON body keeps the id as it is. The new language points to the existing version v9.
    EXPECT_EQ(requests(plan),
              (std::vector<std::string>{
                  R"(0 PATCH /v2/inAppPurchaseLocalizations/loc-de {"data":{"attributes":{"name":"Goldschatz"},"id":"loc-de","type":"inAppPurchaseLocalizations"}})",
                  R"(1 PATCH /v2/inAppPurchaseLocalizations/loc%2Fen {"data":{"attributes":{"name":"Gold!"},"id":"loc/en","type":"inAppPurchaseLocalizations"}})",
                  R"(2 POST /v2/inAppPurchaseLocalizations {"data":{"attributes":{"locale":"fr-FR","name":"Or"},"relationships":{"version":{"data":{"id":"v9","type":"inAppPurchaseVersions"}}},"type":"inAppPurchaseLocalizations"}})"}))
        << "unchanged texts and an empty description plan nothing";
    for (const UploadStep& step : plan.steps)
        EXPECT_FALSE(step.newVersionFor);

    // Percent-encoding leaves dots alone, and two of them as a path segment mean the parent. Such
    // an id gets a blocker and no step.
    ASCContext badID = context("v9");
    badID.purchases[0].texts[0].id = "..";
    const UploadPlan refused = PurchaseDraftUpload::uploadPlan(badID, {draft("de-DE", "Goldschatz")}, 0);
    EXPECT_TRUE(refused.steps.empty());
    EXPECT_EQ(refused.blockers, std::vector<std::string>{"de-DE gold.pack: \"..\" isn't a valid App Store Connect id."});
}

TEST(PurchaseDraftUpload, MissingLockedAndRuleBreakingDrafts) {
    // The lookup goes by purchase id: p7 is missing although the product id gold.pack exists. The
    // draft ends as a blocker alone, neither planned nor held.
    const UploadPlan gone = PurchaseDraftUpload::uploadPlan(context("v9"), {draft("de-DE", "Gold", {}, "p7")}, 0);
    EXPECT_EQ(gone.blockers, std::vector<std::string>{"de-DE gold.pack: App Store Connect no longer has this product."});
    EXPECT_TRUE(gone.steps.empty());
    EXPECT_TRUE(gone.held.empty());

    const std::string tooLong(31, 'x');
    // The lock outweighs the text rules: the name of 31 characters raises no blocker here. Both
    // drafts share one warning, but each is held under its own product and locale.
    const UploadPlan locked = PurchaseDraftUpload::uploadPlan(
        context("v9", "it is in review"), {draft("de-DE", tooLong), draft("fr-FR", "Or")}, 0);
    EXPECT_EQ(locked.warnings, std::vector<std::string>{"gold.pack: text not sent this time; it is in review"});
    EXPECT_EQ(locked.held, (std::set<std::string>{"gold.pack|de-DE", "gold.pack|fr-FR"}));
    EXPECT_TRUE(locked.steps.empty());
    EXPECT_TRUE(locked.blockers.empty());

    // Without the lock the same name is a blocker, yet its step is planned all the same. A caller
    // has to look at the blockers; steps alone don't mean that a plan may be sent.
    const UploadPlan broken = PurchaseDraftUpload::uploadPlan(context("v9"), {draft("fr-FR", tooLong)}, 0);
    EXPECT_EQ(broken.blockers,
              std::vector<std::string>{"fr-FR gold.pack: Name is 31 characters; Apple allows 2\u201330."});
    EXPECT_EQ(broken.steps.size(), 1u) << "planning goes on";
    EXPECT_TRUE(PurchaseDraftUpload::uploadPlan(context("v9"), {}, 0).steps.empty());
}

TEST(PurchaseDraftUpload, SubscriptionsUseTheirOwnResources) {
    // Store and draft both say SUBSCRIPTION. That changes the version resource, the localization
    // resource and the name of the relationship, while the order of steps and the placeholders
    // stay as for purchases. The draft has no description, so the stored one isn't touched.
    const UploadPlan plan = PurchaseDraftUpload::uploadPlan(context(std::nullopt, std::nullopt, "SUBSCRIPTION"),
                                                            {draft("de-DE", "Pro", {}, "p1", "SUBSCRIPTION")}, 0);
    EXPECT_EQ(requests(plan),
              (std::vector<std::string>{
                  R"(0 POST /v1/subscriptionVersions {"data":{"relationships":{"subscription":{"data":{"id":"p1","type":"subscriptions"}}},"type":"subscriptionVersions"}})",
                  R"(1 PATCH /v2/subscriptionLocalizations/(new version) {"data":{"attributes":{"name":"Pro"},"type":"subscriptionLocalizations"}})"}));
}

} // namespace purchase_draft_upload_tests
