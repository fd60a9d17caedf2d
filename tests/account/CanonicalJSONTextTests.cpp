#include "account/CanonicalJSONText.h"
#include "account/SyncJSON.h"

#include <gtest/gtest.h>
#include <random>

using lumo::CanonicalJSONText;
using lumo::SyncJSON;

namespace {

enum class Path { fast, declined, either };

} // namespace

// Whatever the fast path writes must be the tree path's text byte for byte, and it must never
// accept a text the parser refuses.
TEST(CanonicalJSONText, WritesTheTreePathsTextOrDeclines) {
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    const struct {
        std::string text;
        Path path;
    } cases[] = {
        {R"({})", Path::fast},
        {R"([])", Path::fast},
        {R"("")", Path::fast},
        {R"({"a":{},"b":[],"c":""})", Path::fast},
        {" \t\r\n[ 1 , { \"b\" : 2 , \"a\" : [ ] } ]\n", Path::fast},
        {R"({"b":1,"a":2,"c":{"z":[{"y":1,"x":2}],"m":null}})", Path::fast},
        {R"({"a":1,"b":2,"a":3})", Path::fast},
        // Text that is already canonical between pieces that are not: spaces, rewritten numbers and
        // strings, and reordered objects inside and around each other.
        {R"([{"b":1,"a":2},{"d":"\u0041\t","c":0.10,"e":[1e2, 3.50 ]}, "x" ,{"z":{"y":1.0,"x":"\/"},"a":-0}])",
         Path::fast},
        {R"({ "b" : [ 1.50 , "x\u0041" ] , "\u0061" : { "d" : 1e2 , "c" : "\n" } , "a" : null , "c" : true })",
         Path::fast},
        {R"({"b":{"y":[{"q":1,"p":2}],"x":0.000010},"a":[[],{},""],"b\u0000":1E+0})", Path::fast},
        {R"({"a":1,"a":{"x":1}})", Path::fast},
        {R"({"é":1,"e":2,"\u00e9x":3,"😀":4,"":5,"E":6})", Path::fast},
        {R"({"😀":1,"":2})", Path::fast},
        {R"(["\"\\\/\b\f\n\r\t","\u0000\u001f\u007f","\u00E9\uD83D\uDE00","caf\u00e9 😀 ✓"])", Path::fast},
        {R"({"k\"ey":1,"k\u0041":2,"kA":3})", Path::fast},
        {"\"\xe2\x80\xa8 line separator and / slash\"", Path::fast},
        {R"([0,-0,1,-1,1.0,1.5,-3.25,0.1,1e2,1E+2,2e-2,1.5e-7,1e21,1e20,123456789012345678901234])", Path::fast},
        {R"([9007199254740993,18446744073709551615,18446744073709551616,-9223372036854775809,4.35,1234.5678])",
         Path::fast},
        {R"([5e-324,1e-400])", Path::either},
        // Numbers written as they stand, trailing fraction zeros dropped, and their neighbours that
        // are not: 15 and 16 significant digits, zero, and the edge of the exponent form.
        {R"([0.0,-0.0,-0,10.50,-12.340,3.000,100,-7,0.1000,0.0001,0.00012,-0.00012,0.00001,0.000010])", Path::fast},
        {R"([123456789012345,1234567890123456,-123456789012345,99999999999999.9,999999999999999.9])", Path::fast},
        {R"([12345.678901234,12345.6789012345,0.123456789012345,0.1234567890123456,4.347826086956522])",
         Path::fast},
        {R"([1.000000000000000000001,0.30000000000000004,9007199254740993.0,1.5e0])", Path::fast},
        {R"(["a long string, past one 8-byte word \" then more","ends with a tab\u0009 near the end"])",
         Path::fast},
        {"[\"sixteen bytes ok then a raw tab:\tx\"]", Path::declined},
        {"[\"eight by\x01\"]", Path::declined},
        {R"(true)", Path::fast},
        {R"(null)", Path::fast},
        {R"(42)", Path::fast},
        {R"([true,false,null])", Path::fast},
        {deep, Path::either},
        {"", Path::declined},
        {"  ", Path::declined},
        {"[1,]", Path::declined},
        {"{\"a\":1,}", Path::declined},
        {"{\"a\" 1}", Path::declined},
        {"{a:1}", Path::declined},
        {"[01]", Path::declined},
        {"[1.]", Path::declined},
        {"[.5]", Path::declined},
        {"[+1]", Path::declined},
        {"[1e]", Path::declined},
        {"[1e400]", Path::declined},
        {"[NaN]", Path::declined},
        {"[Infinity]", Path::declined},
        {"[nul]", Path::declined},
        {"[1] x", Path::declined},
        {"[1][2]", Path::declined},
        {R"(["\ud800"])", Path::declined},
        {R"(["\udc00"])", Path::declined},
        {R"(["\ud800\u0041"])", Path::declined},
        {R"(["\x"])", Path::declined},
        {R"(["\u12"])", Path::declined},
        {"[\"tab\there\"]", Path::declined},
        {"[\"unterminated]", Path::declined},
        {"[\"\xff\"]", Path::declined},
        {"[\"\xc0\xaf\"]", Path::declined},
        {"[\"\xed\xa0\x80\"]", Path::declined},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto tree = SyncJSON::parse(c.text);
        std::string out = "prefix";
        const bool handled = CanonicalJSONText::append(out, c.text);
        if (c.path != Path::either) {
            EXPECT_EQ(handled, c.path == Path::fast);
        }
        if (handled) {
            ASSERT_TRUE(tree) << "accepted a text the parser refuses";
            EXPECT_EQ(out, "prefix" + tree->canonicalText());
        } else {
            EXPECT_EQ(out, "prefix");
        }
    }
}

// Numbers written from their own text must match the tree path's digits for every length and
// position of the point, including the lengths where the text is no longer the shortest form.
TEST(CanonicalJSONText, WritesDecimalsOfEveryLengthAsTheTreePathDoes) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> digit(0, 9), length(1, 18), zeros(0, 5);
    for (int round = 0; round < 3000; ++round) {
        std::string text = round % 3 == 0 ? "-" : "";
        std::string digits;
        for (int n = length(random); n > 0; --n) digits += static_cast<char>('0' + digit(random));
        if (round % 4 == 0) {
            text += "0." + std::string(static_cast<size_t>(zeros(random)), '0') + digits;
        } else {
            if (digits.front() == '0') digits.front() = '1';
            const auto point = static_cast<size_t>(random() % (digits.size() + 1));
            text += point == digits.size() ? digits : digits.substr(0, point == 0 ? 1 : point) + "." +
                                                          digits.substr(point == 0 ? 1 : point) + "0";
        }
        SCOPED_TRACE(text);
        std::string out;
        ASSERT_TRUE(CanonicalJSONText::append(out, text));
        EXPECT_EQ(out, SyncJSON::parse(text)->canonicalText());
    }
}
