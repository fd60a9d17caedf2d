#include "store/StoreFixture.h"

#include <gtest/gtest.h>

using lumo::PurchaseDraft;
using lumo::Review;

namespace {

class StorePurchaseDrafts : public lumo::testing::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        addApp("app");
        addApp("other");
    }

    PurchaseDraft save(const std::string& author, const std::string& locale = "de-DE",
                       const std::string& purchase = "p1", const std::string& app = "app") {
        clock.advance(10);
        PurchaseDraft draft;
        draft.appID = app;
        draft.purchaseID = purchase;
        draft.productID = "pro." + purchase;
        draft.kind = "NON_CONSUMABLE";
        draft.locale = locale;
        draft.name = "Pro " + author;
        draft.createdBy = author;
        return store->savePurchaseDraft(draft);
    }

    void review(int64_t draftID, const std::string& reviewer) {
        store->saveReview({"app", PurchaseDraft::reviewSubject(draftID), reviewer, "ok", std::nullopt,
                           std::nullopt, clock.now()});
    }

    std::map<int64_t, std::string> statuses() {
        std::map<int64_t, std::string> found;
        for (const auto& draft : store->purchaseDrafts("app"))
            found[draft.id] = draft.status;
        return found;
    }
};

} // namespace

TEST_F(StorePurchaseDrafts, SavingStampsADraftNowWhateverTheRecordSaid) {
    PurchaseDraft draft;
    draft.appID = "app";
    draft.purchaseID = "p1";
    draft.productID = "pro";
    draft.kind = "SUBSCRIPTION";
    draft.locale = "fr-FR";
    draft.name = "Pro";
    draft.backTranslation = "Pro";
    draft.status = "approved";
    draft.createdBy = "claude";
    draft.createdAt = 5;
    const auto stored = store->savePurchaseDraft(draft);
    EXPECT_GT(stored.id, 0);
    EXPECT_EQ(stored.status, "draft");
    EXPECT_EQ(stored.createdAt, clock.now());
    EXPECT_EQ(stored.description, std::nullopt);
    EXPECT_EQ(stored.backTranslation, "Pro");
    EXPECT_EQ(store->purchaseDrafts("app"), std::vector<PurchaseDraft>{stored});
}

TEST_F(StorePurchaseDrafts, ASecondSaveReplacesOnlyTheAuthorsOpenDraftAndDropsItsReviews) {
    const auto first = save("claude");
    review(first.id, "codex");
    const auto otherAuthor = save("codex");
    const auto otherLocale = save("claude", "fr-FR");
    const auto otherPurchase = save("claude", "de-DE", "p2");
    const auto decided = save("claude", "de-DE", "p3");
    store->setPurchaseDraftStatus(decided.id, "rejected");
    save("claude", "de-DE", "p3");

    const auto second = save("claude");
    const auto remaining = statuses();
    EXPECT_FALSE(remaining.contains(first.id));
    EXPECT_EQ(remaining.size(), 6u);
    EXPECT_EQ(remaining.at(second.id), "draft");
    EXPECT_EQ(remaining.at(otherAuthor.id), "draft");
    EXPECT_EQ(remaining.at(otherLocale.id), "draft");
    EXPECT_EQ(remaining.at(otherPurchase.id), "draft");
    EXPECT_EQ(remaining.at(decided.id), "rejected");
    for (const Review& stale : store->reviews("app"))
        EXPECT_NE(stale.subject, PurchaseDraft::reviewSubject(first.id))
            << "reviews of the replaced draft go";
}

TEST_F(StorePurchaseDrafts, ApprovingSupersedesTheOtherOpenDraftsOfThatPurchaseAndLanguage) {
    const auto approvedBefore = save("claude");
    const auto chosen = save("codex");
    const auto otherLocale = save("gemini", "fr-FR");
    save("gemini", "de-DE", "p1", "other");
    store->setPurchaseDraftStatus(approvedBefore.id, "approved");
    clock.advance(5);
    store->setPurchaseDraftStatus(chosen.id, "approved");
    EXPECT_EQ(statuses(),
              (std::map<int64_t, std::string>{
                  {approvedBefore.id, "superseded"}, {chosen.id, "approved"}, {otherLocale.id, "draft"}}));
    EXPECT_EQ(store->purchaseDrafts("other").front().status, "draft");
    EXPECT_EQ(value("SELECT decided_at FROM purchase_drafts WHERE id=?", {approvedBefore.id}).doubleValue(),
              clock.now());

    store->setPurchaseDraftStatus(chosen.id, "rejected");
    store->setPurchaseDraftStatus(chosen.id, "draft");
    EXPECT_TRUE(value("SELECT decided_at FROM purchase_drafts WHERE id=?", {chosen.id}).isNull());
    EXPECT_EQ(store->purchaseDrafts("app", {"draft"}).size(), 2u);
    store->setPurchaseDraftStatus(9999, "approved"); // no such draft: nothing changes
    EXPECT_EQ(store->purchaseDrafts("app", {}).size(), 3u);
}

TEST_F(StorePurchaseDrafts, RowsWithNullColumnsReadWithDefaults) {
    raw->run("PRAGMA foreign_keys=OFF");
    raw->run("DROP TABLE purchase_drafts");
    raw->run("CREATE TABLE purchase_drafts(id INTEGER PRIMARY KEY, app_id TEXT, purchase_id TEXT, product_id "
             "TEXT, kind TEXT, locale TEXT, name TEXT, description TEXT, back_translation TEXT, status TEXT, "
             "created_by TEXT, created_at REAL, decided_at REAL)");
    raw->run("INSERT INTO purchase_drafts(id, app_id) VALUES(3, 'app')");
    const auto drafts = store->purchaseDrafts("app");
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(drafts[0].id, 3);
    EXPECT_EQ(drafts[0].status, "draft");
    EXPECT_EQ(drafts[0].createdBy, "agent");
    EXPECT_EQ(drafts[0].createdAt, 0.0);
    EXPECT_EQ(drafts[0].name, "");
}
