#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// Report days: calendar days of UTC written "yyyy-MM-dd". Such texts sort as plain text in time
// order. Nothing here reads the process time zone.
struct UTCDays {
    UTCDays() = delete;

    // The UTC day of a moment (seconds since 1970). Throws std::invalid_argument for a moment that
    // is not finite or lies outside the years 1 to 9999.
    static std::string format(double secondsSince1970);
    // 00:00:00 UTC of the day, or none unless the text is exactly a real day "yyyy-MM-dd".
    static std::optional<double> parse(std::string_view day);
    // The day `days` days later (earlier when negative); none when the day does not parse or the
    // result leaves the years 1 to 9999.
    static std::optional<std::string> adding(std::string_view day, std::int64_t days);
    // Whole days from `from` to `to` (negative when `to` is earlier); none when either does not parse.
    static std::optional<std::int64_t> daysBetween(std::string_view from, std::string_view to);
};

} // namespace lumo
