/*
 * Gathers the stored figures around one release and hands them to analyze for a before and after
 * comparison. measure fixes the live day, lets timeline choose the window start and the baseline
 * length, then reads rows and reported days over a single span ending at the last reported
 * engagement day. When sales days were fetched within that span, download figures come from sales
 * rows instead of Apple's downloads report. Days are compared as text, so their text order has to
 * be their date order.
 */
#include "base/Text.h"
#include "base/UTCDays.h"
#include "impact/VisibilityImpact.h"
#include "store/Catalog.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace lumo {

namespace {

// Whole days a combined release may precede the measured one; the longest baseline.
constexpr int64_t combinedReleaseDays = 6;
constexpr int64_t longestBaseline = 28;

// The UTC day of a stored time; none for a time no calendar can write.
std::optional<std::string> dayOf(double moment) {
    // NaN would pass both range comparisons, so isfinite has to turn it away first.
    if (!std::isfinite(moment) || moment < -62135596800.0 || moment >= 253402300800.0) return std::nullopt;
    return UTCDays::format(moment);
}

// Counts calendar days, not spans of 24 hours: from just before midnight to just after it is one
// day.
std::optional<int64_t> daysBetween(double from, const std::string& to) {
    const auto day = dayOf(from);
    return day ? UTCDays::daysBetween(*day, to) : std::nullopt;
}

struct Timeline {
    std::string windowStart;
    std::optional<VisibilityImpact::CombinedRelease> combinedWith;
    int64_t baselineDays = longestBaseline;
};

// Where the comparison may start: a release less than a week earlier is measured together with this
// one, and the before window stays clear of the release before that.
Timeline timeline(std::vector<Release> releases, const Release& measured, const std::string& liveDay) {
    std::stable_sort(releases.begin(), releases.end(),
                     [](const Release& a, const Release& b) { return a.liveAt < b.liveAt; });
    // Removes the measured release itself and whatever went live with it or later, so back() is
    // the nearest earlier release.
    std::erase_if(releases, [&](const Release& r) { return !(r.liveAt < measured.liveAt); });
    Timeline line{liveDay, std::nullopt, longestBaseline};
    const Release* bounding = releases.empty() ? nullptr : &releases.back();
    if (bounding) {
        const auto gap = daysBetween(bounding->liveAt, liveDay);
        // A release 6 days earlier is combined; one 7 days earlier stays separate and limits the
        // baseline instead. A gap with a value also means dayOf succeeded for this time, which the
        // dereference below relies on.
        if (gap && *gap <= combinedReleaseDays) {
            line.windowStart = *dayOf(bounding->liveAt);
            line.combinedWith = VisibilityImpact::CombinedRelease{bounding->version, line.windowStart};
            // At most one earlier release is combined. The one before it now limits the baseline;
            // without one, the full 28 days stay.
            bounding = releases.size() >= 2 ? &releases[releases.size() - 2] : nullptr;
        }
    }
    if (bounding) {
        // With the limiting release 10 days before the window start, the baseline is 9 days. The
        // clamp keeps at least one day even when both fall on the same day.
        const int64_t d = daysBetween(bounding->liveAt, line.windowStart).value_or(longestBaseline);
        line.baselineDays = std::clamp<int64_t>(d - 1, 1, longestBaseline);
    }
    return line;
}

// First downloads per day and territory from the app's sales rows, in place of Apple's downloads report.
std::vector<VisibilityRow> salesDownloadRows(LumoStore& store, const std::string& vendor,
                                             const std::string& sku, const std::string& firstDay,
                                             const std::string& lastDay) {
    // Uppercased territories add up under one key, and the nested maps yield one row per day and
    // territory, in order.
    std::map<std::string, std::map<std::string, int64_t>> units;
    for (const SalesRow& row : store.appSalesRows(vendor, sku, firstDay, lastDay))
        if ((row.sku == sku || row.parent == sku) && row.isAppDownload())
            units[row.date][Text::uppercased(row.country)] += row.units;
    std::vector<VisibilityRow> rows;
    for (const auto& [day, territories] : units)
        for (const auto& [territory, count] : territories)
            rows.push_back({day, territory, "Sales report", 0, 0, 0, 0, count, 0});
    return rows;
}

} // namespace

