#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace lumo {

// Days of the user's time zone (Gregorian calendar), and day texts in the user's locale. The zone and
// the locale are the process defaults at construction or call time. Times are seconds since 1970.
class LocalCalendar {
public:
    LocalCalendar();
    ~LocalCalendar();
    LocalCalendar(const LocalCalendar&) = delete;
    LocalCalendar& operator=(const LocalCalendar&) = delete;

    // The start of the local day holding the time (local midnight, or the first instant of the day
    // when a time-zone change skips midnight).
    double startOfDay(double seconds) const;
    // The start of the local day after the one holding the time.
    double startOfNextDay(double seconds) const;
    // The first moment after tomorrow. Something dated at or past it (by a clock or a sync gone wrong)
    // can't have happened yet: it is no newest check, no point of a chart or trend.
    double endOfTomorrow(double now) const;

    // The same local clock time `days` calendar days later (earlier when negative).
    double addingDays(double seconds, int days) const;
    // The whole calendar days from one time to another, negative when `to` is earlier; none when the
    // calendar cannot count them.
    std::optional<int64_t> wholeDays(double from, double to) const;

    // The abbreviated month and the day of the month ("Mar 5" in English).
    static std::string monthDayText(double seconds);
    // The same for a time in the local year of `now`, else with its year ("Mar 5, 2025").
    static std::string monthDayText(double seconds, double now);
    // The same with the year ("Mar 5, 2026" in English).
    static std::string yearMonthDayText(double seconds);
    // The same for the UTC day of the time, whatever the user's time zone (report days).
    static std::string utcMonthDayText(double seconds);
    // The same with the year ("Mar 5, 2026" in English).
    static std::string utcYearMonthDayText(double seconds);
    // The UTC days from one to the other, in one year, in the locale's own form of a range: the month
    // named once where it is shared ("Mar 3–9", "Mar 28–Apr 3"; "6.–22. Dez." in German).
    static std::string utcMonthDayRangeText(double from, double to);
    // The abbreviated month, the day, the hour (with a day period where the locale uses one) and
    // the minute ("Mar 5, 3:07 PM" in English).
    static std::string monthDayTimeText(double seconds);
    // The abbreviated date with the year and the short time ("Mar 5, 2026, 3:07 PM" in English).
    static std::string dateTimeText(double seconds);

private:
    // The time in the locale's best pattern for the ICU skeleton.
    static std::string skeletonText(double seconds, const char* skeleton, bool utc = false);

    struct Calendar;
    std::unique_ptr<Calendar> calendar_;
};

} // namespace lumo
