#include "store/LumoWork.h"
#include "store/StoreFixture.h"

#include <gtest/gtest.h>

using lumo::LumoWork;

TEST(LumoWork, SummaryNamesWhatWasSent) {
    const struct {
        LumoWork work;
        const char* summary;
    } cases[] = {
        {{0, 0, 0, std::nullopt}, "Lumo hasn't changed anything on the App Store for this app yet."},
        {{0, 0, 0, "2.1"}, "Lumo sent: uploaded to 2.1."},
        {{0, 0, 0, ""}, "Lumo sent: uploaded to ."},
        {{1, 2, 0, std::nullopt}, "Lumo sent: listing text in 1 language \u00b7 2 in-app purchase texts."},
        {{3, 1, 1, "1.0"},
         "Lumo sent: listing text in 3 languages \u00b7 1 in-app purchase text \u00b7 1 price change \u00b7 "
         "uploaded to 1.0."},
        {{0, 0, 12, std::nullopt}, "Lumo sent: 12 price changes."},
    };
    for (const auto& test : cases)
        EXPECT_EQ(test.work.summary(), test.summary);
}

namespace {

class StoreWork : public lumo::testing::StoreFixture {
protected:
    void proposal(const std::string& locale, const std::string& status) {
        raw->run(
            "INSERT INTO proposals(app_id,locale,listing,rationale,keywords,status,created_by,created_at) "
            "VALUES('app',?,'{}','','[]',?,'a',0)",
            {locale, status});
    }
    void purchaseDraft(const std::string& status) {
        raw->run(
            "INSERT INTO purchase_drafts(app_id,purchase_id,product_id,kind,locale,name,status,created_by,"
            "created_at) VALUES('app','p','com.x','consumable','en-US','Coins',?,'a',0)",
            {status});
    }
};

} // namespace

TEST_F(StoreWork, CountsWhatWasUploaded) {
    addApp("app");
    addApp("other");
    EXPECT_EQ(store->work("app"), (LumoWork{}));
    proposal("de-DE", "uploaded");
    proposal("de-DE", "uploaded");
    proposal("fr-FR", "uploaded");
    proposal("it-IT", "approved");
    purchaseDraft("uploaded");
    purchaseDraft("draft");
    raw->run(
        "INSERT INTO price_changes(app_id,purchase_id,territory,currency,after,changed_at) "
        "VALUES('app','p','USA','USD',1.99,0),('app','p','DEU','EUR',1.99,0),('other','p','USA','USD',1,0)");
    store->setAppSetting("app", "uploadedVersion", "2.0", 0);
    EXPECT_EQ(store->work("app"), (LumoWork{2, 1, 2, "2.0"}));
    EXPECT_EQ(store->work("nobody").summary(),
              "Lumo hasn't changed anything on the App Store for this app yet.");
}
