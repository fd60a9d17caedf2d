/*
 * Brings a vendor's daily sales reports into the local store, one day at a time. A reading first
 * works out which days to ask for from what the store already holds, then downloads, inflates and
 * parses each report and saves its rows under vendor and day. Nothing is kept here between calls:
 * the store alone records progress, so a reading that ends early is continued by the next one. A
 * day with no report yet, a day without sales and a day that can't be read are three different
 * outcomes, and the code keeps them apart from download to saving.
 */
#include "pricing/SalesReport.h"

#include "asc/AppStoreConnect.h"
#include "base/Gzip.h"
#include "base/LocalCalendar.h"
#include "base/LumoError.h"
#include "base/NumberText.h"
#include "base/TSV.h"
#include "base/Text.h"
#include "base/URLBuilder.h"
#include "base/UTCDays.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace lumo {

namespace {

constexpr int recentDays = 90;
// A day without a report is taken as a day without sales once it is this old.
constexpr double reportDelay = 259'200;
// Reasons of unread days spelled out in a note; the rest are only counted.
constexpr std::size_t unreadDaysNamed = 3;

// The whole-number reading comes first, so large counts don't lose digits by passing through a
// double. The decimal reading is the fallback and is cut toward zero: 2.7 gives 2 and -1.5 gives
// -1.
std::optional<int64_t> unitsIn(const std::string& cell) {
    if (const auto whole = NumberText::parseInteger(cell)) return whole;
    const auto real = NumberText::parseDecimal(cell);
    // Converting a double beyond the range of int64_t is undefined behaviour. The bound sits just
    // under the largest int64_t, about 9.223e18.
    if (!real || std::fabs(*real) >= 9.2e18) return std::nullopt;
    return static_cast<int64_t>(std::trunc(*real));
}

// "12/01/2024" as "2024-12-01": month/day/year, pieces as written.
std::optional<std::string> beginDay(const std::string& cell) {
    std::vector<std::string> pieces;
    // A failed find is clamped to the cell's size, so the last piece ends with the text and the
    // next start lies past it, which ends the loop. Empty pieces are dropped: "12//2024" yields
    // two pieces and is refused below.
    for (std::size_t start = 0; start <= cell.size();) {
        const std::size_t slash = std::min(cell.find('/', start), cell.size());
        if (slash > start) pieces.push_back(cell.substr(start, slash - start));
        start = slash + 1;
    }
    if (pieces.size() != 3) return std::nullopt;
    return pieces[2] + "-" + pieces[0] + "-" + pieces[1];
}

// The 90 days before now, newest first, counted in the user's calendar.
std::vector<std::string> recentReportDays(double now) {
    const LocalCalendar calendar;
    std::vector<std::string> days;
    for (int n = 1; n <= recentDays; ++n)
        days.push_back(UTCDays::format(calendar.addingDays(now, -n)));
    return days;
}

} // namespace

SalesReport::Day SalesReport::parse(std::string_view text, std::string_view what) {
    const TSVTable table(text);
    // This has to come before the header check: an empty text has no header row either, but it
    // means a day without lines, not bad data.
    if (table.empty()) return {};
    if (!table.hasColumns({"Product Type Identifier", "Units", "Country Code", "Begin Date", "SKU"}))
        throw LumoError::badData(
            std::string(what) +
            " has no header row naming its columns, so it was not stored. Try again later.");
    // The check above guarantees these five columns, and the dereferences in `needed` rely on it.
    const auto type = table.column("Product Type Identifier"), units = table.column("Units"),
               country = table.column("Country Code"), begin = table.column("Begin Date"),
               sku = table.column("SKU");
    // These columns may be missing from the header, so they stay optional and are not dereferenced
    // here.
    const auto proceeds = table.column("Developer Proceeds"), currency = table.column("Currency of Proceeds"),
               appleID = table.column("Apple Identifier"), parent = table.column("Parent Identifier"),
               version = table.column("Version");
    // Apple leaves trailing empty cells out, so only the required columns make a line too short.
    const std::size_t needed = std::max({*type, *units, *country, *begin, *sku}) + 1;

    Day day;
    for (std::size_t i = 0; i < table.recordCount(); ++i) {
        const TSVTable::Cells cells = table.record(i);
        // If the last required column has index 12, a line needs 13 cells. A line of exactly 13 is
        // kept even when the version column has index 17; its version is then empty.
        if (cells.size() < needed) {
            ++day.shortLines;
            continue;
        }
        const auto count = unitsIn(tsvField(units, cells));
        const auto date = beginDay(tsvField(begin, cells));
        // Lines dropped here are not added to `shortLines`, so the reading's note doesn't mention
        // them.
        if (!count || !date) continue;
        std::string parentSKU = tsvField(parent, cells);
        // The values are matched to SalesRow by position, so their order must follow that type. An
        // empty parent SKU becomes an absent one, and proceeds that are no number count as 0.
        day.rows.push_back({*date, Text::uppercased(tsvField(country, cells)), tsvField(sku, cells),
                            parentSKU.empty() ? std::nullopt : std::optional(std::move(parentSKU)),
                            tsvField(appleID, cells), tsvField(type, cells), *count,
                            NumberText::parseDecimal(tsvField(proceeds, cells)).value_or(0),
                            tsvField(currency, cells), tsvField(version, cells)});
    }
    return day;
}

