// The fakes write their numbers as App Store Connect does, whatever the locale the window runs in:
// under one whose decimal separator is a comma, "61,990000" would read as no price at all.
#include "SamplePricing.h"
#include "SampleSales.h"
#include "SampleStore.h"
#include "asc/ASCCredentials.h"
#include "asc/AppleAccess.h"
#include "base/Clock.h"
#include "base/CurlHTTPClient.h"
#include "base/UTCDays.h"
#include "fakes/FakeAppStoreConnect.h"
#include "fakes/FakeWorldBank.h"
#include "fakes/TempFolder.h"
#include "pricing/PriceSuggestion.h"
#include "pricing/PurchasePricing.h"
#include "pricing/SalesReport.h"
#include "pricing/WorldBank.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <clocale>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace lumo::sample {
namespace {

// Joins the fake App Store Connect to the app's own client and readers over real HTTP, so a number
// is formatted, sent and parsed with the comma locale in force throughout.
class SampleNumbers : public ::testing::Test {
protected:
    void SetUp() override {
        // setlocale returns null when the system lacks the locale; without the skip the tests
        // would run with the decimal point and prove nothing.
        if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
            GTEST_SKIP() << "the de_DE.UTF-8 locale isn't generated";
    }
    // The locale belongs to the whole process, so a later test would inherit it.
    void TearDown() override { std::setlocale(LC_NUMERIC, "C"); }

    // The issuer and key ID here are the same ones `api` is built with, and the private key is the
    // other half of its public key.
    std::shared_ptr<AppStoreConnect> client() {
        return AppleAccess::localClient(ASCCredentials::make("issuer", "KEY1", key.pkcs8PEM), http,
                                        SystemClock::shared(), api.baseURL());
    }

    testing::TestKey key = testing::TestKey::generate();
    // Members are initialised in declaration order, so `key` has to stand above this.
    testing::FakeAppStoreConnect api{{key.publicPEM, "KEY1", "issuer"}};
    std::shared_ptr<HTTPClient> http = std::make_shared<CurlHTTPClient>();
};

TEST_F(SampleNumbers, PricesReadBackUnderADecimalCommaLocale) {
    testing::FakeWorldBank bank;
    SamplePricing::serve(api, bank);
    const auto rows =
        PurchasePricing::read(*client(), lifetimePurchase.id, WorldBank::fetch(*http, bank.baseURL()));
    // An empty result would let the loop below pass without checking a price.
    ASSERT_FALSE(rows.empty());
    for (const PriceSuggestion& row : rows) {
        ASSERT_TRUE(row.current) << row.territory;
        EXPECT_GT(row.current->point.customerPrice, 0.5) << row.territory;
    }
    EXPECT_TRUE(std::ranges::any_of(rows, [](const PriceSuggestion& row) {
        return row.change().value_or(0) < -0.1;
    })) << "the sample's prices are dear in some countries";
}

TEST_F(SampleNumbers, SalesReadBackUnderADecimalCommaLocale) {
    testing::TempFolder folder;
    SalesRow row;
    // Five days back lies well inside the 91 days SampleSales::serve reads from the store.
    row.date = UTCDays::format(SystemClock::shared().now() - 5 * 86'400);
    row.sku = "chessclock";
    row.units = 3;
    // A fraction is needed here, since a whole number would read back right with either separator.
    row.proceeds = 0.7;
    row.country = "DE";
    row.currency = "EUR";
    row.appleID = std::to_string(busiestStoreID);
    row.productType = "1";
    // The temporary store is destroyed at the end of this statement, before SampleSales opens the
    // same file.
    LumoStore(folder.file("Lumo.sqlite")).saveSalesDay(vendorNumber, row.date, {row});
    SampleSales::serve(api, folder.file("Lumo.sqlite"));
    const auto day = SalesReport::fetchDay(vendorNumber, row.date, *client());
    ASSERT_TRUE(day);
    ASSERT_EQ(day->rows.size(), 1U);
    EXPECT_DOUBLE_EQ(day->rows.front().proceeds, 0.7);
}

} // namespace
} // namespace lumo::sample
