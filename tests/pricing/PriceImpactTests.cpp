/*
 * Checks how sales before and after a price change are compared. Each store test records price
 * changes, saves daily sales reports at offsets from one fixed day, and reads back the measured
 * impacts. The last test works without a store and covers how single changes are grouped into
 * events and titled. Reports have to be saved for a day to count as fetched, even when nothing was
 * sold on it.
 */
#include "base/UTCDays.h"
#include "pricing/PriceImpact.h"
#include "store/StoreFixture.h"

#include <limits>

namespace lumo::testing {
namespace {

constexpr const char* vendor = "85";
constexpr const char* changeDay = "2024-05-10";

std::string dayAt(std::int64_t offset) {
    return UTCDays::adding(changeDay, offset).value();
}

double noonOf(std::int64_t offset) {
    // Half a day is 43,200 seconds, so a change lands at noon UTC and an hour either way stays on
    // the same day.
    return *UTCDays::parse(dayAt(offset)) + 43'200;
}

// Price changes name territories with three letters, such as DEU, while sales rows use two, such
// as DE. The impact has to match them up, and a code without a match, such as QQQ, gets no
// country. A missing `before` marks a new price.
PriceChange change(const std::string& territory, std::optional<double> before, double after, double at,
                   const std::string& purchase = "iap1", std::optional<std::string> sku = std::string("com.app.gold"),
                   std::optional<std::string> name = std::nullopt) {
    return {"app", purchase, std::move(sku), std::move(name), territory, "EUR", before, after, at};
}

// Proceeds are per unit, so three units at 0.7 add 2.1 to a sum.
SalesRow sale(std::int64_t offset, const std::string& country, std::int64_t units, double proceeds = 0.7,
              const std::string& sku = "com.app.gold") {
    return {dayAt(offset), country, sku, std::string("app"), "9", "IA1", units, proceeds, "EUR", std::nullopt};
}

class PriceImpactTests : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        addApp("app");
    }

    // Reports fetched from `first` to `last` days around the change, with `rows` on their days.
    void fetch(std::int64_t first, std::int64_t last, const std::vector<SalesRow>& rows, std::int64_t skip = 9999) {
        // Each day in the range is saved, with an empty list if no row falls on it, because a day
        // without sales still differs from a day without a report. Rows dated outside the range
        // are dropped silently. The default for `skip` lies beyond the ranges used here, so
        // nothing is left out.
        for (std::int64_t offset = first; offset <= last; ++offset) {
            if (offset == skip) continue;
            std::vector<SalesRow> ofDay;
            for (const SalesRow& row : rows)
                if (row.date == dayAt(offset)) ofDay.push_back(row);
            store->saveSalesDay(vendor, dayAt(offset), ofDay);
        }
    }

    std::vector<PriceChangeImpact> impacts(std::int64_t window = 28) {
        return PriceImpact::priceChangeImpacts(*store, "app", std::string(vendor), window);
    }
};

TEST_F(PriceImpactTests, WindowsAreEqualFetchedDaysEitherSideOfTheChangeDay) {
    store->recordPriceChanges({change("DEU", 0.99, 1.49, noonOf(0)), change("FRA", 0.99, 0.49, noonOf(0)),
                               change("QQQ", std::nullopt, 1, noonOf(0))});
    std::vector<SalesRow> rows{sale(-1, "DE", 3), sale(-10, "DE", 2, 1.0), sale(1, "DE", 4), sale(10, "DE", 1),
                               sale(-11, "DE", 100), sale(11, "DE", 100), sale(0, "DE", 100),
                               sale(1, "DE", 100, 0.7, "other"), sale(1, "FR", -1), sale(-1, "FR", 1)};
    // Reports end at D+10, so the window of 28 shrinks to ten days on both sides, although there
    // are 40 days before the change. The 100 units on D-11, on the day itself and under another
    // SKU must stay out, leaving 3 + 2 before and 4 + 1 after for Germany.
    fetch(-40, 10, rows);
    const auto measured = impacts();
    ASSERT_EQ(measured.size(), 1u);
    const PriceChangeImpact& impact = measured.front();
    EXPECT_EQ(impact.days, 10);
    EXPECT_EQ(impact.event.title(), "gold");
    EXPECT_EQ(impact.event.raisedCount(), 1);
    EXPECT_EQ(impact.event.loweredCount(), 1);
    EXPECT_EQ(impact.event.newCount(), 1);
    ASSERT_EQ(impact.territories.size(), 3u);
    const TerritoryPriceImpact& germany = impact.territories[0];
    EXPECT_EQ(germany.country, "DE");
    EXPECT_EQ(germany.unitsBefore, 5);
    EXPECT_EQ(germany.unitsAfter, 5);
    EXPECT_DOUBLE_EQ(germany.proceedsBefore, 3 * 0.7 + 2 * 1.0);
    EXPECT_DOUBLE_EQ(germany.proceedsAfter, 5 * 0.7);
    EXPECT_EQ(germany.proceedsCurrency, "EUR");
    EXPECT_NEAR(*germany.priceChange(), 0.5 / 0.99, 1e-12);
    EXPECT_EQ(impact.territories[1].territory, "FRA") << "a sum of 0 sorts after positive sums";
    // One unit sold before and one returned after give (-1 - 1) / 1 = -2.
    EXPECT_EQ(impact.territories[1].unitsChange(), -2.0) << "returns lower the sums";
    EXPECT_EQ(impact.territories[2].territory, "QQQ");
    EXPECT_FALSE(impact.territories[2].country);
    EXPECT_FALSE(impact.territories[2].priceChange());
    EXPECT_EQ(impact.unitsBefore(), 6);
    EXPECT_EQ(impact.unitsAfter(), 4);
    EXPECT_FALSE(impact.hasEnoughSales());
}

