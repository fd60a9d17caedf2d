#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// Times and days as the user reads them, in the user's language (ICU's default locale).
struct TimeTexts {
    TimeTexts() = delete;

    // How long before or after now a moment is, with the locale's named forms where it has them:
    // "now", "5 minutes ago", "yesterday", "last week", "in 3 hours".
    static std::string relative(double date, double now);
    // A report day ("2024-03-05", a UTC day) as the abbreviated month and the day: "Mar 5"; a text
    // that is no day comes back unchanged.
    static std::string shortDay(std::string_view day);
    // The days from the first to the last, in the locale's form of a range: "Mar 5" for one day,
    // "Mar 3–9" within a month ("3.–9. März" in German), "Mar 28–Apr 3" or "Dec 30–Jan 2" less than
    // a year apart, and each end with its year when the days are a year or more apart.
    static std::string dayRange(std::string_view first, std::string_view last);
    // The range from the earliest to the latest of the days; texts that are no day are left out.
    static std::string dayRangeOf(const std::vector<std::string>& days);
};

} // namespace lumo
