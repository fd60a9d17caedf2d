#pragma once

#include <string>
#include <string_view>

namespace lumo {

// Apple Ads weeks: Sunday 00:00:00 to Saturday 23:59:59 UTC, each named by the day text
// ("yyyy-MM-dd") of its Sunday.
struct AdsWeek {
    AdsWeek() = delete;

    struct Range {
        std::string start; // the Sunday
        std::string end;   // the Saturday
        bool operator==(const Range&) const = default;
    };

    // The latest complete week at `now` (seconds since 1970). Apple's figures for a week are
    // ready from the Monday 07:00 UTC after it ended, 199 hours after its Sunday began; until
    // then the week before is the latest.
    static Range latest(double now);
    // The same weekday a week earlier.
    static std::string previous(std::string_view day);
    // Six days later: a week's Saturday from its Sunday.
    static std::string end(std::string_view day);
    // The day of the moment `seconds` after the day's midnight; a text that is not a day comes
    // back unchanged.
    static std::string shift(std::string_view day, double seconds);
};

} // namespace lumo
