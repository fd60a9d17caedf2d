#include "ads/AdsWeek.h"

#include <cmath>
#include <stdexcept>

#include "base/UTCDays.h"

namespace lumo {

namespace {

constexpr double dayLength = 86400;
constexpr double weekLength = 7 * dayLength;
// From a week's Sunday 00:00 to the Monday 07:00 after it.
constexpr double readyAfter = 199 * 3600;

} // namespace

AdsWeek::Range AdsWeek::latest(double now) {
    const double today = std::floor(now / dayLength) * dayLength;
    // 1970-01-01 was a Thursday: four days after a Sunday.
    const auto dayNumber = static_cast<long long>(today / dayLength);
    const long long sinceSunday = ((dayNumber + 4) % 7 + 7) % 7;
    double sunday = today - double(sinceSunday) * dayLength;
    do {
        sunday -= weekLength;
    } while (sunday + readyAfter > now);
    return {UTCDays::format(sunday), UTCDays::format(sunday + 6 * dayLength)};
}

std::string AdsWeek::previous(std::string_view day) {
    return shift(day, -weekLength);
}

std::string AdsWeek::end(std::string_view day) {
    return shift(day, 6 * dayLength);
}

std::string AdsWeek::shift(std::string_view dayText, double seconds) {
    const auto midnight = UTCDays::parse(dayText);
    if (!midnight) return std::string(dayText);
    try {
        return UTCDays::format(*midnight + seconds);
    } catch (const std::invalid_argument&) {
        return std::string(dayText);
    }
}

} // namespace lumo
