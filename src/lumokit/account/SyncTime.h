#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// The one time text of synced records, shared byte for byte with the web service:
// "2024-01-02T03:04:05.006Z", always UTC and always with milliseconds.
class SyncTime {
public:
    // Rounds to the nearest millisecond (halves away from zero). Moments beyond the 64-bit
    // millisecond range are clamped to its ends; NaN is taken as 1970-01-01.
    static std::string string(double secondsSince1970);
    // The same text appended to `out`.
    static void append(std::string& out, double secondsSince1970);

    // Reads internet date-times with or without fractional seconds, "Z" or an offset.
    static std::optional<double> date(std::optional<std::string_view> text);
};

} // namespace lumo
