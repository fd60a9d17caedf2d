#include "base/LocalCalendar.h"

#include <map>
#include <stdexcept>
#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dtitvfmt.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace lumo {

namespace {

constexpr double millisecondsPerSecond = 1000.0;

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// This thread's format for the skeleton in the default locale; none when ICU has none.
icu::SimpleDateFormat* skeletonFormat(const char* skeleton, bool utc) {
    // Finding a skeleton's pattern takes milliseconds, so each thread keeps one format per locale,
    // skeleton and zone; formats are not safe to share between threads.
    thread_local std::map<std::string, std::unique_ptr<icu::SimpleDateFormat>> formats;
    const icu::Locale locale = icu::Locale::getDefault();
    const std::string key = std::string(locale.getName()) + '|' + skeleton + (utc ? "|utc" : "");
    auto found = formats.find(key);
    if (found == formats.end()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(locale, status));
        if (U_FAILURE(status)) return nullptr;
        const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
        auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
        if (U_FAILURE(status)) return nullptr;
        if (utc) format->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
        found = formats.emplace(key, std::move(format)).first;
    }
    icu::SimpleDateFormat& format = *found->second;
    // The machine's zone may have changed since the format was made.
    if (!utc) {
        const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
        if (format.getTimeZone() != *zone) format.setTimeZone(*zone);
    }
    return &format;
}

// This thread's range format of UTC month days in the default locale; none when ICU has none.
icu::DateIntervalFormat* utcMonthDayRangeFormat() {
    thread_local std::map<std::string, std::unique_ptr<icu::DateIntervalFormat>> formats;
    const icu::Locale locale = icu::Locale::getDefault();
    auto found = formats.find(locale.getName());
    if (found == formats.end()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateIntervalFormat> format(
            icu::DateIntervalFormat::createInstance(icu::UnicodeString("MMMd"), locale, status));
        if (U_FAILURE(status)) return nullptr;
        format->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
        found = formats.emplace(locale.getName(), std::move(format)).first;
    }
    return found->second.get();
}

} // namespace

struct LocalCalendar::Calendar {
    std::unique_ptr<icu::Calendar> icu;
};

LocalCalendar::LocalCalendar() : calendar_(std::make_unique<Calendar>()) {
    UErrorCode status = U_ZERO_ERROR;
    calendar_->icu = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::createDefault(), status);
    if (U_FAILURE(status)) throw std::runtime_error("The local calendar is not available.");
}

LocalCalendar::~LocalCalendar() = default;

double LocalCalendar::startOfDay(double seconds) const {
    icu::Calendar& calendar = *calendar_->icu;
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(seconds * millisecondsPerSecond, status);
    const int32_t year = calendar.get(UCAL_EXTENDED_YEAR, status);
    const int32_t dayOfYear = calendar.get(UCAL_DAY_OF_YEAR, status);
    calendar.clear();
    calendar.set(UCAL_EXTENDED_YEAR, year);
    calendar.set(UCAL_DAY_OF_YEAR, dayOfYear);
    const UDate start = calendar.getTime(status);
    return U_SUCCESS(status) ? start / millisecondsPerSecond : seconds;
}

double LocalCalendar::startOfNextDay(double seconds) const {
    icu::Calendar& calendar = *calendar_->icu;
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(startOfDay(seconds) * millisecondsPerSecond, status);
    calendar.add(UCAL_DATE, 1, status);
    const double next = startOfDay(calendar.getTime(status) / millisecondsPerSecond);
    return U_SUCCESS(status) ? next : seconds;
}

double LocalCalendar::endOfTomorrow(double now) const {
    return startOfNextDay(startOfNextDay(now));
}

double LocalCalendar::addingDays(double seconds, int days) const {
    icu::Calendar& calendar = *calendar_->icu;
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(seconds * millisecondsPerSecond, status);
    calendar.add(UCAL_DATE, days, status);
    const UDate later = calendar.getTime(status);
    return U_SUCCESS(status) ? later / millisecondsPerSecond : seconds + days * 86400.0;
}

std::optional<int64_t> LocalCalendar::wholeDays(double from, double to) const {
    icu::Calendar& calendar = *calendar_->icu;
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(from * millisecondsPerSecond, status);
    const int32_t days = calendar.fieldDifference(to * millisecondsPerSecond, UCAL_DATE, status);
    if (U_FAILURE(status)) return std::nullopt;
    return days;
}

std::string LocalCalendar::monthDayText(double seconds) {
    return skeletonText(seconds, "MMMd");
}

std::string LocalCalendar::monthDayText(double seconds, double now) {
    return skeletonText(seconds, "y") == skeletonText(now, "y") ? monthDayText(seconds)
                                                                : skeletonText(seconds, "yMMMd");
}

std::string LocalCalendar::yearMonthDayText(double seconds) {
    return skeletonText(seconds, "yMMMd");
}

std::string LocalCalendar::utcMonthDayText(double seconds) {
    return skeletonText(seconds, "MMMd", true);
}

std::string LocalCalendar::utcYearMonthDayText(double seconds) {
    return skeletonText(seconds, "yMMMd", true);
}

std::string LocalCalendar::utcMonthDayRangeText(double from, double to) {
    icu::DateIntervalFormat* format = utcMonthDayRangeFormat();
    if (!format) return utcMonthDayText(from) + "–" + utcMonthDayText(to);
    const icu::DateInterval range(from * millisecondsPerSecond, to * millisecondsPerSecond);
    icu::UnicodeString text;
    icu::FieldPosition position;
    UErrorCode status = U_ZERO_ERROR;
    format->format(&range, text, position, status);
    if (U_FAILURE(status)) return utcMonthDayText(from) + "–" + utcMonthDayText(to);
    // Some locales space their dash with thin spaces; the window's ranges keep it tight ("Mar 3–9").
    text.findAndReplace(icu::UnicodeString(u"\u2009\u2013\u2009"), icu::UnicodeString(u"\u2013"));
    return utf8(text);
}

std::string LocalCalendar::monthDayTimeText(double seconds) {
    return skeletonText(seconds, "MMMdjmm");
}

std::string LocalCalendar::dateTimeText(double seconds) {
    return skeletonText(seconds, "yMMMdjmm");
}

std::string LocalCalendar::skeletonText(double seconds, const char* skeleton, bool utc) {
    icu::SimpleDateFormat* format = skeletonFormat(skeleton, utc);
    if (!format) return {};
    icu::UnicodeString text;
    format->format(seconds * millisecondsPerSecond, text);
    return utf8(text);
}

} // namespace lumo
