#pragma once

#include "store/VisibilityReport.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// One day, territory and source of App Analytics counts (a row of table visibility_rows). A row
// parsed from one report carries only that report's counts; rows read back join both reports.
struct VisibilityRow {
    std::string date;      // "yyyy-MM-dd" as the report writes it
    std::string territory; // upper case
    std::string source;    // Apple's source type; "Unavailable" when blank
    int64_t impressions = 0;
    int64_t impressionsUnique = 0;
    int64_t pageViews = 0;
    int64_t pageViewsUnique = 0;
    int64_t firstDownloads = 0;
    int64_t redownloads = 0;

    bool operator==(const VisibilityRow&) const = default;

    // Seen through App Store search.
    bool isSearch() const { return source == "App Store search"; }
    // Referrals from other apps and the web, and visits of no known source.
    bool isOutside() const { return isOutsideSource(source); }
    static bool isOutsideSource(std::string_view source);

    // The rows of one report file and the lines left out for having too few fields.
    struct Parsed {
        std::vector<VisibilityRow> rows;
        int64_t shortLines = 0;
    };
    // One row per day, territory and source, sorted by those three; a text without lines has none.
    // Lines of other events or download types, and lines without a territory or a real day
    // "yyyy-MM-dd" no later than the day after `now`, add nothing. A line that ends before a column of
    // its own is counted as short; one that ends before an optional column reads it as empty. Throws
    // LumoError::badData when the text has lines but no header row naming "Date", "Territory",
    // "Source Type" and "Counts".
    static Parsed parse(std::string_view text, VisibilityReport report, double now);
    // Whether the file's first line is such a header row.
    static bool hasHeader(std::string_view text);

    // Keys are the field names, every one of them required.
    nlohmann::json toJSON() const;
    // Throws LumoError::badData naming the field that is missing or of the wrong type.
    static VisibilityRow fromJSON(const nlohmann::json& json);
};

} // namespace lumo