std::set<std::string> countriesForLocales(const std::set<std::string>& locales) {
    std::set<std::string> countries;
    for (const Storefront& storefront : Catalog::storefronts())
        if (storefront.country && locales.count(storefront.locale))
            countries.insert(Text::uppercased(*storefront.country));
    return countries;
}

// The primary locale is taken out, so a listing in it doesn't count as a new language. If the
// store has no such app, the locales stay as found.
std::set<std::string> VisibilityImpact::newLanguageCountriesOf(LumoStore& store, const std::string& appID,
                                                               const Release& release) {
    std::set<std::string> locales = store.newListingLocales(appID, release.liveAt);
    if (const auto app = store.app(appID)) locales.erase(app->primaryLocale);
    return countriesForLocales(locales);
}

// None when no engagement day is stored, the reports end before the live day, a needed day can't
// be written, or analyze gives none.
std::optional<VisibilityImpact> VisibilityImpact::measure(LumoStore& store, const std::string& appID,
                                                          const Release& release, std::optional<double> end) {
    const auto through = store.visibilityReportedThrough(appID);
    const auto engagementThrough = through.find(VisibilityReport::engagement);
    const auto liveDay = dayOf(release.liveAt);
    if (engagementThrough == through.end() || !liveDay) return std::nullopt;
    const std::string& reportedThrough = engagementThrough->second;
    if (reportedThrough < *liveDay) return std::nullopt;

    const Timeline line = timeline(store.releases(appID), release, *liveDay);
    // Reads one day further back than the baseline is long: a window start on the 20th with 9
    // baseline days begins at the 10th.
    const auto firstDay = UTCDays::adding(line.windowStart, -(line.baselineDays + 1));
    if (!firstDay) return std::nullopt;

    Inputs in;
    in.version = release.version;
    in.liveDate = *liveDay;
    in.reportedThrough = reportedThrough;
    in.baselineDays = line.baselineDays;
    in.combinedWith = line.combinedWith;
    in.rows = store.visibilityRows(appID, *firstDay, reportedThrough);
    in.engagementDays = store.reportedDays(VisibilityReport::engagement, appID, *firstDay, reportedThrough);
    in.downloadsDays = store.reportedDays(VisibilityReport::downloads, appID, *firstDay, reportedThrough);

    std::set<std::string> salesDays;
    const std::string vendor = store.setting("vendorNumber").value_or("");
    // Sales need both a vendor number and a SKU; lacking either, salesDays stays empty and Apple's
    // downloads report is used.
    const auto sku = vendor.empty() ? std::nullopt : store.appSetting(appID, "sku");
    if (sku)
        for (const std::string& day : store.fetchedSalesDays(vendor))
            if (day >= *firstDay && day <= reportedThrough) salesDays.insert(day);
    const bool fromSales = !salesDays.empty();
    if (fromSales) {
        // Apple's counts are cleared before the sales rows are added. Without this downloads would
        // count twice, and in the reverse order the sales counts would be wiped.
        for (VisibilityRow& row : in.rows)
            row.firstDownloads = 0;
        for (VisibilityRow& row : salesDownloadRows(store, vendor, *sku, *firstDay, reportedThrough))
            in.rows.push_back(std::move(row));
        in.downloadsDays = std::move(salesDays);
    } else {
        in.downloadsTerritoryDays =
            store.reportedTerritoryDays(VisibilityReport::downloads, appID, *firstDay, reportedThrough);
    }
    in.engagementTerritoryDays =
        store.reportedTerritoryDays(VisibilityReport::engagement, appID, *firstDay, reportedThrough);
    in.newLanguageCountries = newLanguageCountriesOf(store, appID, release);
    // An end that no day can be written for leaves the cutoff unset, as if none had been given.
    if (end) in.cutoffDay = dayOf(*end);

    auto impact = analyze(in);
    if (impact) impact->downloadsFromSales = fromSales;
    return impact;
}

} // namespace lumo
