#pragma once

#include "base/ReportLimits.h"
#include "store/SalesRow.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

class AppStoreConnect;
class LumoStore;

// App Store Connect's daily sales summary reports of one vendor number.
struct SalesReport {
    SalesReport() = delete;

    // The lines of one report, and those left out for having too few fields.
    struct Day {
        std::vector<SalesRow> rows;
        int64_t shortLines = 0;

        bool operator==(const Day&) const = default;
    };

    // The report of the day; none when App Store Connect has none (404). An empty body is a day
    // without lines. A body that does not inflate or has lines but no header row throws
    // LumoError::badData; other failures are thrown as they come (a stop request as a cancelled
    // TransportError).
    static std::optional<Day> fetchDay(const std::string& vendor, const std::string& day,
                                       AppStoreConnect& asc, const ReportLimits& limits = {},
                                       std::stop_token stop = {});
    // The lines of a report text, columns found by name; a text without lines has none. Lines whose
    // units are no number or whose begin date is not month/day/year are skipped; a line that ends
    // before a column of its own is counted as short, one that ends before an optional column reads
    // it as empty. Throws LumoError::badData, naming `what`, when the text has lines but no header
    // row naming "Product Type Identifier", "Units", "Country Code", "Begin Date" and "SKU".
    static Day parse(std::string_view text, std::string_view what);

    // The days a reading asks for: the last 90 days (yesterday first, counted in the user's
    // calendar) not read yet, then, ascending, those of them stored before rows carried versions.
    static std::vector<std::string> daysToRead(double now, const std::set<std::string>& fetched,
                                               const std::vector<std::string>& missingVersion);
    // A day App Store Connect has no report for counts as a day without sales once it is more than
    // three days old; until then it is asked for again.
    static bool noReportMeansNoSales(const std::string& day, double now);

    // One reading of recent reports.
    struct Reading {
        int64_t daysStored = 0;
        int64_t shortLines = 0;
        // Why each day that couldn't be read was left for the next reading, one sentence a day.
        std::vector<std::string> unreadDays;

        bool operator==(const Reading&) const = default;
        // Sentences about the lines and days left out; none when nothing was.
        std::optional<std::string> note() const;
    };
    // Told before each day is asked for: its place (from 1) among the days to read.
    using Progress = std::function<void(std::size_t day, std::size_t days)>;
    // Reads the reports of the last 90 days not read yet, then again those stored before rows carried
    // versions, one day at a time. A day without a report is stored empty once it is more than three
    // days old, and asked again until then. A day whose report can't be read is left unread with its
    // reason and the others are read. Any other failure ends the reading (days stored so far stay
    // stored) and is thrown.
    static Reading readRecentDays(LumoStore& store, AppStoreConnect& asc, const std::string& vendor,
                                  double now, std::stop_token stop = {}, const Progress& progress = {});
};

} // namespace lumo
