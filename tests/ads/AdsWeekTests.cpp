#include <gtest/gtest.h>

#include "ads/AdsWeek.h"
#include "base/ISO8601.h"

namespace lumo {
namespace {

double at(const char* time) {
    return *ISO8601::parse(time);
}

TEST(AdsWeekTests, LatestWeekTurnsOverOnMondayAtSevenUTC) {
    const struct {
        const char* now;
        AdsWeek::Range week;
    } cases[] = {
        {"2024-06-10T06:59:59Z", {"2024-05-26", "2024-06-01"}},
        {"2024-06-10T06:59:59.999Z", {"2024-05-26", "2024-06-01"}},
        {"2024-06-10T07:00:00Z", {"2024-06-02", "2024-06-08"}},
        {"2024-06-12T12:00:00Z", {"2024-06-02", "2024-06-08"}},
        {"2024-06-17T06:59:59Z", {"2024-06-02", "2024-06-08"}},
        {"2024-06-17T07:00:00Z", {"2024-06-09", "2024-06-15"}},
        // Sunday midnight: the week that just ended is not ready, so the one 14 days back is.
        {"2024-06-09T00:00:00Z", {"2024-05-26", "2024-06-01"}},
        {"2024-06-08T23:59:59Z", {"2024-05-26", "2024-06-01"}},
        // Across a year and before 1970.
        {"2025-01-06T07:00:00Z", {"2024-12-29", "2025-01-04"}},
        {"1969-12-31T12:00:00Z", {"1969-12-21", "1969-12-27"}},
    };
    for (const auto& c : cases) EXPECT_EQ(AdsWeek::latest(at(c.now)), c.week) << c.now;
}

TEST(AdsWeekTests, ShiftsDayTexts) {
    EXPECT_EQ(AdsWeek::end("2024-06-09"), "2024-06-15");
    EXPECT_EQ(AdsWeek::previous("2024-06-09"), "2024-06-02");
    EXPECT_EQ(AdsWeek::previous("2024-03-03"), "2024-02-25");
    EXPECT_EQ(AdsWeek::end("2024-02-25"), "2024-03-02");
    EXPECT_EQ(AdsWeek::shift("2024-06-09", 3600), "2024-06-09");
    EXPECT_EQ(AdsWeek::shift("2024-06-09", -1), "2024-06-08");
    for (const char* notADay : {"last week", "", "2024-6-9", "2024-02-30", "0001-01-01x"})
        EXPECT_EQ(AdsWeek::previous(notADay), notADay);
    // A shift past the calendar leaves the text as it was.
    EXPECT_EQ(AdsWeek::previous("0001-01-03"), "0001-01-03");
}

} // namespace
} // namespace lumo