TEST_F(PriceImpactTests, MissingReportsAndNeighbouringEventsShortenTheWindows) {
    store->recordPriceChanges({change("DEU", 0.99, 1.49, noonOf(0))});
    fetch(-40, 10, {}, 4);
    EXPECT_EQ(impacts().front().days, 3) << "no report for D+4";

    store->recordPriceChanges({change("DEU", 1.49, 1.99, noonOf(5))});
    // Saves the missing D+4 as well, so from here on the second change is what limits the windows.
    // The later event has 15 days of reports after it but only D+1 to D+4 before it, and both
    // sides must be equally long.
    fetch(4, 20, {});
    const auto both = impacts();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].event.day, dayAt(5));
    EXPECT_EQ(both[0].days, 4) << "back to D+1 at most, never D";
    EXPECT_EQ(both[1].days, 4) << "up to D+4 at most";

    EXPECT_EQ(PriceImpact::priceChangeImpacts(*store, "app", std::nullopt, 28).front().days, 0);
    EXPECT_EQ(PriceImpact::priceChangeImpacts(*store, "app", std::string(), 28).front().territories.front().country,
              "DE");
    EXPECT_EQ(impacts(0).back().days, 1) << "a window of 0 behaves like 1";
}

TEST_F(PriceImpactTests, NoReportTheDayAfterMeansNothingToCompare) {
    store->recordPriceChanges({change("DEU", 0.99, 1.49, noonOf(0))});
    fetch(-40, 0, {sale(-1, "DE", 30)});
    const PriceChangeImpact impact = impacts().front();
    EXPECT_EQ(impact.days, 0);
    // The 30 units sold the day before are not counted either: with no day after the change, the
    // window before it is empty too.
    EXPECT_EQ(impact.territories.front().unitsBefore, 0);
}

TEST_F(PriceImpactTests, AbsurdReportFiguresStopAtTheLimitInsteadOfWrapping) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    store->recordPriceChanges({change("DEU", 0.99, 1.49, noonOf(0))});
    fetch(
        -1, 1,
        {sale(-1, "DE", most / 2 + 1, 1e15), sale(-1, "DE", most / 2 + 1, 1e300), sale(1, "DE", 3, -1e300)});
    const TerritoryPriceImpact germany = impacts().front().territories.front();
    EXPECT_EQ(germany.unitsBefore, most);
    EXPECT_GT(germany.proceedsBefore, 9e12) << "millionths stop at the largest integer";
    EXPECT_LT(germany.proceedsAfter, -9e12);
    EXPECT_NEAR(*germany.unitsChange(), -1.0, 1e-9);
    EXPECT_TRUE(germany.hasSales());
}

TEST(PriceChangeEvent, GroupsByPurchaseAndDayAndTitlesThem) {
    // The two changes of "a" on the same day form one event, an hour apart. It takes the earlier
    // time and lists DEU first. Its title comes from the last part of "x.y.z", since the change
    // for USA has no SKU.
    const std::vector<PriceChange> changes{
        change("USA", 1, 2, noonOf(0), "a", std::nullopt, std::nullopt),
        change("DEU", 1, 2, noonOf(0) - 3600, "a", std::string("x.y.z"), std::nullopt),
        change("AUS", 1, 2, noonOf(0), "b", std::string("..."), std::string("")),
        change("JPN", 1, 1, noonOf(0), "c", std::string(""), std::string("Zed")),
        change("FRA", 1, 2, noonOf(-1), "a")};
    const auto events = PriceChangeEvent::events(changes);
    std::vector<std::string> listed;
    for (const PriceChangeEvent& event : events)
        listed.push_back(event.id() + " " + event.title());
    // Events run from newest to oldest. "b" and "c" share the same time, and "c" comes first
    // although it was passed in later. A name is preferred for the title, and a SKU of dots alone
    // is shown whole.
    EXPECT_EQ(listed, (std::vector<std::string>{"c|2024-05-10 Zed", "b|2024-05-10 ...", "a|2024-05-10 z",
                                                "a|2024-05-09 gold"}));
    EXPECT_EQ(events[2].changedAt, noonOf(0) - 3600);
    EXPECT_EQ(events[2].changes.front().territory, "DEU");
    // A change from 1 to 1 is neither raised, lowered nor new, so it appears in none of the three
    // counts.
    EXPECT_EQ(events[0].raisedCount() + events[0].loweredCount() + events[0].newCount(), 0);
    EXPECT_EQ((PriceChangeEvent{"p", std::nullopt, std::nullopt, "d", 0, {}}.title()), "p");
    EXPECT_FALSE(PriceChangeEvent::make({}));
}

} // namespace
} // namespace lumo::testing
