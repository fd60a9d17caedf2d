/*
 * Checks a widget of country rows by its geometry, its tooltips and what it tells screen readers.
 * Both tests feed it the same three rows and size it to the height it asks for at a width of 260,
 * before they read places or accessible children. Rows are addressed by index from zero, in the
 * order of the country codes.
 */
#include "app/ui/languages/SummaryCountryRows.h"

#include <QAccessible>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Covers three cases: de has a score of 35 and no earlier one, us went from 69 to 72, and fr has
// no score.
std::vector<BoardSummaryTexts::CountryRow> threeRows() {
    return BoardSummaryTexts::countryRows({"de", "us", "fr"}, {{"us", 72}, {"de", 35}}, {{"us", 69}});
}

TEST(SummaryCountryRows, EachRowHasItsPlaceAndTheChangeAndScoreTheirOwnTooltips) {
    SummaryCountryRows rows;
    rows.showRows(threeRows());
    rows.resize(260, rows.heightForWidth(260));

    EXPECT_GT(rows.heightForWidth(260), 0);
    EXPECT_LT(rows.rowRect(0).bottom(), rows.rowRect(1).top()) << "rows stand apart";
    // Index 3 is one past the last row and must give an empty rectangle.
    EXPECT_TRUE(rows.rowRect(3).isEmpty());

    EXPECT_TRUE(rows.changeRect(0).isEmpty()) << "no earlier score, no change";
    EXPECT_EQ(rows.toolTipAt(rows.meterRect(0).center()), "Listing score 35 / 100 (estimate)");
    EXPECT_EQ(rows.toolTipAt(rows.changeRect(1).center()),
              "3 points up since the last weekly check (69 → 72)");
    EXPECT_LT(rows.changeRect(1).right(), rows.meterRect(1).left());
    EXPECT_TRUE(rows.meterRect(2).isEmpty()) << "an unscored country has no meter";
    EXPECT_TRUE(rows.toolTipAt(QPoint(2, rows.rowRect(2).center().y())).isEmpty());
}

TEST(SummaryCountryRows, ScreenReadersHearEveryRowAndTheHeightFollowsTheRows) {
    SummaryCountryRows rows;
    rows.showRows(threeRows());
    const int threeHigh = rows.heightForWidth(260);
    rows.resize(260, threeHigh);
    // A list of rows, each an item of its own at its place.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&rows);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 3);
    EXPECT_TRUE(list->child(0)->text(QAccessible::Name).endsWith(", listing score 35"));
    EXPECT_TRUE(list->child(2)->text(QAccessible::Name).endsWith(", no words yet"));
    EXPECT_EQ(list->child(1)->role(), QAccessible::ListItem);

    auto fewer = threeRows();
    fewer.pop_back();
    rows.showRows(fewer);
    EXPECT_LT(rows.heightForWidth(260), threeHigh);
    // The interface fetched before the change is asked again, so its count must follow the rows
    // now shown.
    EXPECT_EQ(list->childCount(), 2);
}

} // namespace
} // namespace lumo::testing
