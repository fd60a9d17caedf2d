/*
 * Turns the service's model and one change's detail into the VisibilityImpact that is shown for a
 * release. makeImpact leads: it picks a window, derives that window's day counts and its source of
 * downloads as WindowTerms, and passes those terms on to the day lists, the countries and the
 * groups. Country figures come from the detail, while the chart and the search impressions come
 * from the model's daily series. Days are handled as text and compared as text, which needs a
 * spelling with the year first and fixed widths. No state is kept between calls.
 */
#include "base/Text.h"
#include "base/UTCDays.h"
#include "impact/VantorImpact.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace lumo {

namespace {

using DayKind = VisibilityImpact::DayTotals::Kind;

// How far the baseline walk looks back for usable days, and how far the chart reaches before the
// live day.
constexpr int64_t baselineLookBack = 60;
constexpr int64_t conversionChartDays = 28;

// A service count as a whole number: rounded half away from zero or cut, held inside 64 bits.
int64_t conversionWhole(double value, bool round) {
    // Not-a-number has to be caught first, because it fails both comparisons below and would reach
    // the cast.
    if (std::isnan(value)) return 0;
    const double whole = round ? std::round(value) : std::trunc(value);
    // The bounds lie just under 2^63, about 9.223e18, since casting a double outside the 64-bit
    // range is undefined in C++. Infinities end at the limits too. Within the range, 12.5 becomes
    // 13 when rounded and 12 when cut.
    if (whole >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (whole <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(whole);
}

// Reads past the end as 0, so a territory whose list is empty or has one entry still converts.
double conversionEntry(const VantorImpact::Numbers& numbers, std::size_t index) {
    return index < numbers.size() ? numbers[index] : 0;
}

// A gap and a position past the end both read as 0, so a series may be shorter than the
// impressions it is read beside.
double conversionGapped(const VantorImpact::GappedNumbers& numbers, std::size_t index) {
    return index < numbers.size() && numbers[index] ? *numbers[index] : 0;
}

// A total over a window's days; 0 when the window has no day.
double perDay(double total, int64_t days) {
    return days < 1 ? 0 : total / static_cast<double>(days);
}

// The chosen window's day counts and where first downloads come from.
struct WindowTerms {
    int64_t afterDiscovery = 0;
    int64_t baselineDiscovery = 0;
    bool salesMode = false;
    int64_t afterDownloads = 0;
    int64_t baselineDownloads = 0;
    std::set<std::string> excluded;
};

WindowTerms windowTerms(const VantorImpact::Window& window, const std::vector<VantorImpact::Territory>& territories) {
    WindowTerms terms;
    const auto& after = window.daysAfter;
    const auto& before = window.beforeDays;
    terms.afterDiscovery = after.discovery;
    // Without its own count for the period before, the baseline is taken to be as long as the
    // after window.
    terms.baselineDiscovery = before ? before->discovery : after.discovery;
    // Sales figures are used only if the window has at least one sales day and some territory sold
    // at least a fraction of a unit. The choice holds for the whole window, so countries with
    // sales units and countries with downloads are never mixed in one total.
    terms.salesMode = after.sales.value_or(0) >= 1 &&
                      std::any_of(territories.begin(), territories.end(), [](const VantorImpact::Territory& t) {
                          return t.salesUnits && std::any_of(t.salesUnits->begin(), t.salesUnits->end(),
                                                             [](double units) { return units > 0; });
                      });
    if (terms.salesMode) {
        // The dereference is covered by the test above: an absent count reads as 0 there and can't
        // switch sales mode on. With 7 sales days after and no count before, both become 7.
        terms.afterDownloads = *after.sales;
        terms.baselineDownloads = before && before->sales ? *before->sales : terms.afterDownloads;
    } else {
        terms.afterDownloads = after.downloads;
        terms.baselineDownloads = before ? before->downloads : terms.afterDownloads;
    }
    if (window.excludedDays)
        for (const auto& day : *window.excludedDays)
            terms.excluded.insert(day.day);
    return terms;
}

// The after window's days from its first day on; a count beyond any real window is held to the
// answers' entry limit.
std::vector<std::string> afterDayList(const VantorImpact::Window& window, int64_t count) {
    std::vector<std::string> days;
    const auto wanted = static_cast<std::size_t>(std::clamp<int64_t>(count, 0, VantorImpact::maxEntries));
    // The list grows on each round, so the loop ends even when shiftDay can't read the day and
    // returns it unchanged. A count of 3 gives the first day and the two after it, and a count of
    // zero or less gives an empty list.
    for (std::string day = window.afterStart; days.size() < wanted; day = VantorImpact::shiftDay(day, 1))
        days.push_back(day);
    return days;
}

// The baseline's usable days back from its last day, in ascending order; may stay short.
std::vector<std::string> baselineDayList(const VantorImpact::Window& window, const WindowTerms& terms,
                                         const std::string& liveDay) {
    std::deque<std::string> days;
    std::string day = window.beforeEnd;
    // Excluded days and the live day are stepped over without being counted, so the walk reaches
    // further back to fill its count. With 7 days wanted and 2 excluded ones on the way, it looks
    // at 9 days. After 60 days it stops with what it has found.
    for (int64_t looked = 0; looked < baselineLookBack && static_cast<int64_t>(days.size()) < terms.baselineDiscovery;
         ++looked, day = VantorImpact::shiftDay(day, -1))
        if (!terms.excluded.count(day) && day != liveDay) days.push_front(day);
    return {days.begin(), days.end()};
}

// Whether Apple reported the territory: both periods, or the first (last) when `entry` says which.
bool reportedBoth(const VantorImpact::Numbers& periods) {
    // Exactly two positive entries are needed, so a list of any other length makes the periods not
    // comparable.
    return periods.size() == 2 && periods[0] > 0 && periods[1] > 0;
}

bool reportedIn(const VantorImpact::Numbers& periods, bool first) {
    // An empty list passes here, unlike in reportedBoth. With a single entry, front and back are
    // the same number, and it stands for both periods.
    return periods.empty() || (first ? periods.front() : periods.back()) > 0;
}

CountryVisibility countryOf(const VantorImpact::Territory& territory, const WindowTerms& terms,
                            const std::set<std::string>& newLanguageCountries) {
    static const VantorImpact::Numbers none;
    // In sales mode a territory without sales units gets the empty list and so 0 downloads, rather
    // than figures from the other source.
    const auto& downloads = terms.salesMode ? (territory.salesUnits ? *territory.salesUnits : none) : territory.downloads;
    CountryVisibility country;
    country.territory = Text::uppercased(territory.territory);
    // Entry 0 of each list belongs to the period before the change and entry 1 to the period after
    // it.
    for (std::size_t entry : {0u, 1u}) {
        auto& totals = entry == 0 ? country.before : country.after;
        totals.impressions = perDay(conversionEntry(territory.impressions, entry), terms.afterDiscovery);
        totals.pageViews = perDay(conversionEntry(territory.pageViews, entry), terms.afterDiscovery);
        totals.firstDownloads = perDay(conversionEntry(downloads, entry), terms.afterDownloads);
    }
    // The code has just been put in upper case, so the set must hold upper-case codes to match.
    country.newLanguage = newLanguageCountries.count(country.territory) > 0;
    country.affected = territory.affected;
    const auto& reported = territory.reported;
    const bool afterDiscovery = terms.afterDiscovery >= 1, beforeDiscovery = terms.baselineDiscovery >= 1;
    const bool afterDownloads = terms.afterDownloads >= 1, beforeDownloads = terms.baselineDownloads >= 1;
    // Anything but a full pair of sales units clears all three download flags in sales mode.
    const bool salesPair = territory.salesUnits && territory.salesUnits->size() == 2;
    // Each flag needs at least one day in its own period and, if the service sent reported
    // periods, a positive entry there. If it sent none, the day counts alone decide.
    country.discoveryComparable = afterDiscovery && beforeDiscovery && (!reported || reportedBoth(reported->discovery));
    country.discoveryBefore = beforeDiscovery && (!reported || reportedIn(reported->discovery, true));
    country.discoveryAfter = afterDiscovery && (!reported || reportedIn(reported->discovery, false));
    if (terms.salesMode) {
        country.downloadsComparable = afterDownloads && beforeDownloads && salesPair;
        country.downloadsBefore = beforeDownloads && salesPair;
        country.downloadsAfter = afterDownloads && salesPair;
    } else {
        country.downloadsComparable =
            afterDownloads && beforeDownloads && (!reported || reportedBoth(reported->downloads));
        country.downloadsBefore = beforeDownloads && (!reported || reportedIn(reported->downloads, true));
        country.downloadsAfter = afterDownloads && (!reported || reportedIn(reported->downloads, false));
    }
    return country;
}

// Decides whether makeImpact keeps a country. One whose before and after figures add up to nothing
// is left out of the list, and with it out of the totals.
bool hasFigures(const CountryVisibility& country) {
    const auto& b = country.before;
    const auto& a = country.after;
    return b.impressions + b.pageViews + b.firstDownloads + a.impressions + a.pageViews + a.firstDownloads > 0;
}

// The chart's days and the search impressions of both windows from the app's daily series.
struct DailyTotals {
    std::vector<VisibilityImpact::DayTotals> days;
    double baselineSearch = 0;
    double afterSearch = 0;
};

DailyTotals dailyTotals(const VantorImpact::Daily& daily, const VantorImpact::Window& window,
                        const std::string& liveDay, const std::string& chartStart,
                        const std::vector<std::string>& beforeDays, const std::vector<std::string>& afterDays,
                        const std::set<std::string>& excluded) {
    // Sets make the lookup for each day of the series cheap and leave the callers' ordered lists
    // as they are.
    const std::set<std::string> before(beforeDays.begin(), beforeDays.end());
    const std::set<std::string> after(afterDays.begin(), afterDays.end());
    DailyTotals totals;
    std::string date = daily.start;
    // The date moves on in the loop header, so it stays in step with the index when a day is
    // skipped by continue. Impressions set the length, and the other series are read at the same
    // position.
    for (std::size_t i = 0; i < daily.impressions.size(); ++i, date = VantorImpact::shiftDay(date, 1)) {
        // A gap in the impressions drops the whole day, from the chart and from the search sums. A
        // gap in another series only counts as 0.
        if (!daily.impressions[i]) continue;
        const double search = conversionGapped(daily.searchImpressions, i);
        const bool isBefore = before.count(date) > 0, isAfter = after.count(date) > 0;
        // The search sums are taken before the chart's cut below, so they don't depend on how far
        // back the chart reaches.
        if (isBefore) totals.baselineSearch += search;
        if (isAfter) totals.afterSearch += search;
        if (date < chartStart) continue;
        VisibilityImpact::DayTotals day;
        day.date = date;
        day.impressions = conversionWhole(*daily.impressions[i], true);
        day.searchImpressions = conversionWhole(search, true);
        day.pageViews = conversionWhole(conversionGapped(daily.pageViews, i), true);
        day.firstDownloads = conversionWhole(conversionGapped(daily.downloads, i), true);
        if (window.excludedDays) {
            const auto& days = *window.excludedDays;
            const auto spike = std::find_if(days.begin(), days.end(), [&](const auto& d) { return d.day == date; });
            // Page views of an excluded day are cut, not rounded, the same way spikeDays does it,
            // so both places show the same number.
            if (spike != days.end()) day.outsidePageViews = conversionWhole(spike->pageViews, false);
        }
        // The order of the tests settles overlaps: the live day wins over an exclusion, and an
        // exclusion wins over a window. An after day that is also excluded is therefore marked as
        // excluded.
        day.kind = date == liveDay             ? DayKind::live
                   : excluded.count(date) > 0 ? DayKind::excluded
                   : isBefore                 ? DayKind::before
                   : isAfter                  ? DayKind::after
                                              : DayKind::other;
        totals.days.push_back(std::move(day));
    }
    return totals;
}

// Lists the excluded days by date. The sort is stable, so entries for the same day keep the
// service's order.
std::vector<VisibilityImpact::SpikeDay> spikeDays(const VantorImpact::Window& window) {
    std::vector<VisibilityImpact::SpikeDay> spikes;
    if (!window.excludedDays) return spikes;
    for (const auto& excluded : *window.excludedDays) {
        VisibilityImpact::SpikeDay spike{excluded.day, conversionWhole(excluded.pageViews, false), excluded.normal, {}};
        if (excluded.territories)
            for (const auto& entries : *excluded.territories)
                if (!entries.empty())
                    if (const auto* code = std::get_if<std::string>(&entries.front()))
                        spike.topCountries.push_back(Text::uppercased(*code));
        spikes.push_back(std::move(spike));
    }
    std::stable_sort(spikes.begin(), spikes.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
    return spikes;
}

// Compares the changed territories with the rest. It needs the window's metrics and the change's
// territory list, and gives nothing when no metric has a full pair for the changed side. The other
// side may lack some metrics or all of them.
std::optional<VisibilityImpact::Groups> groupsOf(const VantorImpact::Window& window, const VantorImpact::Change& change,
                                                 bool salesMode) {
    if (!window.metrics || !change.territories) return std::nullopt;
    VisibilityImpact::Groups groups;
    groups.changedCount = static_cast<int64_t>(change.territories->size());
    // The first name is the one the result uses and the second is the service's key. In sales mode
    // "downloads" is thus filled from "salesUnits", in line with the country figures.
    const std::pair<const char*, const char*> pairs[] = {
        {"impressions", "impressions"}, {"pageViews", "pageViews"}, {"downloads", salesMode ? "salesUnits" : "downloads"}};
    for (const auto& [name, key] : pairs) {
        if (auto pair = VantorImpact::metricPair(*window.metrics, key, VantorImpact::MetricList::affected))
            groups.changed[name] = *pair;
        if (auto pair = VantorImpact::metricPair(*window.metrics, key, VantorImpact::MetricList::baseline))
            groups.elsewhere[name] = *pair;
    }
    if (groups.changed.empty()) return std::nullopt;
    return groups;
}

} // namespace

// A day that can't be read comes back unchanged, so loops that step with this need a bound of
// their own.
std::string VantorImpact::shiftDay(const std::string& day, int64_t days) {
    return UTCDays::adding(day, days).value_or(day);
}

std::optional<std::string> VantorImpact::pickWindow(const Change& change) {
    if (!change.windows || change.windows->empty()) return std::nullopt;
    const auto& windows = *change.windows;
    // Map order breaks ties: the first name of the largest windows wins.
    const auto longest = [&](bool fullOnly) -> std::optional<std::string> {
        const std::pair<const std::string, Window>* best = nullptr;
        for (const auto& entry : windows)
            if ((!fullOnly || entry.second.isFull()) && (!best || entry.second.days > best->second.days))
                best = &entry;
        return best ? std::optional(best->first) : std::nullopt;
    };
    // A full window comes first, even a shorter one: with a full "7" and an unfinished "28", "7"
    // is chosen. If none is full, "7" is still preferred, and only without it does the longest
    // unfinished window win.
    if (auto full = longest(true)) return full;
    if (windows.count("7")) return "7";
    return longest(false);
}

std::optional<std::pair<double, double>> VantorImpact::metricPair(const std::map<std::string, Metric>& metrics,
                                                                  const std::string& key, MetricList list) {
    const auto metric = metrics.find(key);
    if (metric == metrics.end()) return std::nullopt;
    const auto& numbers = list == MetricList::affected ? metric->second.affected : metric->second.baseline;
    // Both numbers must be there, since half a pair gives nothing to compare.
    if (!numbers || numbers->size() != 2 || !(*numbers)[0] || !(*numbers)[1]) return std::nullopt;
    return std::pair{*(*numbers)[0], *(*numbers)[1]};
}

// Gives nothing when the change has no live day, when it has no window, or when the detail lacks
// the chosen window. fetchedImpact reports that as not worked out, and the snapshot path as no
// snapshot.
std::optional<VisibilityImpact> VantorImpact::makeImpact(const Model& model, const Change& change,
                                                         const std::map<std::string, DetailWindow>& detailWindows,
                                                         const std::set<std::string>& newLanguageCountries) {
    const auto name = pickWindow(change);
    if (!change.liveDay || !name) return std::nullopt;
    // A name from pickWindow means the optional holds windows, so it can be dereferenced here.
    const auto windowEntry = change.windows->find(*name);
    const auto detailEntry = detailWindows.find(*name);
    if (windowEntry == change.windows->end() || detailEntry == detailWindows.end()) return std::nullopt;
    const Window& window = windowEntry->second;
    const auto& territories = detailEntry->second.territories;
    const std::string& liveDay = *change.liveDay;
    const WindowTerms terms = windowTerms(window, territories);

    VisibilityImpact impact;
    impact.afterDays = afterDayList(window, terms.afterDiscovery);
    impact.beforeDays = baselineDayList(window, terms, liveDay);
    for (const Territory& territory : territories) {
        CountryVisibility country = countryOf(territory, terms, newLanguageCountries);
        if (hasFigures(country)) impact.countries.push_back(std::move(country));
    }
    // The chart begins 28 days before the live day, or earlier if the baseline does. A baseline
    // that reaches back 35 days moves the start to day 35, so none of its days is cut off.
    const std::string chartStart =
        std::min(shiftDay(liveDay, -conversionChartDays), impact.beforeDays.empty() ? liveDay : impact.beforeDays.front());
    DailyTotals daily;
    if (model.daily)
        daily = dailyTotals(*model.daily, window, liveDay, chartStart, impact.beforeDays, impact.afterDays, terms.excluded);
    // Only the day list is moved out. The two search sums in the same struct are still read
    // further down.
    impact.daily = std::move(daily.days);
    impact.excludedDays = spikeDays(window);

    // The service's own discovery date is preferred, then the end of the daily series, then the
    // last after day, and finally the live day.
    if (model.reportedThrough && model.reportedThrough->discovery)
        impact.reportedThrough = *model.reportedThrough->discovery;
    else if (model.daily)
        impact.reportedThrough = model.daily->end;
    else
        impact.reportedThrough = impact.afterDays.empty() ? liveDay : impact.afterDays.back();

    for (const CountryVisibility& country : impact.countries) {
        // The pairs hold pointers, so the copies made for the loop still write into the impact's
        // own totals.
        for (auto [totals, from] : {std::pair{&impact.before, &country.before}, std::pair{&impact.after, &country.after}}) {
            totals->impressions += from->impressions;
            totals->pageViews += from->pageViews;
            totals->firstDownloads += from->firstDownloads;
        }
    }
    // Countries carry no search impressions, so these averages come from the daily series. Without
    // a series both are 0.
    impact.before.searchImpressions = perDay(daily.baselineSearch, terms.baselineDiscovery);
    impact.after.searchImpressions = perDay(daily.afterSearch, terms.afterDiscovery);
    impact.groups = groupsOf(window, change, terms.salesMode);

    impact.version = change.version.value_or("");
    impact.liveDate = liveDay;
    impact.days = terms.afterDiscovery;
    impact.newLanguageCountries = newLanguageCountries;
    impact.downloadsFromSales = terms.salesMode;
    // Downloads have their own day counts beside the discovery days above, because sales or
    // download reports can cover a different number of days.
    impact.downloadDays = terms.afterDownloads;
    impact.downloadBaselineDays = terms.baselineDownloads;
    impact.source = VisibilityImpact::Source::vantor(model.computedAt);
    return impact;
}

} // namespace lumo
