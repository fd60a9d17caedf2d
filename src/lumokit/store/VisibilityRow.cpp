/*
 * Turns the text of an App Analytics report into rows of counts, and rows into JSON objects and
 * back. Parsing finds its columns by header name, checks each line, and adds the lines that share
 * a day, territory and source into one row of a sorted map, whose order becomes the order of the
 * result. A text with lines but without the needed header is refused whole, while a single
 * unusable line just drops out.
 */
#include "store/VisibilityRow.h"

#include "base/LumoError.h"
#include "base/NumberText.h"
#include "base/RecordJSON.h"
#include "base/Saturating.h"
#include "base/TSV.h"
#include "base/Text.h"
#include "base/UTCDays.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <tuple>

namespace lumo {

using namespace recordjson;

namespace {

// Names no column that belongs to one report alone, because hasHeader() isn't told which report
// the text comes from.
const std::vector<std::string_view> requiredVisibilityColumns{"Date", "Territory", "Source Type", "Counts"};

constexpr double oneDay = 86'400;

// A day a report can hold: a real calendar day, not after `lastDay`. A day far ahead would stretch
// every chart and comparison up to it.
bool isReportDay(const std::string& day, const std::string& lastDay) {
    // Comparing the texts orders the days rightly, as year, month and day follow each other in
    // fixed widths: "2024-02-01" sorts after "2024-01-31".
    return UTCDays::parse(day) && day <= lastDay;
}

// A cell that gives no integer counts as 0, so the rest of its line is still used.
int64_t countIn(const std::string& cell) {
    return NumberText::parseInteger(cell).value_or(0);
}

// A plain += could overflow, which is undefined behaviour for signed integers.
void addCount(int64_t& total, int64_t count) {
    total = saturatingAdd(total, count);
}

// What one line adds to its row; false when the line's event or download type is not read.
bool addLine(VisibilityRow& row, VisibilityReport report, const std::string& kind, int64_t counts,
             int64_t unique) {
    // Downloads have no field for unique counts, so `unique` is left unused in this branch.
    if (report == VisibilityReport::downloads) {
        if (kind == "First-time download")
            addCount(row.firstDownloads, counts);
        else if (kind == "Redownload")
            addCount(row.redownloads, counts);
        else
            return false;
        return true;
    }
    if (kind == "Impression") {
        addCount(row.impressions, counts);
        addCount(row.impressionsUnique, unique);
    } else if (kind == "Page view") {
        addCount(row.pageViews, counts);
        addCount(row.pageViewsUnique, unique);
    } else {
        return false;
    }
    return true;
}

} // namespace

bool VisibilityRow::isOutsideSource(std::string_view source) {
    // parse() stores a blank source as "Unavailable", so lines without a source are outside ones
    // too.
    return source == "App referrer" || source == "Web referrer" || source == "Unavailable";
}

bool VisibilityRow::hasHeader(std::string_view text) {
    return TSVTable(text).hasColumns(requiredVisibilityColumns);
}

VisibilityRow::Parsed VisibilityRow::parse(std::string_view text, VisibilityReport report, double now) {
    const TSVTable table(text);
    // Has to come before the header check, which would otherwise throw for a text that merely has
    // no lines.
    if (table.empty()) return {};
    if (!table.hasColumns(requiredVisibilityColumns))
        throw LumoError::badData("The " + std::string(appleReportName(report)) +
                                 " report file has no header row naming Date, Territory, Source Type and "
                                 "Counts, so nothing of it was stored. Try again later.");
    const auto date = table.column("Date"), territory = table.column("Territory"),
               source = table.column("Source Type"), counts = table.column("Counts");
    // Neither this column nor the next is a required one, so both may hold no value and, unlike
    // the four above, must not be dereferenced.
    const auto unique = table.column("Unique Counts");
    const auto kind = table.column(report == VisibilityReport::engagement ? "Event" : "Download Type");
    // Apple leaves trailing empty cells out, so only the required columns make a line too short.
    const std::size_t needed = std::max({*date, *territory, *source, *counts}) + 1;
    // With `now` on 2024-03-10 in UTC, lines dated up to 2024-03-11 pass.
    const std::string lastDay = UTCDays::format(now + oneDay);

    Parsed parsed;
    std::map<std::tuple<std::string, std::string, std::string>, VisibilityRow> gathered;
    for (std::size_t i = 0; i < table.recordCount(); ++i) {
        const TSVTable::Cells cells = table.record(i);
        // With the required columns at 0, 3, 5 and 7, `needed` is 8: a line of 7 cells is short,
        // one of 8 is read even if the unique counts stand at 9.
        if (cells.size() < needed) {
            ++parsed.shortLines;
            continue;
        }
        VisibilityRow line{tsvField(date, cells), Text::uppercased(tsvField(territory, cells)),
                           tsvField(source, cells)};
        // Set before the key is built, so that blank sources and those spelled "Unavailable" add
        // up in one row.
        if (line.source.empty()) line.source = "Unavailable";
        if (!isReportDay(line.date, lastDay) || line.territory.empty()) continue;
        auto key = std::make_tuple(line.date, line.territory, line.source);
        // The sum is made on a copy and stored only if addLine() took the line; otherwise a line
        // of an unread type would leave a row of zeros. Testing count() first keeps gathered[key]
        // from inserting an empty row.
        VisibilityRow row = gathered.count(key) ? gathered[key] : line;
        if (addLine(row, report, tsvField(kind, cells), countIn(tsvField(counts, cells)),
                    countIn(tsvField(unique, cells))))
            gathered[std::move(key)] = std::move(row);
    }
    for (auto& [key, row] : gathered)
        parsed.rows.push_back(std::move(row));
    return parsed;
}

nlohmann::json VisibilityRow::toJSON() const {
    return {{"date", date},
            {"territory", territory},
            {"source", source},
            {"impressions", impressions},
            {"impressionsUnique", impressionsUnique},
            {"pageViews", pageViews},
            {"pageViewsUnique", pageViewsUnique},
            {"firstDownloads", firstDownloads},
            {"redownloads", redownloads}};
}

VisibilityRow VisibilityRow::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The visibility row";
    requireObject(json, record);
    // The braces fill the struct by position, so these must follow the order of its members: two
    // counts swapped here would still compile.
    return {requiredText(json, record, "date"),
            requiredText(json, record, "territory"),
            requiredText(json, record, "source"),
            requiredInteger(json, record, "impressions"),
            requiredInteger(json, record, "impressionsUnique"),
            requiredInteger(json, record, "pageViews"),
            requiredInteger(json, record, "pageViewsUnique"),
            requiredInteger(json, record, "firstDownloads"),
            requiredInteger(json, record, "redownloads")};
}

} // namespace lumo
