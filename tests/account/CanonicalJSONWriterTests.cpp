#include "account/CanonicalJSONWriter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using lumo::CanonicalJSONWriter;

namespace {

std::string numberText(double value) {
    std::string out;
    CanonicalJSONWriter::appendNumber(out, value);
    return out;
}

std::string stringText(std::string_view value) {
    std::string out;
    CanonicalJSONWriter::appendString(out, value);
    return out;
}

} // namespace

TEST(CanonicalJSONWriter, NumbersAreLaidOutAsTheServiceWritesThem) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1, "1"},
        {-0.0, "0"},
        {2.5, "2.5"},
        {-12.25, "-12.25"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {1.5e-7, "1.5e-07"},
        {1e21, "1e+21"},
        {-1e21, "-1e+21"},
        {1e300, "1e+300"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
        {0.1 + 0.2, "0.30000000000000004"},
        {100.0, "100"},
        {1e20, "100000000000000000000"},
        {-9007199254740994.0, "-9007199254740994"},
        {12345678901234567890.0, "12345678901234567168"},
        {4503599627370495.5, "4503599627370495.5"},
        {123456789.125, "123456789.125"},
        {0.5, "0.5"},
        {0.00012, "0.00012"},
        {-1.5e-300, "-1.5e-300"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {1234567.0e-10, "0.0001234567"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberText(c.value), c.text) << "for " << c.value;
}

TEST(CanonicalJSONWriter, StringsEscapeOnlyWhatJSONRequires) {
    const struct {
        std::string_view value;
        const char* text;
    } cases[] = {
        {"plain", R"("plain")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {"say \"hi\" \\ bye", R"("say \"hi\" \\ bye")"},
        {std::string_view("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
        {"a/b\x7f", "\"a/b\x7f\""},
        {"\u2028\u2029 caf\u00e9 \U0001F600", "\"\u2028\u2029 caf\u00e9 \U0001F600\""},
        {"", R"("")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringText(c.value), c.text);
}

TEST(CanonicalJSONWriter, KeysSortByUTF16CodeUnits) {
    const struct {
        std::string_view first;
        std::string_view second;
        bool precedes;
    } cases[] = {
        {"B", "a", true},
        {"a", "B", false},
        {"a", "ab", true},
        {"ab", "a", false},
        {"a", "a", false},
        {"", "a", true},
        {"\u00e9", "\u00ff", true},
        // A scalar above U+FFFF is a surrogate pair (D83D...), which sorts before U+E000...U+FFFF.
        {"x\U0001F600", "x\uFF21", true},
        {"x\uFF21", "x\U0001F600", false},
        {"\uE000", "\U00010000", false},
        {"\U00010000", "\U00010001", true},
        {"\uD7FF", "\U00010000", true},
        {"k\u00e9", "k\u0800", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanonicalJSONWriter::keyPrecedes(c.first, c.second), c.precedes)
            << c.first << " vs " << c.second;
}
