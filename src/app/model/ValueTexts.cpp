/*
 * Turns ranks, counts, rank movements, changes and dates into short display texts, and gives a
 * release its tone. Nothing is kept between calls: ranks go through RankText and dates through
 * LocalCalendar, and the rest is built from the arguments alone. The badge and the sentence switch
 * over the same movement kinds, so a new kind needs a case in both.
 */
#include "app/model/ValueTexts.h"

#include "app/model/RankText.h"
#include "base/LocalCalendar.h"
#include "pricing/ReleaseImpact.h"
#include "store/KeywordCheck.h"

#include <cmath>
#include <cstdlib>

namespace lumo {

std::string ValueTexts::rankText(const KeywordCheck* check) {
    if (!check) return "…";
    return RankText::of(check->rank);
}

std::string ValueTexts::counted(int64_t count, const std::string& noun) {
    return counted(count, noun, noun + "s");
}

// Only exactly 1 takes the singular, so 0 reads "0 sets". A noun whose plural is not the noun plus
// "s" has to come through this overload.
std::string ValueTexts::counted(int64_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string ValueTexts::badge(const KeywordStatus::Movement& movement) {
    using Kind = KeywordStatus::Movement::Kind;
    switch (movement.kind) {
    case Kind::moved:
        // The arrow carries the sign, so the number is printed without it: -12 gives "▼12".
        return movement.places > 0 ? "▲" + std::to_string(movement.places)
                                   : "▼" + std::to_string(std::llabs(movement.places));
    case Kind::same:
        return "—";
    case Kind::entered:
        return "new";
    case Kind::dropped:
        return "lost";
    case Kind::unchecked:
    case Kind::firstCheck:
        break;
    }
    return "";
}

std::string ValueTexts::sentence(const KeywordStatus::Movement& movement) {
    using Kind = KeywordStatus::Movement::Kind;
    switch (movement.kind) {
    case Kind::unchecked:
        return "Not checked yet";
    case Kind::firstCheck:
        return "First check: nothing to compare with yet";
    case Kind::same:
        return "Same rank as the last check";
    case Kind::entered:
        return "In the results now, not at the last check";
    case Kind::dropped:
        return "Not in the results now, in them at the last check";
    case Kind::moved:
        break;
    }
    // Only a move gets this far, as its text needs the number: -1 gives "1 place down since the
    // last check".
    const long long places = std::llabs(movement.places);
    return std::to_string(places) + " place" + (places == 1 ? "" : "s") + " " +
           (movement.places > 0 ? "up" : "down") + " since the last check";
}

Tone ValueTexts::releaseTone(const ReleaseImpact& impact) {
    const int64_t before = impact.downloadsBefore();
    const int64_t after = impact.downloadsAfter();
    // Fewer than 20 downloads in both periods together are too few for a verdict. The second test
    // also keeps the division below from dividing by zero: 0 before and 50 after has no tone.
    if (before + after < 20 || before < 1) return Tone::none;
    const double change = static_cast<double>(after - before) / static_cast<double>(before);
    // A change of up to 3% either way counts as none: from 100 downloads, 103 has no tone and 104
    // is good.
    if (std::fabs(change) <= 0.03) return Tone::none;
    return change > 0 ? Tone::good : Tone::bad;
}

std::string ValueTexts::shortDate(double secondsSince1970) {
    return LocalCalendar::monthDayText(secondsSince1970);
}

std::string ValueTexts::dateWithYear(double secondsSince1970) {
    return LocalCalendar::yearMonthDayText(secondsSince1970);
}

std::string ValueTexts::shortDate(double secondsSince1970, double now) {
    return LocalCalendar::monthDayText(secondsSince1970, now);
}

std::string ValueTexts::percentChangeText(double fraction) {
    // This must come before the cast to an integer below, which is undefined for infinity and NaN.
    if (!std::isfinite(fraction)) return "—";
    // std::round rounds halves away from zero.
    const double percent = std::round(std::fabs(fraction) * 100);
    // The rounded value is tested, so a small change gets no arrow: 0.004 reads "0%", while -0.125
    // becomes 12.5, then 13, and reads "▼ 13%".
    if (percent == 0) return "0%";
    return std::string(fraction > 0 ? "▲" : "▼") + " " + std::to_string(static_cast<long long>(percent)) + "%";
}

} // namespace lumo
