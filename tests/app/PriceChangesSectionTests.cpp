/*
 * Checks the list of price changes on the overview: which rows it has, which one is open and what
 * its detail shows. The tests build impacts in memory and hand them to `show`; rows then open and
 * close by click or through `toggle`, addressed by the event's ID.
 */
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/overview/PriceChangesSection.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace lumo {
namespace {

PriceChangeImpact impactNamed(const std::string& name, int64_t days = 14) {
    PriceChangeImpact impact;
    impact.event.purchaseID = name;
    impact.event.name = name;
    impact.event.day = "2026-01-05";
    impact.days = days;
    // The territory gets a price but no sales, which is what makes the section fold it away as
    // quiet.
    TerritoryPriceImpact quiet;
    quiet.territory = "DEU";
    quiet.currency = "EUR";
    quiet.priceAfter = 1.99;
    impact.territories = {quiet};
    impact.event.changes.resize(1);
    return impact;
}

TEST(PriceChangesSection, OneRowOpenAtATimeKeptAcrossReloads) {
    PriceChangesSection section;
    section.show({}, true);
    EXPECT_TRUE(section.isHidden()) << "nothing to list";

    const std::vector impacts{impactNamed("Coins"), impactNamed("Gems"), impactNamed("Pro")};
    section.show(impacts, false);
    EXPECT_FALSE(section.isHidden());
    ASSERT_EQ(section.rows().size(), 3);
    // Dividers stand between rows only: two for three rows, none for a single one.
    EXPECT_EQ(section.findChildren<Divider*>().size(), 2);
    EXPECT_FALSE(section.detail());

    const std::string gems = impacts[1].event.id();
    QTest::mouseClick(section.rows()[1], Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(section.openID(), gems);
    ASSERT_TRUE(section.detail());
    section.toggle(impacts[2].event.id());
    EXPECT_EQ(section.openID(), impacts[2].event.id()) << "opening a row closes the other";
    section.toggle(impacts[2].event.id());
    EXPECT_FALSE(section.openID());

    section.toggle(gems);
    // Gems moves from the second row to the first here, so the open row has to be remembered by
    // ID, not by position.
    section.show({impacts[1], impacts[2]}, true);
    EXPECT_EQ(section.openID(), gems) << "still listed, still open";
    section.show({impacts[2]}, true);
    EXPECT_FALSE(section.openID());
    EXPECT_TRUE(section.findChildren<Divider*>().empty());
}

TEST(PriceChangesSection, QuietTerritoriesShowOnRequest) {
    PriceChangesSection section;
    const PriceChangeImpact impact = impactNamed("Coins");
    section.show({impact}, true);
    section.toggle(impact.event.id());
    auto* quiet = section.detail()->findChild<ActionButton*>();
    ASSERT_TRUE(quiet);
    EXPECT_EQ(quiet->text(), "1 country with no sales either side");
    // The pointer is used again after the click, so the section has to keep this button and change
    // its text.
    quiet->click();
    EXPECT_EQ(quiet->text(), "Hide countries without sales");
}

} // namespace
} // namespace lumo
