#include "base/LumoError.h"
#include "base/UTCDays.h"
#include "store/StoreFixture.h"

#include <nlohmann/json.hpp>

using namespace lumo;

namespace store_sales_tests {

SalesRow sale(std::string sku, int64_t units, std::string type, std::optional<std::string> version,
              std::optional<std::string> parent = std::nullopt, std::string appleID = "111") {
    return {"ignored", "US", std::move(sku), std::move(parent), std::move(appleID), std::move(type),
            units,     0.5,  "USD",          std::move(version)};
}

class StoreSales : public lumo::testing::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        addApp("111");
    }
};


TEST_F(StoreSales, ADayIsReplacedWholeUnderTheDayAskedFor) {
    store->saveSalesDay("v", "2024-05-01", {sale("app", 3, "1", "2.0"), sale("app", 1, "7", std::nullopt)});
    clock.advance(60);
    store->saveSalesDay("v", "2024-05-01", {sale("app", 5, "1", "")});
    const auto rows = store->salesRows("v", "2024-05-01", "2024-05-01");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].date, "2024-05-01") << "the asked day, not the row's";
    EXPECT_EQ(rows[0].units, 5);
    EXPECT_EQ(rows[0].version, "") << "an empty version stays text";
    EXPECT_EQ(value("SELECT fetched_at FROM sales_days WHERE vendor='v'").doubleValue(), clock.now());
    EXPECT_EQ(value("SELECT typeof(version) FROM sales").textValue(), "text");

    store->saveSalesDay("v", "2024-05-02", {});
    EXPECT_EQ(store->fetchedSalesDays("v"), (std::set<std::string>{"2024-05-01", "2024-05-02"}));
    EXPECT_TRUE(store->salesRows("v", "2024-05-02", "2024-05-02").empty());
    EXPECT_TRUE(store->fetchedSalesDays("w").empty());
}

TEST_F(StoreSales, DaysWithoutVersionsAndOneAppsRowsByIndex) {
    store->saveSalesDay("v", "2024-05-03",
                        {sale("app", 1, "1", "2.0"), sale("coins", 2, "IA1", "", "app"),
                         sale("other", 4, "1", "1.0"), sale("app", 1, "1", "2.0", "app")});
    store->saveSalesDay("v", "2024-05-01", {sale("app", 1, "1", std::nullopt)});
    store->saveSalesDay("v", "2024-05-02", {sale("app", 1, "1", std::nullopt)});
    store->saveSalesDay("w", "2024-04-01", {sale("app", 1, "1", std::nullopt)});
    EXPECT_EQ(store->salesDaysMissingVersion("v"), (std::vector<std::string>{"2024-05-01", "2024-05-02"}));

    std::multiset<std::string> skus;
    for (const SalesRow& row : store->appSalesRows("v", "app", "2024-05-02", "2024-05-03"))
        skus.insert(row.sku + "/" + row.date);
    EXPECT_EQ(skus, (std::multiset<std::string>{"app/2024-05-02", "app/2024-05-03", "app/2024-05-03",
                                                "coins/2024-05-03"}))
        << "the app's rows and its purchases' rows once each, in the range only";
}

TEST_F(StoreSales, ReleasesAreInferredFromEachVersionsFirstDownloadOrUpdate) {
    const auto day = [&](const std::string& date, std::vector<SalesRow> rows) {
        store->saveSalesDay("v", date, rows);
    };
    day("2024-05-01", {sale("app", 5, "1", "2.0"), sale("app", 1, "IA1", "3.0")});
    day("2024-05-02", {sale("app", 1, "1F", "")});                                 // no version
    day("2024-05-03", {sale("app", 0, "1", "2.3"), sale("app", 2, "IA1", "2.3")}); // no units; a purchase
    day("2024-05-04", {sale("app", 2, "7T", "2.1"), sale("other", 9, "1", "2.2", std::nullopt, "222")});
    day("2024-05-05", {sale("app", 3, "1", "2.1")});
    store->saveRelease("111", "2.4", 10, "owner", std::nullopt);
    day("2024-05-06", {sale("app", 3, "1", "2.4")});

    EXPECT_EQ(store->recordReleasesFromSales("v", "111"), 1);
    const double noon = UTCDays::parse("2024-05-04").value() + 43'200;
    const auto releases = store->releases("111");
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_EQ(releases[0].version, "2.1");
    EXPECT_EQ(releases[0].liveAt, noon);
    EXPECT_EQ(releases[0].source, "sales");
    EXPECT_EQ(releases[0].note, std::nullopt);
    EXPECT_EQ(releases[1].liveAt, 10) << "a version with a release keeps it";
    EXPECT_EQ(store->recordReleasesFromSales("v", "111"), 0) << "twice in a row writes nothing";
    EXPECT_EQ(store->recordReleasesFromSales("w", "111"), 0);
}

TEST_F(StoreSales, AnAppSeenOnOneDayOnlyHasNoInferredRelease) {
    store->saveSalesDay("v", "2024-05-01", {sale("app", 5, "1", "2.0"), sale("app", 1, "7", "2.1")});
    EXPECT_EQ(store->recordReleasesFromSales("v", "111"), 0);
    // A row stored before rows had versions still sets the app's first day.
    raw->exec("INSERT INTO sales(vendor,date,country,sku,apple_id,product_type,units,proceeds,currency) "
              "VALUES('v','2024-04-30','US','app','111','IA1',1,0,'USD')");
    EXPECT_EQ(store->recordReleasesFromSales("v", "111"), 2);
}

TEST(SalesRowJSON, ReadsBackWhatItWritesAndRefusesMistypedFields) {
    const SalesRow full{"2024-05-01", "US", "app", "parent", "111", "1", 3, 0.7, "USD", "2.0"};
    const SalesRow bare{"2024-05-01", "US", "app", std::nullopt, "111", "1", 3, 0.7, "USD", std::nullopt};
    EXPECT_EQ(SalesRow::fromJSON(full.toJSON()), full);
    EXPECT_EQ(SalesRow::fromJSON(bare.toJSON()), bare);
    EXPECT_FALSE(bare.toJSON().contains("parent"));
    EXPECT_FALSE(bare.toJSON().contains("version"));

    for (const auto& [key, value] : std::vector<std::pair<std::string, nlohmann::json>>{
             {"units", "3"}, {"units", 2.5}, {"proceeds", nullptr}, {"date", 20240501}}) {
        nlohmann::json json = full.toJSON();
        json[key] = value;
        EXPECT_THROW(SalesRow::fromJSON(json), LumoError) << key << " " << value.dump();
    }
    nlohmann::json missing = full.toJSON();
    missing.erase("sku");
    EXPECT_THROW(SalesRow::fromJSON(missing), LumoError);
}

} // namespace store_sales_tests
