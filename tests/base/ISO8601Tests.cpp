#include "base/ISO8601.h"

#include <gtest/gtest.h>

using lumo::ISO8601;

TEST(ISO8601, FormatsUTCWholeSeconds) {
    EXPECT_EQ(ISO8601::format(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(ISO8601::format(1709335800.999), "2024-03-01T23:30:00Z");
    EXPECT_EQ(ISO8601::format(-0.5), "1969-12-31T23:59:59Z");
    EXPECT_EQ(ISO8601::format(253402300799.0), "9999-12-31T23:59:59Z");
    EXPECT_THROW(ISO8601::format(std::numeric_limits<double>::infinity()), std::invalid_argument);
}

TEST(ISO8601, ParsesZonesAndFractions) {
    struct Case {
        const char* text;
        double seconds;
    };
    const Case cases[] = {
        {"2024-03-01T23:30:00Z", 1709335800},
        {"2024-03-01T23:30:00.250Z", 1709335800.25},
        {"2024-03-02T01:30:00+02:00", 1709335800},
        {"2024-03-01T18:00:00.5-05:30", 1709335800.5},
        {"1969-12-31T23:59:59Z", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ISO8601::parse(c.text), c.seconds) << c.text;
    for (double seconds : {0.0, 1709335800.0, -86401.0, 4102444799.0})
        EXPECT_EQ(ISO8601::parse(ISO8601::format(seconds)), seconds);
}

TEST(ISO8601, RefusesAnythingElse) {
    for (const char* bad :
         {"", "2024-03-01", "2024-03-01T23:30:00", "2024-03-01 23:30:00Z", "2024-03-01T24:00:00Z",
          "2024-03-01T23:60:00Z", "2024-03-01T23:30:60Z", "2024-02-30T00:00:00Z", "2024-03-01T23:30:00.Z",
          "2024-03-01T23:30:00+0200", "2024-03-01T23:30:00+02", "2024-03-01T23:30:00z",
          "2024-03-01T23:30:00Zjunk", "2024-03-01T23:30Z", "2024-3-01T23:30:00Z"})
        EXPECT_FALSE(ISO8601::parse(bad).has_value()) << bad;
}
