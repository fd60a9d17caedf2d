/*
 * Builds the country table's rows from an analysis and supplies the sort values and captions
 * around them. Each row keeps its country's figures next to the formatted texts, so sorting by a
 * number works on the figure and not on its rounded text.
 */
#include "app/model/visibility/VisibilityCountryTable.h"

#include <limits>

namespace lumo {

namespace {

// The flags decide, not the numbers: a side that reported zero is formatted as a figure, while a
// side without reports gets the dash.
VisibilityCountryTable::BeforeAfter countryTableSides(bool hasBefore, bool hasAfter, double before,
                                                      double after) {
    const std::string missing = "—";
    return {hasBefore ? ReviewTexts::perDayText(before) : missing,
            hasAfter ? ReviewTexts::perDayText(after) : missing};
}

} // namespace

VisibilityCountryTable::Row VisibilityCountryTable::row(const CountryVisibility& country) {
    Row row;
    row.country = country;
    row.name = ReviewTexts::countryDisplayName(country.territory);
    // Impressions and page views share the discovery flags; downloads have flags of their own, so
    // a row can show a dash in some columns and figures in others.
    row.seen = countryTableSides(country.discoveryBefore, country.discoveryAfter, country.before.impressions,
                                 country.after.impressions);
    row.views = countryTableSides(country.discoveryBefore, country.discoveryAfter, country.before.pageViews,
                                  country.after.pageViews);
    row.downloads = countryTableSides(country.downloadsBefore, country.downloadsAfter,
                                      country.before.firstDownloads, country.after.firstDownloads);
    if (country.discoveryComparable)
        row.change = ReviewTexts::changeLabel(country.before.impressions, country.after.impressions);
    else
        row.change = {"—", Tone::none};
    return row;
}

std::vector<VisibilityCountryTable::Row> VisibilityCountryTable::rows(const VisibilityImpact& analysis) {
    std::vector<Row> out;
    out.reserve(analysis.countries.size());
    for (const CountryVisibility& country : analysis.countries)
        out.push_back(row(country));
    return out;
}

// Keys must match the column names exactly; an unknown key gives no value.
std::optional<SortValue> VisibilityCountryTable::sortValue(const Row& row, const std::string& key) {
    const CountryVisibility& c = row.country;
    if (key == "country") return SortValue::text(row.name);
    if (key == "seen") return SortValue::number(c.after.impressions);
    if (key == "views") return SortValue::number(c.after.pageViews);
    if (key == "downloads") return SortValue::number(c.after.firstDownloads);
    if (key == "seenChange") {
        // The change sorts as a share of the earlier figure: 50 to 100 gives 1, and 50 to 0 gives
        // -1. The check for a positive base prevents dividing by zero.
        if (c.before.impressions > 0)
            return SortValue::number((c.after.impressions - c.before.impressions) / c.before.impressions);
        if (c.after.impressions > 0) return SortValue::number(std::numeric_limits<double>::infinity());
        return std::nullopt;
    }
    return std::nullopt;
}

std::string VisibilityCountryTable::countNote(size_t countries) {
    return std::to_string(countries) + " with numbers · per day, before → after";
}

std::optional<std::string> VisibilityCountryTable::showAllLabel(size_t rows, bool showAll) {
    // Exactly ten rows still need no button, since the collapsed table already shows them; eleven
    // give "All 11 countries".
    if (rows <= static_cast<size_t>(collapsedRows)) return std::nullopt;
    return showAll ? std::string("Show fewer") : "All " + std::to_string(rows) + " countries";
}

} // namespace lumo
