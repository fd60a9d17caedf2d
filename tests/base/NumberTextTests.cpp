#include "base/NumberText.h"

#include <gtest/gtest.h>
#include <limits>

using lumo::NumberText;

TEST(NumberText, WritesShortestRoundTripText) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {1.5, "1.5"},    {2.0, "2"},   {-0.25, "-0.25"},   {0.1, "0.1"},
        {1e21, "1e+21"}, {100, "100"}, {5e-324, "5e-324"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberText::decimal(c.value), c.text);
        EXPECT_EQ(NumberText::parseDecimal(c.text), c.value) << c.text;
    }
    EXPECT_EQ(NumberText::integer(-9223372036854775807 - 1), "-9223372036854775808");
    EXPECT_EQ(NumberText::time(1700000000.0), "1700000000");
    EXPECT_EQ(NumberText::time(1712345678.123456), "1712345678.123456");
    for (double value : {0.1 + 0.2, 1712345678.9876543, 1e-7, std::numeric_limits<double>::max()}) {
        EXPECT_EQ(NumberText::parseDecimal(NumberText::decimal(value)), value);
        EXPECT_EQ(NumberText::parseDecimal(NumberText::time(value)), value);
    }
}

TEST(NumberText, ReadsOnlyWholeNumbers) {
    EXPECT_EQ(NumberText::parseInteger("42"), 42);
    EXPECT_EQ(NumberText::parseInteger("+42"), 42);
    EXPECT_EQ(NumberText::parseInteger("-7"), -7);
    for (const char* bad :
         {"", "+", "4 2", " 42", "42 ", "4.2", "0x10", "99999999999999999999", "+-1", "--1"})
        EXPECT_FALSE(NumberText::parseInteger(bad).has_value()) << bad;
    EXPECT_EQ(NumberText::parseDecimal("+1e3"), 1000);
    EXPECT_EQ(NumberText::parseDecimal(".5"), 0.5);
    for (const char* bad : {"", "1,5", "nan", "inf", "1e400", "1.5x", " 1", "+"})
        EXPECT_FALSE(NumberText::parseDecimal(bad).has_value()) << bad;
}
