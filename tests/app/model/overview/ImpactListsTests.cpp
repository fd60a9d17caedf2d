/*
 * Checks how a release's sales figures are turned into the lists and sentences shown around it:
 * the daily series, the newly added languages, the split of countries and the notes on baseline
 * and spikes. The country split is a chain: reasons feeds newRows, newRows feeds moreCountries,
 * and both results are handed to countryRows so that a country lands in one list only. Expected
 * names and date ranges are built with PlaceNames and TimeTexts, so these cases check the sentence
 * around them and not their formatting.
 */
#include "app/model/overview/ImpactLists.h"
#include "app/model/PlaceNames.h"
#include "app/model/TimeTexts.h"
#include "base/UTCDays.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

CountryImpact country(const std::string& code, int64_t before, int64_t after) {
    CountryImpact impact;
    impact.country = code;
    impact.downloadsBefore = before;
    impact.downloadsAfter = after;
    return impact;
}

// The live date is kept as text, which lets a case pass words such as "soon" to reach the path for
// a date that cannot be parsed.
ReleaseImpact impactOn(const std::string& liveDate, int64_t days, std::vector<CountryImpact> countries = {}) {
    ReleaseImpact impact;
    impact.version = "2.1";
    impact.liveDate = liveDate;
    impact.days = days;
    impact.countries = std::move(countries);
    return impact;
}

Proposal uploadedAt(const std::string& locale, double at) {
    Proposal proposal;
    proposal.locale = locale;
    proposal.status = "uploaded";
    proposal.createdAt = at;
    return proposal;
}

// The defaults describe a plain first download of a top-level product; a case overrides the type
// or the parent to test what is counted.
SalesRow row(const std::string& date, const std::string& sku, int64_t units, const std::string& type = "1",
             std::optional<std::string> parent = std::nullopt) {
    SalesRow row;
    row.date = date;
    row.sku = sku;
    row.parent = std::move(parent);
    row.productType = type;
    row.units = units;
    return row;
}

// Keeps the order of the rows, so comparing the result checks sorting as well as membership.
std::vector<std::string> codes(const std::vector<CountryImpact>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows)
        out.push_back(row.country);
    return out;
}

TEST(ImpactLists, DailySeriesTotalsTheAppsDownloadsPerDay) {
    ReleaseImpact impact = impactOn("2026-03-10", 2);
    impact.excludedDays = {{"2026-03-08", 40}};
    // For 10 March the app's 3 and its child's 2 make 5, while the 9 updates are ignored. The last
    // row belongs to another product, so 11 March stays at 0 even though a report row exists for
    // it.
    const std::vector<SalesRow> rows = {row("2026-03-08", "app", 40), row("2026-03-10", "app", 3),
                                        row("2026-03-10", "gems", 2, "1", "app"), // a child of the app counts
                                        row("2026-03-10", "app", 9, "7"),         // updates do not
                                        row("2026-03-11", "other", 5)};
    const auto series = ImpactLists::dailySeries(impact, rows, "app");
    EXPECT_FALSE(series.missing);
    ASSERT_EQ(series.days.size(), 4u) << "two before, two after, empty days included";
    EXPECT_EQ(series.days[0].day, *UTCDays::parse("2026-03-08"));
    EXPECT_TRUE(series.days[0].excluded);
    EXPECT_EQ(series.days[1].downloads, 0);
    EXPECT_FALSE(series.days[1].after);
    EXPECT_EQ(series.days[2].downloads, 5);
    EXPECT_TRUE(series.days[2].after);
    EXPECT_EQ(series.days[3].downloads, 0);

    // A window of zero days and a live date that cannot be parsed end in the same message instead
    // of an empty chart.
    EXPECT_EQ(ImpactLists::dailySeries(impactOn("2026-03-10", 0), rows, "app").missing,
              "No sales reports around this update yet");
    EXPECT_EQ(ImpactLists::dailySeries(impactOn("soon", 3), rows, "app").missing,
              "No sales reports around this update yet");
}

TEST(ImpactLists, NewLanguagesAreThoseFirstSentInTheSixWeeksBeforeGoingLive) {
    const double live = *UTCDays::parse("2026-03-10");
    const double day = 86'400;
    const ReleaseImpact impact = impactOn("2026-03-10", 7);
    // Six weeks are 42 days. German was first sent 50 days before, so sending it again 10 days
    // before does not make it new. French half a day after midnight still falls on the live day
    // and counts; Italian two days later is too late.
    const std::vector<Proposal> uploaded = {
        uploadedAt("de-DE", live - 50 * day), uploadedAt("de-DE", live - 10 * day),
        uploadedAt("fr-FR", live + 0.5 * day), uploadedAt("it", live + 2 * day)};
    EXPECT_EQ(ImpactLists::newLanguages(impact, uploaded), (std::set<std::string>{"fr-FR"}));
    EXPECT_TRUE(ImpactLists::newLanguages(impactOn("later", 7), uploaded).empty());
}

