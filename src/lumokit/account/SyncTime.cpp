#include "account/SyncTime.h"

#include "base/ISO8601.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace lumo {

namespace {

std::int64_t roundedMilliseconds(double secondsSince1970) {
    if (std::isnan(secondsSince1970)) return 0;
    const double milliseconds = std::round(secondsSince1970 * 1000.0);
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (milliseconds >= limit) return std::numeric_limits<std::int64_t>::max();
    if (milliseconds < -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(milliseconds);
}

std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};

// Proleptic Gregorian date of a day count since 1970-01-01 (H. Hinnant's algorithm).
CivilDate civilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = floorDivide(days, 146097);
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// printf's "%0Nd": zero padding to the width, the minus sign counting towards it. Years stay
// far inside the 64-bit range, so negating is safe.
void appendPadded(std::string& out, std::int64_t value, size_t width) {
    const bool negative = value < 0;
    const std::string digits = std::to_string(negative ? -value : value);
    if (negative) out += '-';
    const size_t used = digits.size() + (negative ? 1 : 0);
    if (used < width) out.append(width - used, '0');
    out += digits;
}

} // namespace

std::string SyncTime::string(double secondsSince1970) {
    std::string out;
    out.reserve(24);
    append(out, secondsSince1970);
    return out;
}

void SyncTime::append(std::string& out, double secondsSince1970) {
    const std::int64_t milliseconds = roundedMilliseconds(secondsSince1970);
    // The remainder straight from the division: seconds * 1000 overflows at the clamped ends.
    const std::int64_t seconds = floorDivide(milliseconds, 1000);
    const std::int64_t millisecondPart = (milliseconds % 1000 + 1000) % 1000;
    const std::int64_t days = floorDivide(seconds, 86400);
    const std::int64_t secondOfDay = seconds - days * 86400;
    const CivilDate date = civilFromDays(days);

    appendPadded(out, date.year, 4);
    out += '-';
    appendPadded(out, date.month, 2);
    out += '-';
    appendPadded(out, date.day, 2);
    out += 'T';
    appendPadded(out, secondOfDay / 3600, 2);
    out += ':';
    appendPadded(out, secondOfDay / 60 % 60, 2);
    out += ':';
    appendPadded(out, secondOfDay % 60, 2);
    out += '.';
    appendPadded(out, millisecondPart, 3);
    out += 'Z';
}

std::optional<double> SyncTime::date(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    return ISO8601::parse(*text);
}

} // namespace lumo
