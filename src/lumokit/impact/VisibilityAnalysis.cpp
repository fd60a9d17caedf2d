/*
 * Compares the days after a release with as many ordinary days before it, overall, per territory
 * and as a chart series. `analyze` sums the rows per day, bounds the after days and lets
 * `scanBefore` walk backwards, picking before days and setting spikes aside. Both windows are then
 * cut to one length and split into engagement and downloads day sets, which feed
 * `countryComparison`, `kindOf` and `windowTotals`. Days are compared as texts, which matches
 * calendar order because they are fixed-width "yyyy-MM-dd".
 */
#include "base/UTCDays.h"
#include "impact/VisibilityImpact.h"

#include <algorithm>
#include <map>

namespace lumo {

namespace {

using Days = std::set<std::string>;
using DayKind = VisibilityImpact::DayTotals::Kind;

// A before day with this many outside page views or more may be unusual.
constexpr int64_t unusualOutsideViews = 20;
// The chart reaches at most this many days before the window start.
constexpr int64_t chartBaselineDays = 28;
constexpr std::size_t spikeCountries = 3;

// Every day from `first` through `last`, in order; empty when `first` is later or does not read.
std::vector<std::string> dayRange(const std::string& first, const std::string& last) {
    std::vector<std::string> days;
    for (auto day = UTCDays::parse(first) ? std::optional(first) : std::nullopt; day && *day <= last;
         day = UTCDays::adding(*day, 1))
        days.push_back(*day);
    return days;
}

// A day without rows gets no entry, so readers of the table must take a missing day as zeros.
// `kind` keeps its default here; `analyze` sets it on a copy.
std::map<std::string, VisibilityImpact::DayTotals> perDayTable(const std::vector<VisibilityRow>& rows) {
    std::map<std::string, VisibilityImpact::DayTotals> table;
    for (const VisibilityRow& row : rows) {
        auto& day = table[row.date];
        day.date = row.date;
        day.impressions += row.impressions;
        if (row.isSearch()) day.searchImpressions += row.impressions;
        day.pageViews += row.pageViews;
        if (row.isOutside()) day.outsidePageViews += row.pageViews;
        day.firstDownloads += row.firstDownloads;
    }
    return table;
}

// Takes its own copy because sorting reorders the values. An even count averages the middle two:
// 2, 4, 10, 30 gives 7.
double median(std::vector<int64_t> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    if (n % 2 == 1) return static_cast<double>(values[n / 2]);
    return static_cast<double>(values[n / 2 - 1] + values[n / 2]) * 0.5;
}

// The territories with the most outside page views on the day, most first.
std::vector<std::string> topOutsideCountries(const std::vector<VisibilityRow>& rows, const std::string& day) {
    std::map<std::string, int64_t> views;
    for (const VisibilityRow& row : rows)
        if (row.date == day && row.isOutside()) views[row.territory] += row.pageViews;
    std::vector<std::pair<std::string, int64_t>> ranked(views.begin(), views.end());
    // The map hands over territories in code order and the stable sort keeps that order among
    // equal counts, so ties come out the same way on each run.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::string> top;
    for (std::size_t i = 0; i < ranked.size() && i < spikeCountries; ++i)
        top.push_back(ranked[i].first);
    return top;
}

// An absent `reported` keeps the whole window, while a present but empty set keeps nothing.
Days reportedPart(const std::vector<std::string>& window, const std::optional<Days>& reported) {
    Days days;
    for (const std::string& day : window)
        if (!reported || reported->count(day)) days.insert(day);
    return days;
}

struct BeforeScan {
    std::vector<std::string> accepted; // in the order examined
    std::vector<VisibilityImpact::SpikeDay> spikes;
    double usual = 0;
};

// Walks the candidates most recent first until `target` usual days are found, leaving out days on
// which page views from outside the App Store spiked.
BeforeScan scanBefore(const std::vector<std::string>& candidates, std::size_t target,
                      const std::map<std::string, VisibilityImpact::DayTotals>& table,
                      const std::vector<VisibilityRow>& rows) {
    const auto outside = [&](const std::string& day) {
        const auto found = table.find(day);
        return found == table.end() ? int64_t{0} : found->second.outsidePageViews;
    };
    BeforeScan scan;
    std::vector<int64_t> views;
    for (const std::string& day : candidates)
        views.push_back(outside(day));
    // The median covers every candidate before one is judged, so all days face the same threshold
    // and a few large spikes hardly move it.
    scan.usual = median(views);
    for (const std::string& day : candidates) {
        // Spikes older than the last day needed are not recorded, and a target of 0 records none.
        // If the candidates run out first, `accepted` stays shorter than `target`.
        if (scan.accepted.size() >= target) break;
        const int64_t p = outside(day);
        // Both limits must be reached. With a usual day of 5, 19 views are still accepted although
        // 3 times 5 is 15, and 20 are unusual; with a usual day of 8 the limit is 24.
        const bool unusual =
            p >= unusualOutsideViews &&
            (scan.usual <= 1.0 || static_cast<double>(p) >= VisibilityImpact::unusualFactor * scan.usual);
        if (unusual)
            scan.spikes.push_back({day, p, scan.usual, topOutsideCountries(rows, day)});
        else
            scan.accepted.push_back(day);
    }
    return scan;
}

std::vector<CountryVisibility> countryComparison(const VisibilityImpact::Inputs& in,
                                                 const CountryVisibility::Windows& windows) {
    std::map<std::string, std::vector<VisibilityRow>> byTerritory;
    // Rows outside all four day sets are dropped, so a territory seen only on excluded or
    // uncompared days gets no entry.
    for (const VisibilityRow& row : in.rows) {
        if (windows.engagementBefore.count(row.date) || windows.engagementAfter.count(row.date) ||
            windows.downloadsBefore.count(row.date) || windows.downloadsAfter.count(row.date))
            byTerritory[row.territory].push_back(row);
    }
    auto countries = CountryVisibility::make(byTerritory, windows, in.engagementTerritoryDays,
                                             in.downloadsTerritoryDays, in.newLanguageCountries);
    std::erase_if(countries, [](const CountryVisibility& c) {
        return c.before.impressions + c.before.pageViews + c.before.firstDownloads + c.after.impressions +
                   c.after.pageViews + c.after.firstDownloads <=
               0;
    });
    // Sorts by the impressions per day of both windows together. Equal sums fall back to the code
    // in descending order, "US" before "DE", which settles the order because each code occurs
    // once.
    std::sort(countries.begin(), countries.end(), [](const CountryVisibility& a, const CountryVisibility& b) {
        const double seenA = a.before.impressions + a.after.impressions;
        const double seenB = b.before.impressions + b.after.impressions;
        if (seenA != seenB) return seenA > seenB;
        return a.territory > b.territory;
    });
    return countries;
}

// The order of the tests sets the precedence: live, then excluded, then the windows. Before and
// after follow the engagement sets, so a day reported only for downloads becomes `other`. `impact`
// must already hold its live dates and `excludedDays`.
DayKind kindOf(const std::string& day, const VisibilityImpact& impact,
               const CountryVisibility::Windows& windows) {
    if (day == impact.liveDate || (impact.combinedWith && day == impact.combinedWith->liveDate))
        return DayKind::live;
    for (const auto& spike : impact.excludedDays)
        if (spike.date == day) return DayKind::excluded;
    if (windows.engagementBefore.count(day)) return DayKind::before;
    if (windows.engagementAfter.count(day)) return DayKind::after;
    return DayKind::other;
}

} // namespace

VisibilityImpact::Totals VisibilityImpact::windowTotals(const std::set<std::string>& discoveryDays,
                                                        const std::set<std::string>& downloadDays,
                                                        const std::vector<VisibilityRow>& rows) {
    double impressions = 0, search = 0, pageViews = 0;
    int64_t downloads = 0;
    for (const VisibilityRow& row : rows) {
        if (discoveryDays.count(row.date)) {
            impressions += static_cast<double>(row.impressions);
            if (row.isSearch()) search += static_cast<double>(row.impressions);
            pageViews += static_cast<double>(row.pageViews);
        }
        if (downloadDays.count(row.date)) downloads += row.firstDownloads;
    }
    // The divisor is the size of the day set, not the number of days with rows: 70 impressions
    // over a 7-day window give 10 even if only 5 days have rows. The minimum of 1 makes an empty
    // window give zeros instead of dividing by zero.
    const double e = static_cast<double>(std::max<std::size_t>(discoveryDays.size(), 1));
    const double d = static_cast<double>(std::max<std::size_t>(downloadDays.size(), 1));
    return {impressions / e, search / e, pageViews / e, static_cast<double>(downloads) / d};
}

bool VisibilityImpact::hasReports(const std::set<std::string>& window,
                                  const std::optional<TerritoryDays>& territoryDays,
                                  const std::string& territory) {
    if (!territoryDays) return !window.empty();
    const auto found = territoryDays->find(territory);
    if (found == territoryDays->end()) return false;
    return std::any_of(window.begin(), window.end(),
                       [&](const std::string& day) { return found->second.count(day); });
}

std::vector<CountryVisibility>
CountryVisibility::make(const std::map<std::string, std::vector<VisibilityRow>>& rowsByTerritory,
                        const Windows& windows,
                        const std::optional<VisibilityImpact::TerritoryDays>& engagementTerritoryDays,
                        const std::optional<VisibilityImpact::TerritoryDays>& downloadsTerritoryDays,
                        const std::set<std::string>& newLanguageCountries) {
    std::vector<CountryVisibility> countries;
    for (const auto& [territory, rows] : rowsByTerritory) {
        CountryVisibility country;
        country.territory = territory;
        country.before =
            VisibilityImpact::windowTotals(windows.engagementBefore, windows.downloadsBefore, rows);
        country.after = VisibilityImpact::windowTotals(windows.engagementAfter, windows.downloadsAfter, rows);
        country.newLanguage = newLanguageCountries.count(territory) > 0;
        country.discoveryBefore =
            VisibilityImpact::hasReports(windows.engagementBefore, engagementTerritoryDays, territory);
        country.discoveryAfter =
            VisibilityImpact::hasReports(windows.engagementAfter, engagementTerritoryDays, territory);
        country.downloadsBefore =
            VisibilityImpact::hasReports(windows.downloadsBefore, downloadsTerritoryDays, territory);
        country.downloadsAfter =
            VisibilityImpact::hasReports(windows.downloadsAfter, downloadsTerritoryDays, territory);
        // Both sides need reports, otherwise a zero that only means "no report" would look like a
        // rise or a fall.
        country.discoveryComparable = country.discoveryBefore && country.discoveryAfter;
        country.downloadsComparable = country.downloadsBefore && country.downloadsAfter;
        countries.push_back(std::move(country));
    }
    return countries;
}

std::optional<VisibilityImpact> VisibilityImpact::analyze(const Inputs& in) {
    if (!UTCDays::parse(in.liveDate)) return std::nullopt;
    const auto table = perDayTable(in.rows);

    std::string lastAfter = in.reportedThrough;
    // The after days end at the earlier of the last reported day and the day before the cutoff:
    // reported through the 20th with a cutoff on the 15th, they end on the 14th.
    if (const auto cutoff = in.cutoffDay ? UTCDays::adding(*in.cutoffDay, -1) : std::nullopt)
        lastAfter = std::min(lastAfter, *cutoff);
    const auto firstAfter = UTCDays::adding(in.liveDate, 1);
    const std::vector<std::string> afterDays =
        firstAfter ? dayRange(*firstAfter, lastAfter) : std::vector<std::string>{};

    // For two releases measured together, the before window precedes the other release's live day
    // while the after window still starts after `liveDate`. Days between the two live days belong
    // to neither window.
    const bool combined = in.combinedWith && UTCDays::parse(in.combinedWith->liveDate);
    const std::string windowStart = combined ? in.combinedWith->liveDate : in.liveDate;
    // A baseline of 1, 0 or less still gives one candidate, which also keeps the later cast to an
    // unsigned size valid. Counting back from 1 lists the most recent day first, as `scanBefore`
    // expects.
    const int64_t candidateCount = in.baselineDays >= 2 ? in.baselineDays : 1;
    std::vector<std::string> candidates;
    for (int64_t i = 1; i <= candidateCount; ++i)
        if (auto day = UTCDays::adding(windowStart, -i)) candidates.push_back(std::move(*day));
    // With 10 after days and 28 candidates, 10 usual days are sought. Without after days both
    // windows stay empty, yet a result is still returned.
    const std::size_t target = std::min(afterDays.size(), static_cast<std::size_t>(candidateCount));
    const BeforeScan scan = scanBefore(candidates, target, table, in.rows);

    std::vector<std::string> beforeWindow = scan.accepted;
    std::sort(beforeWindow.begin(), beforeWindow.end());
    // `accepted` never outgrows `target`, nor `target` the after days, so the end iterator stays
    // in range. If 10 days were sought and 8 found, only the first 8 after days are compared.
    const std::vector<std::string> afterWindow(
        afterDays.begin(), afterDays.begin() + static_cast<std::ptrdiff_t>(scan.accepted.size()));
    CountryVisibility::Windows windows{
        reportedPart(beforeWindow, in.engagementDays), reportedPart(afterWindow, in.engagementDays),
        reportedPart(beforeWindow, in.downloadsDays), reportedPart(afterWindow, in.downloadsDays)};

    VisibilityImpact impact;
    impact.version = in.version;
    impact.liveDate = in.liveDate;
    impact.reportedThrough = in.reportedThrough;
    impact.newLanguageCountries = in.newLanguageCountries;
    impact.combinedWith = in.combinedWith;
    impact.days = static_cast<int64_t>(windows.engagementAfter.size());
    impact.beforeDays.assign(windows.engagementBefore.begin(), windows.engagementBefore.end());
    impact.afterDays.assign(windows.engagementAfter.begin(), windows.engagementAfter.end());

    const std::string firstBefore = windows.engagementBefore.empty()
                                        ? UTCDays::adding(windowStart, -1).value_or(windowStart)
                                        : *windows.engagementBefore.begin();
    // Spikes older than the first before day lie outside the compared stretch and are not listed.
    // They occur when the candidates run out or the oldest accepted days are unreported.
    for (const SpikeDay& spike : scan.spikes)
        if (spike.date >= firstBefore) impact.excludedDays.push_back(spike);
    std::sort(impact.excludedDays.begin(), impact.excludedDays.end(),
              [](const SpikeDay& a, const SpikeDay& b) { return a.date < b.date; });

    impact.countries = countryComparison(in, windows);

    // The chart goes back `baselineDays`, held between 0 and 28. A before window that reaches
    // further, say 40 days back with a baseline of 60, then pulls the start back to its first day.
    std::string chartStart =
        UTCDays::adding(windowStart, -std::clamp<int64_t>(in.baselineDays, 0, chartBaselineDays))
            .value_or(windowStart);
    if (!windows.engagementBefore.empty())
        chartStart = std::min(chartStart, *windows.engagementBefore.begin());
    // The series runs through `reportedThrough`, even past the cutoff, and fills days without rows
    // with zeros so that it has no gaps. `kindOf` reads `excludedDays`, so this must follow the
    // spike filter.
    for (const std::string& day : dayRange(chartStart, in.reportedThrough)) {
        const auto found = table.find(day);
        DayTotals totals = found == table.end() ? DayTotals{day} : found->second;
        totals.kind = kindOf(day, impact, windows);
        impact.daily.push_back(std::move(totals));
    }

    impact.before = windowTotals(windows.engagementBefore, windows.downloadsBefore, in.rows);
    impact.after = windowTotals(windows.engagementAfter, windows.downloadsAfter, in.rows);
    impact.downloadDays = static_cast<int64_t>(windows.downloadsAfter.size());
    impact.downloadBaselineDays = static_cast<int64_t>(windows.downloadsBefore.size());
    impact.source = Source::apple();
    return impact;
}

} // namespace lumo
