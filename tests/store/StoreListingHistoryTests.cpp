#include "base/LumoError.h"
#include "store/StoreFixture.h"

#include <gtest/gtest.h>

using namespace lumo;

namespace {

class StoreListingHistory : public lumo::testing::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        addApp("app");
    }

    void writeSnapshot(const std::string& snapshot, double at) {
        store->setAppSetting("app", "listingSnapshot", snapshot, at);
    }

    // locale|name|subtitle|keywords|observed_at per row, oldest first; "-" for NULL.
    std::vector<std::string> history() {
        std::vector<std::string> rows;
        for (const auto& row : raw->query("SELECT * FROM listing_history ORDER BY observed_at, locale")) {
            std::string line = *row.textValue("locale");
            for (const char* column : {"name", "subtitle", "keywords"})
                line += "|" + row.textValue(column).value_or("-");
            line += "|" + std::to_string(static_cast<int64_t>(*row.doubleValue("observed_at")));
            rows.push_back(line);
        }
        return rows;
    }
};

} // namespace

TEST_F(StoreListingHistory, RecordsOnlyLanguagesThatChanged) {
    writeSnapshot(
        R"([{"locale":"en-US","name":"Notes","subtitle":"Write","keywords":"a,b"},{"locale":"de-DE","name":"Notizen"}])",
        1);
    writeSnapshot(
        R"([{"locale":"en-US","name":"Notes","subtitle":"Write","keywords":"a,b"},{"locale":"de-DE","name":"Notizen"}])",
        2);
    writeSnapshot(
        R"([{"locale":"en-US","name":"Notes","subtitle":"Write fast","keywords":"a,b"},{"locale":"de-DE","name":"Notizen","subtitle":null}])",
        3);
    EXPECT_EQ(history(), (std::vector<std::string>{"de-DE|Notizen|-|-|1", "en-US|Notes|Write|a,b|1",
                                                   "en-US|Notes|Write fast|a,b|3"}));
}

TEST_F(StoreListingHistory, AnEmptyTextDiffersFromNoTextAndEquivalentSpellingsMatch) {
    writeSnapshot(R"([{"locale":"fr-FR","name":"Cafe\u0301"}])", 1);
    writeSnapshot(R"([{"locale":"fr-FR","name":"Caf\u00e9"}])", 2);
    writeSnapshot(R"([{"locale":"fr-FR","name":"Caf\u00e9","subtitle":""}])", 3);
    writeSnapshot(R"([{"locale":"fr-FR","name":"Caf\u00e9","subtitle":""}])", 4);
    ASSERT_EQ(history().size(), 2u);
    EXPECT_EQ(history()[1], "fr-FR|Café||-|3");
}

TEST_F(StoreListingHistory, TheFirstObservationOfAnInstantStays) {
    writeSnapshot(R"([{"locale":"en-US","name":"One"}])", 5);
    writeSnapshot(R"([{"locale":"en-US","name":"Two"}])", 5);
    EXPECT_EQ(history(), std::vector<std::string>{"en-US|One|-|-|5"});
    EXPECT_EQ(store->appSetting("app", "listingSnapshot"), R"([{"locale":"en-US","name":"Two"}])");
}

TEST_F(StoreListingHistory, ASnapshotThatDoesNotDecodeIsRefusedByTheRecorderAndStoredWithoutHistory) {
    for (const std::string snapshot : {"not json", R"({"locale":"en-US"})", R"([{"name":"No locale"}])",
                                       R"([{"locale":"en-US","name":7}])"}) {
        EXPECT_THROW(LumoStore::recordListing(*raw, "app", snapshot, 1), LumoError) << snapshot;
        EXPECT_NO_THROW(writeSnapshot(snapshot, 1));
        EXPECT_EQ(store->appSetting("app", "listingSnapshot"), snapshot);
    }
    EXPECT_TRUE(history().empty());
    store->setAppSetting("app", "listingSnapshot", std::nullopt, 2);
    EXPECT_TRUE(history().empty()) << "removing the snapshot records nothing";
}

TEST_F(StoreListingHistory, AFailingRecorderNeverFailsTheSnapshotWrite) {
    raw->exec("DROP TABLE listing_history");
    EXPECT_THROW(LumoStore::recordListing(*raw, "app", R"([{"locale":"en-US"}])", 1), LumoError);
    EXPECT_NO_THROW(writeSnapshot(R"([{"locale":"en-US","name":"Notes"}])", 1));
    EXPECT_EQ(store->appSetting("app", "listingSnapshot"), R"([{"locale":"en-US","name":"Notes"}])");
}

TEST_F(StoreListingHistory, HistoryGoesWithItsApp) {
    writeSnapshot(R"([{"locale":"en-US","name":"Notes"}])", 1);
    store->deleteApp("app");
    EXPECT_TRUE(history().empty());
}
