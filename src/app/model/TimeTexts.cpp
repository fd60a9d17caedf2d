#include "app/model/TimeTexts.h"

#include "base/LocalCalendar.h"
#include "base/UTCDays.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>

namespace lumo {

namespace {

struct RelativeUnit {
    double seconds;
    URelativeDateTimeUnit unit;
};

// The largest unit the distance fills at least once.
RelativeUnit relativeUnit(double distance) {
    constexpr double day = 86400;
    if (distance < 60) return {1, UDAT_REL_UNIT_SECOND};
    if (distance < 3600) return {60, UDAT_REL_UNIT_MINUTE};
    if (distance < day) return {3600, UDAT_REL_UNIT_HOUR};
    if (distance < 7 * day) return {day, UDAT_REL_UNIT_DAY};
    if (distance < 30 * day) return {7 * day, UDAT_REL_UNIT_WEEK};
    if (distance < 365 * day) return {30 * day, UDAT_REL_UNIT_MONTH};
    return {365 * day, UDAT_REL_UNIT_YEAR};
}

// One formatter per thread, made again when the user's locale has changed since.
icu::RelativeDateTimeFormatter* relativeFormatter() {
    thread_local std::string formatterLocale;
    thread_local std::unique_ptr<icu::RelativeDateTimeFormatter> formatter;
    const icu::Locale& locale = icu::Locale::getDefault();
    if (!formatter || formatterLocale != locale.getName()) {
        UErrorCode status = U_ZERO_ERROR;
        formatter = std::make_unique<icu::RelativeDateTimeFormatter>(locale, nullptr, UDAT_STYLE_LONG,
                                                                     UDISPCTX_CAPITALIZATION_NONE, status);
        if (U_FAILURE(status)) formatter.reset();
        formatterLocale = locale.getName();
    }
    return formatter.get();
}

// Both texts are read days ("yyyy-MM-dd"), so text order is day order. Within a year the month
// and day name each end unmistakably; a year or more apart, "Mar 3–9" could hide a whole year.
bool yearOrMoreApart(std::string_view first, std::string_view last) {
    const std::string_view earlier = std::min(first, last);
    const std::string_view later = std::max(first, last);
    const int years =
        std::stoi(std::string(later.substr(0, 4))) - std::stoi(std::string(earlier.substr(0, 4)));
    return years > 1 || (years == 1 && later.substr(5) >= earlier.substr(5));
}

} // namespace

std::string TimeTexts::relative(double date, double now) {
    const double offset = std::isfinite(date - now) ? date - now : 0;
    const RelativeUnit unit = relativeUnit(std::fabs(offset));
    // Whole units only: 90 minutes ago is "1 hour ago", not "1.5 hours ago".
    const double amount = std::copysign(std::floor(std::fabs(offset) / unit.seconds), offset);
    icu::RelativeDateTimeFormatter* formatter = relativeFormatter();
    if (formatter == nullptr) return {};
    icu::UnicodeString text;
    UErrorCode status = U_ZERO_ERROR;
    // The "auto" form: named days such as yesterday where the locale has them.
    formatter->format(amount == 0 ? 0.0 : amount, unit.unit, text, status);
    std::string result;
    if (U_SUCCESS(status)) text.toUTF8String(result);
    return result;
}

std::string TimeTexts::shortDay(std::string_view day) {
    const auto seconds = UTCDays::parse(day);
    return seconds ? LocalCalendar::utcMonthDayText(*seconds) : std::string(day);
}

std::string TimeTexts::dayRange(std::string_view first, std::string_view last) {
    if (first == last) return shortDay(first);
    const auto from = UTCDays::parse(first);
    const auto to = UTCDays::parse(last);
    if (!from || !to) return shortDay(first) + "–" + shortDay(last);
    if (yearOrMoreApart(first, last))
        return LocalCalendar::utcYearMonthDayText(*from) + "–" + LocalCalendar::utcYearMonthDayText(*to);
    // Across a new year the locale's range form would add both years; less than a year apart, the
    // months alone say which days are meant.
    if (first.substr(0, 4) == last.substr(0, 4)) return LocalCalendar::utcMonthDayRangeText(*from, *to);
    return shortDay(first) + "–" + shortDay(last);
}

std::string TimeTexts::dayRangeOf(const std::vector<std::string>& days) {
    std::vector<std::string> read;
    for (const auto& day : days)
        if (UTCDays::parse(day)) read.push_back(day);
    if (read.empty()) return {};
    const auto [earliest, latest] = std::minmax_element(read.begin(), read.end());
    return dayRange(*earliest, *latest);
}

} // namespace lumo
