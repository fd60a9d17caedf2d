#include "base/UTCDays.h"

#include "base/NumberText.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

namespace lumo {

namespace {

using namespace std::chrono;

bool isWritableYear(year y) {
    return y >= year(1) && y <= year(9999);
}

// Exactly four, two and two ASCII digits; no signs, no shorter fields.
std::optional<sys_days> readDay(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int fields[3] = {0, 0, 0};
    const std::pair<std::size_t, std::size_t> spans[3] = {{0, 4}, {5, 2}, {8, 2}};
    for (int i = 0; i < 3; ++i) {
        for (std::size_t at = spans[i].first; at < spans[i].first + spans[i].second; ++at) {
            if (text[at] < '0' || text[at] > '9') return std::nullopt;
            fields[i] = fields[i] * 10 + (text[at] - '0');
        }
    }
    const year_month_day date{year(fields[0]), month(unsigned(fields[1])), day(unsigned(fields[2]))};
    if (!date.ok() || !isWritableYear(date.year())) return std::nullopt;
    return sys_days(date);
}

std::string twoDigits(unsigned value) {
    return {char('0' + value / 10 % 10), char('0' + value % 10)};
}

std::string writeDay(sys_days date) {
    const year_month_day ymd(date);
    const int y = int(ymd.year());
    return twoDigits(unsigned(y / 100)) + twoDigits(unsigned(y % 100)) + "-" +
           twoDigits(unsigned(ymd.month())) + "-" + twoDigits(unsigned(ymd.day()));
}

bool isWritable(sys_days date) {
    return isWritableYear(year_month_day(date).year());
}

} // namespace

std::string UTCDays::format(double secondsSince1970) {
    // 0001-01-01 and 10000-01-01 00:00 UTC.
    constexpr double earliest = -62135596800.0;
    constexpr double end = 253402300800.0;
    if (!std::isfinite(secondsSince1970) || secondsSince1970 < earliest || secondsSince1970 >= end)
        throw std::invalid_argument("The moment " + NumberText::decimal(secondsSince1970) +
                                    " lies outside the calendar years 1 to 9999.");
    const auto day =
        floor<days>(sys_seconds(seconds(static_cast<std::int64_t>(std::floor(secondsSince1970)))));
    return writeDay(day);
}

std::optional<double> UTCDays::parse(std::string_view day) {
    const auto date = readDay(day);
    if (!date) return std::nullopt;
    return static_cast<double>(duration_cast<seconds>(date->time_since_epoch()).count());
}

std::optional<std::string> UTCDays::adding(std::string_view day, std::int64_t count) {
    const auto date = readDay(day);
    if (!date || count > 4'000'000 || count < -4'000'000) return std::nullopt; // beyond any writable year
    const sys_days moved = *date + days(count);
    if (!isWritable(moved)) return std::nullopt;
    return writeDay(moved);
}

std::optional<std::int64_t> UTCDays::daysBetween(std::string_view from, std::string_view to) {
    const auto start = readDay(from);
    const auto end = readDay(to);
    if (!start || !end) return std::nullopt;
    return (*end - *start).count();
}

} // namespace lumo
