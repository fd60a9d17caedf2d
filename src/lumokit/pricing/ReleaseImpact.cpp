/*
 * Compares an app's downloads and sales in the days from a release on with the same number of days
 * before it. Sales rows are first summed per day to find the usual level and set unusual days
 * aside, which fixes the two sets of days. A second pass over the rows then splits them by country
 * into before and after. The day sets must be complete before that pass, as it only tests
 * membership.
 */
#include "pricing/ReleaseImpact.h"

#include "base/UTCDays.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace lumo {

namespace {

// Written as a negation so that NaN is refused along with zero and negative values. From 50 to 60
// gives 0.2.
std::optional<double> changeOf(double before, double after) {
    if (!(before > 0)) return std::nullopt;
    return (after - before) / before;
}

// Takes a copy because it sorts. The values 2, 4, 7, 9 give 5.5.
double medianOf(std::vector<int64_t> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    if (n % 2 == 1) return static_cast<double>(values[n / 2]);
    return static_cast<double>(values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// The candidate before days newest first, from the app's first day with a download on.
std::vector<std::string> candidateDays(const std::string& releaseDay, int64_t window,
                                       const std::unordered_map<std::string, int64_t>& daily) {
    std::vector<std::string> candidates;
    for (int64_t i = 1; i <= std::max<int64_t>(window, 1); ++i)
        if (auto day = UTCDays::adding(releaseDay, -i)) candidates.push_back(std::move(*day));
    // Scans from the oldest day towards the release and cuts the days older than the first one
    // with a download, so time before the app had any doesn't lower the median. With no download
    // in the window, all days stay.
    std::size_t keep = candidates.size();
    for (std::size_t i = candidates.size(); i-- > 0;) {
        const auto found = daily.find(candidates[i]);
        if (found != daily.end() && found->second >= 1) {
            keep = i + 1;
            break;
        }
    }
    candidates.resize(keep);
    return candidates;
}

} // namespace

bool CountryImpact::hasEnoughDownloads() const {
    return downloadsBefore + downloadsAfter >= ReleaseImpact::minimumDownloads;
}

std::optional<double> CountryImpact::downloadsChange() const {
    return changeOf(static_cast<double>(downloadsBefore), static_cast<double>(downloadsAfter));
}

std::optional<double> CountryImpact::salesChange() const {
    return changeOf(salesBefore, salesAfter);
}

int64_t ReleaseImpact::downloadsBefore() const {
    int64_t total = 0;
    for (const CountryImpact& country : countries)
        total += country.downloadsBefore;
    return total;
}

int64_t ReleaseImpact::downloadsAfter() const {
    int64_t total = 0;
    for (const CountryImpact& country : countries)
        total += country.downloadsAfter;
    return total;
}

std::optional<double> ReleaseImpact::downloadsChange() const {
    return changeOf(static_cast<double>(downloadsBefore()), static_cast<double>(downloadsAfter()));
}

bool ReleaseImpact::isUnusualDay(int64_t downloads, double usualDay) {
    // A usual day below 1 counts as 1, otherwise a median of 0 would make the factor meaningless.
    return downloads >= unusualDayMinimum &&
           static_cast<double>(downloads) >= std::max(1.0, usualDay) * unusualDayFactor;
}

std::optional<ReleaseImpact> ReleaseImpact::compute(const std::string& version, const std::string& releaseDay,
                                                    const std::vector<SalesRow>& rows, const std::string& sku,
                                                    const std::string& lastDay, int64_t window) {
    const auto available = UTCDays::daysBetween(releaseDay, lastDay);
    if (!available) return std::nullopt;
    // Matching the parent also brings in rows sold under the app, which count towards sales.
    const auto isApps = [&](const SalesRow& row) { return row.sku == sku || row.parent == sku; };

    // Totals over all countries, so a day is judged unusual for the app as a whole.
    std::unordered_map<std::string, int64_t> daily;
    for (const SalesRow& row : rows)
        if (isApps(row) && row.isAppDownload()) daily[row.date] += row.units;

    const std::vector<std::string> candidates = candidateDays(releaseDay, window, daily);
    std::vector<int64_t> totals;
    for (const std::string& day : candidates)
        totals.push_back(daily.count(day) ? daily.at(day) : 0);

    ReleaseImpact impact;
    impact.version = version;
    impact.liveDate = releaseDay;
    impact.usualDay = medianOf(totals);
    // The last day is included: a release on the 1st with data up to the 7th has 7 days. A last
    // day before the release gives 0 or less, and the result is none.
    const int64_t length = std::min(*available + 1, window);
    std::vector<std::string> accepted;
    std::vector<ExcludedDay> excluded;
    for (const std::string& day : candidates) {
        // Candidates run newest first, so an excluded day is replaced by the next older one while
        // any remain.
        if (static_cast<int64_t>(accepted.size()) >= length) break;
        const auto found = daily.find(day);
        if (found != daily.end() && isUnusualDay(found->second, impact.usualDay))
            excluded.push_back({day, found->second});
        else
            accepted.push_back(day);
    }
    // Keeps both sides equally long. If 7 days are available but only 5 were accepted, the after
    // side shrinks to the release day and the next four.
    const int64_t n = std::min(static_cast<int64_t>(accepted.size()), length);
    const auto afterEnd = UTCDays::adding(releaseDay, n);
    if (n < 1 || !afterEnd) return std::nullopt;

    impact.days = n;
    const std::set<std::string> beforeSet(accepted.begin(), accepted.end());
    const std::string earliest = beforeSet.empty() ? releaseDay : *beforeSet.begin();
    // Drops excluded days older than the earliest accepted one, since they lie outside the
    // compared span.
    for (const ExcludedDay& day : excluded)
        if (day.date > earliest) impact.excludedDays.push_back(day);
    std::sort(impact.excludedDays.begin(), impact.excludedDays.end(),
              [](const ExcludedDay& a, const ExcludedDay& b) { return a.date < b.date; });
    impact.beforeDays.assign(beforeSet.begin(), beforeSet.end());

    std::unordered_map<std::string, CountryImpact> byCountry;
    for (const SalesRow& row : rows) {
        if (!isApps(row) || !UTCDays::parse(row.date)) continue;
        // Compared as text, which matches day order only for fixed-width, year-first dates. The
        // end is exclusive.
        const bool after = row.date >= releaseDay && row.date < *afterEnd;
        if (!after && !beforeSet.count(row.date)) continue;
        CountryImpact& entry = byCountry[row.country];
        entry.country = row.country;
        if (row.isAppDownload()) (after ? entry.downloadsAfter : entry.downloadsBefore) += row.units;
        if (row.hasProceeds()) {
            (after ? entry.salesAfter : entry.salesBefore) += row.proceeds * static_cast<double>(row.units);
            if (!entry.currency) entry.currency = row.currency;
        }
    }
    for (auto& [code, entry] : byCountry)
        impact.countries.push_back(std::move(entry));
    std::sort(impact.countries.begin(), impact.countries.end(),
              [](const CountryImpact& a, const CountryImpact& b) {
                  const int64_t totalA = a.downloadsBefore + a.downloadsAfter,
                                totalB = b.downloadsBefore + b.downloadsAfter;
                  // The map yields countries in no fixed order, so equal totals need the code as a
                  // tie-break; it sorts descending, with US ahead of DE.
                  if (totalA != totalB) return totalA > totalB;
                  return a.country > b.country;
              });
    return impact;
}

} // namespace lumo
