#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// Internet time stamps (RFC 3339 profile of ISO 8601), independent of the process time zone.
struct ISO8601 {
    ISO8601() = delete;

    // "yyyy-MM-ddTHH:mm:ssZ" in UTC, the fraction of the second dropped. Throws
    // std::invalid_argument for a moment that is not finite or lies outside the years 1 to 9999.
    static std::string format(double secondsSince1970);
    // Seconds since 1970 of "yyyy-MM-ddTHH:mm:ss", optionally with a fraction of the second, then
    // "Z" or an offset "+hh:mm" / "-hh:mm". None for anything else.
    static std::optional<double> parse(std::string_view text);
};

} // namespace lumo