std::optional<SalesReport::Day> SalesReport::fetchDay(const std::string& vendor, const std::string& day,
                                                      AppStoreConnect& asc, const ReportLimits& limits,
                                                      std::stop_token stop) {
    const std::string path =
        "/v1/salesReports?filter[frequency]=DAILY&filter[reportDate]=" + percentEncode(day) +
        "&filter[reportSubType]=SUMMARY&filter[reportType]=SALES&filter[vendorNumber]=" +
        percentEncode(vendor) + "&filter[version]=1_1";
    std::string body;
    try {
        body = asc.send(path, "GET", std::nullopt, std::move(stop), limits.downloadBytes);
    } catch (const LumoError& error) {
        // Only a 404 means that there is no report. Other failures go on to the caller, because
        // treating them as "none" could get an old day stored as a day without sales.
        if (error.kind() == LumoError::Kind::http && error.status() == 404) return std::nullopt;
        throw;
    }
    const std::string what = "The sales report of " + day;
    // The download and the inflated text have separate limits, since a small compressed body can
    // grow far larger. When gunzip gives no text, the body itself is parsed as plain text.
    auto inflated = gunzip(body, limits.textBytes, what);
    return parse(Text::repairedUTF8(inflated ? *inflated : body), what);
}

std::optional<std::string> SalesReport::Reading::note() const {
    std::vector<std::string> sentences;
    if (shortLines > 0)
        sentences.push_back("Left out " + NumberText::integer(shortLines) +
                            (shortLines == 1 ? " line" : " lines") +
                            " of the sales reports with too few fields.");
    // With five unread days, the first three reasons are given in full and the rest become "2 more
    // days' reports couldn't be read either." The minimum also keeps the iterator range below
    // inside the list.
    const std::size_t named = std::min(unreadDays.size(), unreadDaysNamed);
    sentences.insert(sentences.end(), unreadDays.begin(),
                     unreadDays.begin() + static_cast<std::ptrdiff_t>(named));
    if (const std::size_t more = unreadDays.size() - named; more > 0)
        sentences.push_back(NumberText::integer(static_cast<int64_t>(more)) + " more " +
                            (more == 1 ? "day's report" : "days' reports") + " couldn't be read either.");
    if (sentences.empty()) return std::nullopt;
    return Text::joined(sentences, " ");
}

std::vector<std::string> SalesReport::daysToRead(double now, const std::set<std::string>& fetched,
                                                const std::vector<std::string>& missingVersion) {
    const std::vector<std::string> recent = recentReportDays(now);
    std::vector<std::string> toRead;
    for (const std::string& day : recent)
        if (!fetched.count(day)) toRead.push_back(day);
    // Days older than the 90-day range are not asked for again, and a day already listed as not
    // fetched isn't added twice.
    for (const std::string& day : missingVersion)
        if (std::find(recent.begin(), recent.end(), day) != recent.end() &&
            std::find(toRead.begin(), toRead.end(), day) == toRead.end())
            toRead.push_back(day);
    return toRead;
}

bool SalesReport::noReportMeansNoSales(const std::string& day, double now) {
    // A day that doesn't parse falls back to `now`, which makes the comparison false, so it is not
    // taken for a day without sales. The comparison is strict: at exactly 259,200 seconds, three
    // days, the day is still waited for.
    return UTCDays::parse(day).value_or(now) < now - reportDelay;
}

SalesReport::Reading SalesReport::readRecentDays(LumoStore& store, AppStoreConnect& asc,
                                                 const std::string& vendor, double now, std::stop_token stop,
                                                 const Progress& progress) {
    const std::vector<std::string> toRead =
        daysToRead(now, store.fetchedSalesDays(vendor), store.salesDaysMissingVersion(vendor));
    Reading reading;
    for (std::size_t i = 0; i < toRead.size(); ++i) {
        // A stop noticed between two days returns the reading so far as a normal result. A stop
        // during a download leaves through an exception instead.
        if (stop.stop_requested()) break;
        // An empty std::function throws when called, and the default `progress` is empty.
        if (progress) progress(i + 1, toRead.size());
        const std::string& day = toRead[i];
        std::optional<Day> report;
        try {
            report = fetchDay(vendor, day, asc, {}, stop);
        } catch (const LumoError& error) {
            // One unreadable file must not keep every older day from being read; it is asked again
            // next time.
            if (error.kind() != LumoError::Kind::badData) throw;
            reading.unreadDays.push_back(error.message());
            continue;
        }
        if (report) {
            // A report without rows is saved as well, so that the day counts as read.
            store.saveSalesDay(vendor, day, report->rows);
            reading.shortLines += report->shortLines;
            ++reading.daysStored;
        } else if (noReportMeansNoSales(day, now)) {
            // A younger day without a report is neither stored nor noted, so it is on the list
            // again at the next reading.
            store.saveSalesDay(vendor, day, {});
            ++reading.daysStored;
        }
    }
    return reading;
}

} // namespace lumo
