#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// ISO 8601 internet date-times as App Store Connect writes them: "2024-03-05T10:20:30-08:00" or
// "...Z". Times are seconds since 1970.
struct InternetDate {
    // None unless the text has exactly that form: date, "T", time to the second, then "Z" or a
    // "+hh:mm"/"-hh:mm" offset. With `allowFraction`, ".123" may follow the seconds.
    static std::optional<double> parse(std::string_view text, bool allowFraction = false);

    // "2024-03-05T18:20:30Z": whole seconds in UTC.
    static std::string format(double seconds);
};

} // namespace lumo
