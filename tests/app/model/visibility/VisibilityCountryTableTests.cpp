// The visibility card's country table as plain rows: the sides and change texts, the sort values
// with a rise from nothing and no value at all, and the show-all label at its bound.
#include "app/model/visibility/VisibilityCountryTable.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Every flag starts out true, so a test that wants a missing side switches it off itself. Page
// views are a twentieth of impressions, and downloads are the same for each country, which the
// sorting test uses as a tie.
CountryVisibility tableCountry(std::string territory, double seenBefore, double seenAfter) {
    CountryVisibility c;
    c.territory = std::move(territory);
    c.before.impressions = seenBefore;
    c.after.impressions = seenAfter;
    c.before.pageViews = seenBefore / 20;
    c.after.pageViews = seenAfter / 20;
    c.before.firstDownloads = 1.5;
    c.after.firstDownloads = 2;
    c.discoveryBefore = c.discoveryAfter = c.discoveryComparable = true;
    c.downloadsBefore = c.downloadsAfter = c.downloadsComparable = true;
    return c;
}

// Sorts through the table's own sortValue and returns just the territory codes, so that an
// expected order can be written as a short list.
std::vector<std::string> territoriesIn(const std::vector<VisibilityCountryTable::Row>& rows,
                                       const TableSort& sort) {
    const auto ordered = sort.sorted(rows, &VisibilityCountryTable::sortValue);
    std::vector<std::string> out;
    for (const auto& row : ordered)
        out.push_back(row.country.territory);
    return out;
}

// Whether a side is shown follows from the flags, not from the numbers. The change is that of the
// seen column: 100 to 104 is 4% up.
TEST(VisibilityCountryTable, RowTextsShowMissingSidesAndTheChangeOnlyWhenComparable) {
    auto both = VisibilityCountryTable::row(tableCountry("DE", 100, 104));
    EXPECT_EQ(both.name, "Germany");
    EXPECT_EQ(both.seen, (VisibilityCountryTable::BeforeAfter{"100", "104"}));
    EXPECT_EQ(both.views, (VisibilityCountryTable::BeforeAfter{"5", "5.2"}));
    EXPECT_EQ(both.downloads, (VisibilityCountryTable::BeforeAfter{"1.5", "2"}));
    EXPECT_EQ(both.change, (ReviewTexts::ChangeLabel{"▲ 4%", Tone::good}));

    auto afterOnly = tableCountry("FR", 0, 12);
    // The after side stays available, so 12 and 12 / 20 = 0.6 are shown next to a dash.
    afterOnly.discoveryBefore = afterOnly.discoveryComparable = false;
    // The counts 1.5 and 2 are still in the country, yet both sides become dashes.
    afterOnly.downloadsBefore = afterOnly.downloadsAfter = false;
    const auto row = VisibilityCountryTable::row(afterOnly);
    EXPECT_EQ(row.seen, (VisibilityCountryTable::BeforeAfter{"—", "12"}));
    EXPECT_EQ(row.views, (VisibilityCountryTable::BeforeAfter{"—", "0.6"}));
    EXPECT_EQ(row.downloads, (VisibilityCountryTable::BeforeAfter{"—", "—"}));
    EXPECT_EQ(row.change, (ReviewTexts::ChangeLabel{"—", Tone::none}));

    // Both sides are comparable here, but going from 0 to 0 has no percentage, so the change is a
    // dash as well.
    EXPECT_EQ(VisibilityCountryTable::row(tableCountry("JP", 0, 0)).change.text, "—");
}

// For seenChange, BR rises from nothing and ranks above any percentage, ahead of US at +200%, FR
// at +10% and DE at -20%. JP has no change at all and stays last in both directions. The country
// key goes by the displayed name, which puts France ahead of Germany although DE precedes FR.
TEST(VisibilityCountryTable, SortsBySeenFirstAndKeepsRowsWithoutAChangeLast) {
    VisibilityImpact analysis;
    // The input order matters: with downloads equal everywhere, or with an unknown key, the rows
    // must come back exactly in this order.
    analysis.countries = {tableCountry("DE", 50, 40), tableCountry("US", 100, 300), tableCountry("JP", 0, 0),
                          tableCountry("BR", 0, 3), tableCountry("FR", 10, 11)};
    const auto rows = VisibilityCountryTable::rows(analysis);
    const struct {
        TableSort sort;
        std::vector<std::string> order;
    } cases[] = {
        {VisibilityCountryTable::defaultSort(), {"US", "DE", "FR", "BR", "JP"}},
        {{"seenChange", false}, {"BR", "US", "FR", "DE", "JP"}},
        {{"seenChange", true}, {"DE", "FR", "US", "BR", "JP"}},
        {{"country", true}, {"BR", "FR", "DE", "JP", "US"}},
        {{"downloads", true}, {"DE", "US", "JP", "BR", "FR"}},
        {{"unknown", false}, {"DE", "US", "JP", "BR", "FR"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(territoriesIn(rows, c.sort), c.order) << c.sort.key << c.sort.ascending;
}

// Ten rows need no switch, so the label starts at eleven; once the list is expanded, the same
// place offers the way back.
TEST(VisibilityCountryTable, ShowAllLabelAppearsFromElevenRowsAndCountNoteNamesEveryCountry) {
    EXPECT_EQ(VisibilityCountryTable::showAllLabel(10, false), std::nullopt);
    EXPECT_EQ(VisibilityCountryTable::showAllLabel(11, false), "All 11 countries");
    EXPECT_EQ(VisibilityCountryTable::showAllLabel(11, true), "Show fewer");
    EXPECT_EQ(VisibilityCountryTable::countNote(175), "175 with numbers · per day, before → after");
}

} // namespace
} // namespace lumo::testing
