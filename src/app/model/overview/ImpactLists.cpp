/*
 * Builds the card's daily series, country lists and baseline wording from one release impact. The
 * lists depend on each other in order: newLanguages feeds reasons, reasons feeds newRows, newRows
 * feeds moreCountries, and countryRows takes both to leave out what they already hold. Passed
 * along that way, a country lands in at most one list, and one without downloads on either side
 * shows up only if it has a reason. The daily series is separate and joins sales rows to the
 * impact's days by their date text.
 */
#include "app/model/overview/ImpactLists.h"

#include "app/model/PlaceNames.h"
#include "app/model/TimeTexts.h"
#include "base/Text.h"
#include "base/UTCDays.h"
#include "store/Catalog.h"

#include <algorithm>
#include <cmath>

namespace lumo {

namespace {

constexpr double impactListsDaySeconds = 86'400;

bool listsCountry(const std::vector<CountryImpact>& list, const std::string& country) {
    return std::ranges::any_of(list, [&country](const CountryImpact& row) { return row.country == country; });
}

} // namespace

// The first day is the earliest before day if it parses, which can lie further back than the
// window's length. Otherwise it is counted back from go-live: with 14 days and a live date of
// March 17, the range runs from March 3 to March 30.
std::optional<std::pair<std::string, std::string>> ImpactLists::seriesDays(const ReleaseImpact& impact) {
    if (!UTCDays::parse(impact.liveDate)) return std::nullopt;
    std::optional<std::string> first;
    if (!impact.beforeDays.empty() && UTCDays::parse(impact.beforeDays.front()))
        first = impact.beforeDays.front();
    if (!first) first = UTCDays::adding(impact.liveDate, -impact.days);
    // The go-live day is itself the first after day, hence one less than the window.
    const auto last = UTCDays::adding(impact.liveDate, impact.days - 1);
    if (!first || !last) return std::nullopt;
    return std::pair(*first, *last);
}

ImpactLists::Series ImpactLists::dailySeries(const ReleaseImpact& impact, const std::vector<SalesRow>& rows,
                                             const std::string& sku) {
    const auto range = seriesDays(impact);
    if (!range) return {{}, "No sales reports around this update yet"};
    std::map<std::string, int64_t> byDay;
    for (const SalesRow& row : rows)
        if ((row.sku == sku || row.parent == sku) && row.isAppDownload()) byDay[row.date] += row.units;
    std::set<std::string> excluded;
    for (const auto& day : impact.excludedDays)
        excluded.insert(day.date);
    Series series;
    // Days are compared as text, which relies on a date form whose text order is also its time
    // order. The loop also ends if the next day can't be worked out.
    for (std::optional<std::string> day = range->first; day && *day <= range->second;
         day = UTCDays::adding(*day, 1)) {
        const auto found = byDay.find(*day);
        // A day without a matching row is drawn as 0, so the series has no gaps.
        series.days.push_back({*UTCDays::parse(*day), found == byDay.end() ? 0 : found->second,
                               *day >= impact.liveDate, excluded.contains(*day)});
    }
    if (series.days.empty()) series.missing = "No sales reports around this update yet";
    return series;
}

std::set<std::string> ImpactLists::newLanguages(const ReleaseImpact& impact,
                                                const std::vector<Proposal>& uploaded) {
    const auto live = UTCDays::parse(impact.liveDate);
    if (!live) return {};
    std::set<std::string> recent;
    std::set<std::string> older;
    for (const Proposal& proposal : uploaded) {
        if (proposal.status != "uploaded") continue;
        // A proposal without a decision time is dated by its creation.
        const double at = proposal.decidedAt.value_or(proposal.createdAt);
        // The live time is 00:00 UTC, so the extra day in the second test takes in the go-live day
        // itself. Anything sent later lands in neither set.
        if (at < *live - 42 * impactListsDaySeconds)
            older.insert(proposal.locale);
        else if (at <= *live + impactListsDaySeconds)
            recent.insert(proposal.locale);
    }
    std::set<std::string> added;
    // A locale sent both long ago and recently isn't new: sent 60 and 10 days before go-live, it
    // is in both sets and drops out. The sets' own ordering gives set_difference the sorted input
    // it needs.
    std::ranges::set_difference(recent, older, std::inserter(added, added.end()));
    return added;
}

std::map<std::string, std::string> ImpactLists::reasons(const ReleaseImpact& impact,
                                                        const std::set<std::string>& newLanguages) {
    std::map<std::string, std::string> out;
    for (const CountryImpact& country : impact.countries) {
        const auto storefront = Catalog::storefront(Text::lowercased(country.country));
        // An added language takes priority over first downloads, and it gives a reason whatever
        // the country's counts are.
        if (storefront && newLanguages.contains(storefront->locale))
            out[country.country] = PlaceNames::languageName(storefront->locale) + " listing added";
        else if (country.downloadsBefore == 0 && country.downloadsAfter >= 3)
            out[country.country] = "First downloads";
    }
    return out;
}

std::vector<CountryImpact> ImpactLists::newRows(const ReleaseImpact& impact,
                                                const std::map<std::string, std::string>& reasons) {
    std::vector<CountryImpact> rows;
    for (const CountryImpact& country : impact.countries)
        if (reasons.contains(country.country)) rows.push_back(country);
    // The stable sort keeps countries with equal downloads in the impact's order.
    std::ranges::stable_sort(rows, [](const CountryImpact& a, const CountryImpact& b) {
        return a.downloadsAfter > b.downloadsAfter;
    });
    return rows;
}

std::vector<CountryImpact> ImpactLists::moreCountries(const ReleaseImpact& impact,
                                                      const std::vector<CountryImpact>& newRows) {
    std::vector<CountryImpact> rows;
    for (const CountryImpact& country : impact.countries)
        if (country.downloadsBefore == 0 && country.downloadsAfter >= 1 &&
            !listsCountry(newRows, country.country))
            rows.push_back(country);
    return rows;
}

// Takes what remains once both other lists are made, so it has to be called last and with lists
// from the same impact. Countries without downloads on either side are left out.
std::vector<CountryImpact> ImpactLists::countryRows(const ReleaseImpact& impact,
                                                    const std::vector<CountryImpact>& newRows,
                                                    const std::vector<CountryImpact>& moreCountries) {
    std::vector<CountryImpact> rows;
    for (const CountryImpact& country : impact.countries)
        if (country.downloadsBefore + country.downloadsAfter > 0 && !listsCountry(newRows, country.country) &&
            !listsCountry(moreCountries, country.country))
            rows.push_back(country);
    std::ranges::stable_sort(rows, [](const CountryImpact& a, const CountryImpact& b) {
        // Sorts by the larger side, so a country that fell from 50 to 2 still ranks above one that
        // rose from 10 to 30.
        return std::max(a.downloadsBefore, a.downloadsAfter) > std::max(b.downloadsBefore, b.downloadsAfter);
    });
    return rows;
}

int64_t ImpactLists::barScale(const ReleaseImpact& impact) {
    int64_t largest = 0;
    for (const CountryImpact& country : impact.countries)
        largest = std::max({largest, country.downloadsBefore, country.downloadsAfter});
    // The floor of 1 keeps a bar length divided by this scale defined when no country has
    // downloads.
    return std::max<int64_t>(largest, 1);
}

std::string ImpactLists::liveNote(const ReleaseImpact& impact, const std::optional<Cycle>& cycle) {
    // The version has to match, since the impact may belong to an earlier release than the cycle's
    // last one.
    if (!cycle || !cycle->lastRelease || cycle->lastRelease->version != impact.version ||
        !cycle->lastRelease->isEstimated())
        return "";
    return " (" + cycle->lastRelease->liveDescription() + ")";
}

std::string ImpactLists::baselineText(const ReleaseImpact& impact) {
    const std::string days = std::to_string(impact.days);
    if (impact.excludedDays.empty()) return "the " + days + " before";
    return days + " usual day" + (impact.days == 1 ? "" : "s") + " before it (" +
           TimeTexts::dayRangeOf(impact.beforeDays) + ")";
}

std::optional<std::string> ImpactLists::spikeText(const ReleaseImpact& impact) {
    if (impact.excludedDays.empty()) return std::nullopt;
    int64_t total = 0;
    std::vector<std::string> days;
    for (const auto& day : impact.excludedDays) {
        total += day.downloads;
        days.push_back(day.date);
    }
    const size_t count = impact.excludedDays.size();
    // Rounding is used only from 1 up, so a usual day of 0.4 reads "under 1" and not "about 0".
    const std::string usual =
        impact.usualDay < 1 ? "under 1"
                            : "about " + std::to_string(static_cast<long long>(std::round(impact.usualDay)));
    return "Left out " + TimeTexts::dayRangeOf(days) + ": " + std::to_string(total) + " downloads in " +
           std::to_string(count) + " day" + (count == 1 ? "" : "s") + ", far above a usual day (" + usual +
           "). A burst like that usually comes from a promotion or an app listing site, and counting it "
           "would "
           "make any update look like a drop.";
}

} // namespace lumo
