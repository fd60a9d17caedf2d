#include "base/ISO8601.h"

#include "base/NumberText.h"
#include "base/UTCDays.h"

#include <cmath>

namespace lumo {

namespace {

std::string twoDigits(long value) {
    return {char('0' + value / 10), char('0' + value % 10)};
}

// Two ASCII digits at `at`, at most `maximum`.
std::optional<int> readTwoDigits(std::string_view text, std::size_t at, int maximum) {
    if (at + 2 > text.size()) return std::nullopt;
    const char high = text[at], low = text[at + 1];
    if (high < '0' || high > '9' || low < '0' || low > '9') return std::nullopt;
    const int value = (high - '0') * 10 + (low - '0');
    if (value > maximum) return std::nullopt;
    return value;
}

// The zone designator: "Z" or "+hh:mm" / "-hh:mm", as seconds east of UTC.
std::optional<int> readOffset(std::string_view zone) {
    if (zone == "Z") return 0;
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':') return std::nullopt;
    const auto hours = readTwoDigits(zone, 1, 23);
    const auto minutes = readTwoDigits(zone, 4, 59);
    if (!hours || !minutes) return std::nullopt;
    const int offset = *hours * 3600 + *minutes * 60;
    return zone[0] == '-' ? -offset : offset;
}

} // namespace

std::string ISO8601::format(double secondsSince1970) {
    const std::string day = UTCDays::format(secondsSince1970);
    const double whole = std::floor(secondsSince1970);
    const auto ofDay = static_cast<long>(whole - std::floor(whole / 86400.0) * 86400.0);
    return day + "T" + twoDigits(ofDay / 3600) + ":" + twoDigits(ofDay / 60 % 60) + ":" +
           twoDigits(ofDay % 60) + "Z";
}

std::optional<double> ISO8601::parse(std::string_view text) {
    if (text.size() < 20 || text[10] != 'T' || text[13] != ':' || text[16] != ':') return std::nullopt;
    const auto midnight = UTCDays::parse(text.substr(0, 10));
    const auto hours = readTwoDigits(text, 11, 23);
    const auto minutes = readTwoDigits(text, 14, 59);
    const auto seconds = readTwoDigits(text, 17, 59);
    if (!midnight || !hours || !minutes || !seconds) return std::nullopt;

    std::size_t zoneStart = 19;
    double fraction = 0;
    if (text[19] == '.') {
        std::size_t end = 20;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        if (end == 20) return std::nullopt;
        fraction = *NumberText::parseDecimal("0" + std::string(text.substr(19, end - 19)));
        zoneStart = end;
    }
    const auto offset = readOffset(text.substr(zoneStart));
    if (!offset) return std::nullopt;
    return *midnight + *hours * 3600 + *minutes * 60 + *seconds - *offset + fraction;
}

} // namespace lumo
