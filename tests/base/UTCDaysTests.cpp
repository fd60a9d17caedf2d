#include "base/UTCDays.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

using lumo::UTCDays;

namespace {
constexpr double march1st2024 = 1709251200; // 2024-03-01 00:00 UTC
}

TEST(UTCDays, WritesTheUTCDayWhateverTheProcessTimeZone) {
    setenv("TZ", "Pacific/Kiritimati", 1); // UTC+14: local day is already 2 March at 23:30 UTC
    tzset();
    EXPECT_EQ(UTCDays::format(march1st2024 + 23.5 * 3600), "2024-03-01");
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(UTCDays::format(march1st2024), "2024-03-01");
    EXPECT_EQ(UTCDays::format(march1st2024 - 0.5), "2024-02-29");
    EXPECT_EQ(UTCDays::format(0), "1970-01-01");
    EXPECT_EQ(UTCDays::format(-1), "1969-12-31");
    EXPECT_EQ(UTCDays::format(-62135596800.0), "0001-01-01");
    EXPECT_THROW(UTCDays::format(std::nan("")), std::invalid_argument);
    EXPECT_THROW(UTCDays::format(1e300), std::invalid_argument);
}

TEST(UTCDays, ReadsOnlyExactRealDays) {
    EXPECT_EQ(UTCDays::parse("2024-03-01"), march1st2024);
    EXPECT_EQ(UTCDays::parse("2024-02-29"), march1st2024 - 86400);
    EXPECT_EQ(UTCDays::parse("1969-12-31"), -86400);
    for (const char* bad :
         {"2024-2-1", "2024-02-30", "2023-02-29", "2024-13-01", "2024-00-10", "2024-01-00", "2024-03-01 ",
          " 2024-03-01", "2024-03-01T00:00:00Z", "2024/03/01", "+024-03-01", "0000-01-01", "", "20240301"})
        EXPECT_FALSE(UTCDays::parse(bad).has_value()) << bad;
}

TEST(UTCDays, ArithmeticInWholeUTCDays) {
    setenv("TZ", "Europe/Berlin", 1); // 31 March 2024 is a 23-hour day there
    tzset();
    EXPECT_EQ(UTCDays::adding("2024-03-30", 2), "2024-04-01");
    EXPECT_EQ(*UTCDays::parse("2024-04-01") - *UTCDays::parse("2024-03-31"), 86400);
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(UTCDays::adding("2024-02-28", 1), "2024-02-29");
    EXPECT_EQ(UTCDays::adding("2023-02-28", 1), "2023-03-01");
    EXPECT_EQ(UTCDays::adding("2024-01-01", -1), "2023-12-31");
    EXPECT_EQ(UTCDays::adding("2024-01-01", 0), "2024-01-01");
    EXPECT_EQ(UTCDays::adding("9999-12-31", 1), std::nullopt);
    EXPECT_EQ(UTCDays::adding("2024-02-30", 1), std::nullopt);
    EXPECT_EQ(UTCDays::daysBetween("2024-02-01", "2024-03-01"), 29);
    EXPECT_EQ(UTCDays::daysBetween("2024-03-01", "2024-02-01"), -29);
    EXPECT_EQ(UTCDays::daysBetween("2023-12-31", "2025-01-01"), 367);
    EXPECT_EQ(UTCDays::daysBetween("2024-03-01", "junk"), std::nullopt);
}