TEST(ImpactLists, CountriesSplitIntoNewFirstDownloadsAndTheRest) {
    // Each country stands for one path. France and Mexico both have 2 downloads, but only France
    // has a new language to explain them; Brazil reaches 3 and qualifies without one. The US and
    // Japan had downloads before, and XX had none in either window.
    const ReleaseImpact impact = impactOn("2026-03-10", 7,
                                          {country("US", 50, 60), country("FR", 0, 2), country("BR", 0, 3),
                                           country("MX", 0, 2), country("JP", 4, 1), country("XX", 0, 0)});
    const auto reasons = ImpactLists::reasons(impact, {"fr-FR"});
    EXPECT_EQ(reasons.at("FR"), PlaceNames::languageName("fr-FR") + " listing added");
    EXPECT_EQ(reasons.at("BR"), "First downloads");
    EXPECT_FALSE(reasons.contains("MX"));
    const auto newRows = ImpactLists::newRows(impact, reasons);
    // Brazil with 3 comes ahead of France with 2, although they were passed in the other order.
    EXPECT_EQ(codes(newRows), (std::vector<std::string>{"BR", "FR"}));
    const auto more = ImpactLists::moreCountries(impact, newRows);
    EXPECT_EQ(codes(more), (std::vector<std::string>{"MX"}));
    // XX is missing here as well, so a country with no downloads on either side gets no row.
    EXPECT_EQ(codes(ImpactLists::countryRows(impact, newRows, more)), (std::vector<std::string>{"US", "JP"}));
    // The scale is the largest single count from either window, here 60 after the release in the
    // US. With nothing but zeros it is 1, so it can still be divided by.
    EXPECT_EQ(ImpactLists::barScale(impact), 60);
    EXPECT_EQ(ImpactLists::barScale(impactOn("2026-03-10", 7, {country("US", 0, 0)})), 1);
}

TEST(ImpactLists, BaselineAndSpikeSentences) {
    ReleaseImpact impact = impactOn("2026-03-10", 1);
    // Without a list of the days used, the text falls back to the window length.
    EXPECT_EQ(ImpactLists::baselineText(impact), "the 1 before");
    EXPECT_FALSE(ImpactLists::spikeText(impact));
    impact.beforeDays = {"2026-03-08"};
    impact.excludedDays = {{"2026-03-09", 40}};
    // A usual day below one is worded as under 1; rounding 0.6 would have claimed a whole
    // download.
    impact.usualDay = 0.6;
    EXPECT_EQ(ImpactLists::baselineText(impact),
              "1 usual day before it (" + TimeTexts::dayRangeOf({"2026-03-08"}) + ")");
    const auto spike = ImpactLists::spikeText(impact);
    ASSERT_TRUE(spike);
    EXPECT_TRUE(spike->starts_with("Left out " + TimeTexts::dayRangeOf({"2026-03-09"}) +
                                   ": 40 downloads in 1 day, far above a usual day (under 1)."))
        << *spike;
    // 2.5 rounds up to 3 and 3.49 rounds down to 3, which fixes rounding to the nearest whole
    // number with halves going up.
    for (const auto& [usual, text] :
         std::vector<std::pair<double, std::string>>{{2.5, "about 3"}, {3.49, "about 3"}}) {
        impact.usualDay = usual;
        EXPECT_NE(ImpactLists::spikeText(impact)->find("(" + text + ")"), std::string::npos) << usual;
    }
}

TEST(ImpactLists, LiveNoteOnlyForAnEstimatedDayOfThisRelease) {
    const ReleaseImpact impact = impactOn("2026-03-10", 7);
    Cycle cycle;
    Release release;
    // Version and day match the impact, so the source is the only thing that differs between the
    // first two checks: sales gives a note, owner gives none.
    release.version = "2.1";
    release.liveAt = *UTCDays::parse("2026-03-10");
    release.source = "sales";
    cycle.lastRelease = release;
    EXPECT_EQ(ImpactLists::liveNote(impact, cycle), " (" + release.liveDescription() + ")");
    cycle.lastRelease->source = "owner";
    EXPECT_EQ(ImpactLists::liveNote(impact, cycle), "");
    EXPECT_EQ(ImpactLists::liveNote(impact, std::nullopt), "");
}

} // namespace
} // namespace lumo
