#include "publish/VersionNumber.h"

#include <gtest/gtest.h>

using namespace lumo;

namespace version_number_tests {

TEST(VersionNumber, ParseTakesOneToThreeASCIINumbers) {
    for (const char* good : {"2", "2.4", "2.4.1", "0.10.200", "12345678901234567890"})
        EXPECT_TRUE(VersionNumber::parse(good)) << good;
    for (const char* bad :
         {"2.4.1.0", "", "2..4", "2.4.", ".2", "v2", "2.4 ", "2.+4", "2.-1", "\u0662.\u0663", "\uFF12"})
        EXPECT_FALSE(VersionNumber::parse(bad)) << bad;
}

TEST(VersionNumber, OrderIsByTheValueOfEachPart) {
    struct Case {
        const char* a;
        const char* b;
        bool lower;
    };
    const Case cases[]{
        {"2.9", "2.10", true},
        {"2.10", "2.9", false},
        {"1.2", "1.2.0", false},
        {"1.2.0", "1.2", false},
        {"1.2", "1.2.1", true},
        {"02.1", "2.1", false},
        {"2.x", "2.0", false},
        {"2.x", "2.1", true},
        {"-1", "0", true},
        {"-2", "-10", false},
        {"9223372036854775807", "9223372036854775808", true},
        {"99999999999999999999.0", "100000000000000000000", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionNumber::isLower(c.a, c.b), c.lower) << c.a << " < " << c.b;
}

TEST(VersionNumber, NextRaisesTheLastPartOfTheHighest) {
    struct Case {
        std::vector<std::string> versions;
        const char* next;
    };
    const std::vector<Case> cases{
        {{}, "1.0"},
        {{"2"}, "2.1"},
        {{"1.4.2"}, "1.4.3"},
        {{"1.9", "1.10"}, "1.11"},
        {{"1.4.2", "1.10"}, "1.11"},
        {{"1.2", "1.2.0"}, "1.3"},
        {{"1.2.0", "1.2"}, "1.2.1"},
        {{"2.x"}, "2.1"},
        {{"beta"}, "1.0"},
        {{"1.9", "1.99"}, "1.100"},
        {{"3.9223372036854775807"}, "3.9223372036854775808"},
        {{"-1"}, "-1.1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionNumber::next(c.versions), c.next);
}

} // namespace version_number_tests
