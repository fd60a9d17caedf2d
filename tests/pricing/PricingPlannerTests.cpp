/*
 * Checks how a price plan follows from one base territory, a level per territory and a list of
 * price points. Small builders make the points, current prices and levels. The first test runs the
 * whole plan, the second the choice of one point near a target, and the third compares that choice
 * on a sorted and an unsorted list. A plan turns a level into a target price and then into a
 * point, so the prices expected in the first test rest on the choice rules pinned down in the
 * second.
 */
#include "pricing/PricingPlanner.h"

#include <gtest/gtest.h>
#include <random>

using namespace lumo;

namespace pricing_planner_tests {

// Ids follow the position, t0 for the first price, so two points with the same price still differ
// by id. The last field is 70% of the price and isn't read by these tests.
std::vector<PricePoint> points(const std::vector<double>& prices) {
    std::vector<PricePoint> list;
    for (const double price : prices)
        list.push_back({"t" + std::to_string(list.size()), "USA", price, price * 0.7});
    return list;
}

CurrentPrice current(const std::string& territory, double price, bool manual = false,
                     const std::string& currency = "USD") {
    return {territory, currency, {"c-" + territory, territory, price, 0}, manual};
}

PriceLevel level(const std::string& region, double relative) {
    return {region, relative, 1, "2023"};
}

PricingPlanner::Levels levelsOf(const std::vector<PriceLevel>& list) {
    PricingPlanner::Levels levels;
    for (const PriceLevel& one : list)
        levels.emplace(one.region, one);
    return levels;
}

TEST(PricingPlanner, TargetsFollowTheLevelBetweenFloorAndBasePrice) {
    const std::vector<PricePoint> tiers = points({1.99, 2.99, 3.49, 4.49, 4.99, 5.49, 6.99, 9.99, 12.99});
    const std::vector<CurrentPrice> prices{current("USA", 9.99, true), current("AAA", 5), current("BBB", 5),
                                           current("CCC", 5), current("DDD", 5), current("EEE", 5),
                                           current("FFF", 5), current("GGG", 5, true), current("HHH", 5)};
    // These levels probe both limits. BBB's 1.6 would aim at 15.98, where 12.99 is the nearest
    // tier, but the target stops at the base price. FFF's 0.2 would aim at 1.998 and find 1.99;
    // the floor lifts it to the 3.49 that EEE gets from 0.35.
    const PricingPlanner::Levels levels = levelsOf({level("AAA", 0.95), level("BBB", 1.6), level("CCC", 0.9),
                                        level("DDD", 0.5),  level("EEE", 0.35), level("FFF", 0.2),
                                        level("GGG", 0.5),  {"HHH", 0, 1, ""}});
    const auto plan = PricingPlanner::plan(prices, "USA", levels, tiers);
    const auto priceOf = [&](const std::string& territory) { return plan.at(territory).customerPrice; };
    EXPECT_EQ(priceOf("USA"), 9.99);
    // Even taken as they stand, 0.95 × 9.99 = 9.4905 and 0.9 × 9.99 = 8.991 have 9.99 as the one
    // tier within 15%.
    for (const char* full : {"AAA", "BBB", "CCC"})
        EXPECT_EQ(priceOf(full), 9.99) << full;
    EXPECT_EQ(priceOf("DDD"), 4.99) << "4.995 within 0.74925: 4.49, 4.99 and 5.49 count, 4.99 is nearest";
    EXPECT_EQ(priceOf("EEE"), 3.49) << "0.35 × 9.99 = 3.4965";
    EXPECT_EQ(priceOf("FFF"), 3.49);
    EXPECT_FALSE(plan.count("GGG")) << "a manual price outside the base stays out";
    EXPECT_EQ(priceOf("HHH"), 9.99) << "an unusable level counts as none";

    // JPN isn't among the current prices, so the levels have nothing to multiply and the plan
    // stays empty.
    EXPECT_TRUE(PricingPlanner::plan(prices, "JPN", levels, tiers).empty()) << "no base price";
    // A manual base keeps its own point; without a level for the base, levels count against 1.
    const auto noBaseLevel = PricingPlanner::plan({current("USA", 9.99, true), current("DDD", 5)}, "USA",
                                                  levelsOf({level("DDD", 0.5)}), tiers);
    EXPECT_EQ(noBaseLevel.at("DDD").customerPrice, 4.99);
    // The level of the base is the divisor. Without USA's 2.0, DDD's 1.0 would mean the full 9.99.
    const auto relative = PricingPlanner::plan({current("USA", 9.99, true), current("DDD", 5)}, "USA",
                                               levelsOf({level("DDD", 1.0), level("USA", 2.0)}), tiers);
    EXPECT_EQ(relative.at("DDD").customerPrice, 4.99) << "1.0 ÷ 2.0 is half the base price";
}

// A candidate lies within the tolerance, a share of the target, and has a customary ending for its
// currency. The nearest candidate wins; without one the nearest point of any kind does.
TEST(PricingPlanner, NicePointsPreferCustomaryEndingsNearTheTarget) {
    struct Case {
        std::vector<double> prices;
        std::optional<std::string> currency;
        double target;
        double expected;
    };
    // For 4.90 the window reaches 0.735 either way, so 4.99 at a distance of 0.09 is a candidate
    // and beats 4.89 at 0.01. 50.00 loses to 49.00 although it equals the target, because
    // multiples of 50 count from 100 up. A missing currency still accepts .95.
    const std::vector<Case> cases{
        {{149.00, 150.00}, "USD", 149.50, 149.00},  // equal distance: the first listed
        {{150.00, 149.00}, "USD", 149.50, 150.00},
        {{4.89, 6.00}, "USD", 4.90, 4.89},          // no candidate: the nearest anyway
        {{4.89, 4.99}, "USD", 4.90, 4.99},          // a candidate beats a nearer plain point
        {{19.00, 20.00}, "USD", 20.00, 19.00},      // 19 ends in 9; 20 is no candidate
        {{100.00, 99.50}, "USD", 99.60, 100.00},    // 100 is a multiple of 50 from 100 up
        {{120.00, 129.00}, "USD", 120.00, 129.00},
        {{50.00, 49.00}, "USD", 50.00, 49.00},
        {{4.90, 4.80}, "CHF", 4.80, 4.90},          // .90 counts outside the six currencies
        {{4.90, 4.80}, "USD", 4.80, 4.80},
        {{4.95, 4.80}, std::nullopt, 4.80, 4.95},
    };
    for (const Case& c : cases) {
        const auto point = PricingPlanner::nicePoint(points(c.prices), c.currency, c.target, PricingPlanner::tolerance);
        ASSERT_TRUE(point);
        EXPECT_EQ(point->customerPrice, c.expected) << "target " << c.target;
    }
    // An empty list has no nearest point to fall back on, so the result is empty.
    EXPECT_FALSE(PricingPlanner::nicePoint({}, "USD", 1, 0.15));
}

// Compares ids, not prices, so picking the other one of two equal prices fails as well.
TEST(PricingPlanner, SortedPointsChooseAsAFullScanWould) {
    // A far point put first makes the list unsorted, so the full scan decides; it never wins itself.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> cents(1, 3000);
    // At least one price per list: prices.front() needs an element, and the results are
    // dereferenced without a check.
    std::uniform_int_distribution<int> count(1, 40);
    for (int round = 0; round < 500; ++round) {
        std::vector<double> prices;
        for (int i = count(random); i > 0; --i)
            prices.push_back(cents(random) / 100.0);
        if (round % 3 == 0) prices.push_back(prices.front()); // equal prices
        std::sort(prices.begin(), prices.end());
        // Ids are given after sorting, and the copy below carries them along, so the same point
        // has the same id in both lists.
        std::vector<PricePoint> sorted = points(prices);
        std::vector<PricePoint> unsorted = sorted;
        unsorted.insert(unsorted.begin(), PricePoint{"far", "USA", 1e9, 0});
        // Odd rounds add half a cent, which puts the target about midway between two whole-cent
        // prices, such as 4.995 between 4.99 and 5.00, where the handling of near ties shows.
        const double target = cents(random) / 100.0 + (round % 2 ? 0.005 : 0);
        for (const char* currency : {"USD", "JPY"}) {
            EXPECT_EQ(PricingPlanner::nicePoint(sorted, std::string(currency), target, 0.15)->id,
                      PricingPlanner::nicePoint(unsorted, std::string(currency), target, 0.15)->id)
                << "round " << round << ", target " << target;
        }
    }
}

} // namespace pricing_planner_tests
