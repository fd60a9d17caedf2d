#include "asc/InternetDate.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace lumo {

namespace {

// Reads `count` digits at `position`, advancing it.
std::optional<int> digits(std::string_view text, std::size_t& position, int count) {
    if (position + count > text.size()) return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[position + i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    position += count;
    return value;
}

bool literal(std::string_view text, std::size_t& position, char expected) {
    if (position >= text.size() || text[position] != expected) return false;
    ++position;
    return true;
}

struct Fields {
    int year, month, day, hour, minute, second;
    double fraction = 0;
    int offsetSeconds = 0;
};

std::optional<Fields> readFields(std::string_view text, bool allowFraction) {
    std::size_t p = 0;
    Fields f{};
    const auto year = digits(text, p, 4);
    if (!year || !literal(text, p, '-')) return std::nullopt;
    const auto month = digits(text, p, 2);
    if (!month || !literal(text, p, '-')) return std::nullopt;
    const auto day = digits(text, p, 2);
    if (!day || !literal(text, p, 'T')) return std::nullopt;
    const auto hour = digits(text, p, 2);
    if (!hour || !literal(text, p, ':')) return std::nullopt;
    const auto minute = digits(text, p, 2);
    if (!minute || !literal(text, p, ':')) return std::nullopt;
    const auto second = digits(text, p, 2);
    if (!second) return std::nullopt;
    f = Fields{*year, *month, *day, *hour, *minute, *second};

    if (allowFraction && literal(text, p, '.')) {
        double scale = 0.1;
        const std::size_t start = p;
        while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
            f.fraction += (text[p++] - '0') * scale;
            scale /= 10;
        }
        if (p == start) return std::nullopt;
    }
    if (literal(text, p, 'Z')) return p == text.size() ? std::optional(f) : std::nullopt;
    if (p >= text.size() || (text[p] != '+' && text[p] != '-')) return std::nullopt;
    const int sign = text[p++] == '-' ? -1 : 1;
    const auto offsetHours = digits(text, p, 2);
    if (!offsetHours || !literal(text, p, ':')) return std::nullopt;
    const auto offsetMinutes = digits(text, p, 2);
    if (!offsetMinutes || p != text.size() || *offsetHours > 23 || *offsetMinutes > 59) return std::nullopt;
    f.offsetSeconds = sign * (*offsetHours * 3600 + *offsetMinutes * 60);
    return f;
}

} // namespace

std::optional<double> InternetDate::parse(std::string_view text, bool allowFraction) {
    const auto f = readFields(text, allowFraction);
    if (!f || f->hour > 23 || f->minute > 59 || f->second > 59) return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{year{f->year}, month{static_cast<unsigned>(f->month)},
                              day{static_cast<unsigned>(f->day)}};
    if (!date.ok()) return std::nullopt;
    const auto days = sys_days(date).time_since_epoch().count();
    const long long seconds =
        static_cast<long long>(days) * 86400 + f->hour * 3600 + f->minute * 60 + f->second - f->offsetSeconds;
    return static_cast<double>(seconds) + f->fraction;
}

std::string InternetDate::format(double seconds) {
    using namespace std::chrono;
    const auto whole = static_cast<long long>(std::floor(seconds));
    const sys_days days{std::chrono::days{static_cast<int>(std::floor(whole / 86400.0))}};
    const long long inDay = whole - static_cast<long long>(days.time_since_epoch().count()) * 86400;
    const year_month_day date{days};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), inDay / 3600,
                  inDay / 60 % 60, inDay % 60);
    return text;
}

} // namespace lumo
