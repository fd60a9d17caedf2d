#include "account/CanonicalJSONText.h"
#include "account/SyncJSON.h"
#include "base/Text.h"

#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

using lumo::CanonicalJSONText;
using lumo::SyncJSON;

namespace {

enum class Path { fast, declined, either };

// The fast path's text, or none where it declines; a declined call must leave the output as it was.
std::optional<std::string> fastCanonicalText(std::string_view text) {
    std::string out = "prefix";
    if (!CanonicalJSONText::append(out, text)) {
        EXPECT_EQ(out, "prefix");
        return std::nullopt;
    }
    return out.substr(6);
}

// Random documents in the shapes the fast path meets and the ones it must refuse: escapes, multi-byte
// and broken UTF-8, numbers of every form, keys in and out of order, repeated keys and space.
class CanonicalInputMaker {
public:
    explicit CanonicalInputMaker(unsigned seed) : random_(seed) {}

    std::string document() {
        std::string text;
        value(text, 0);
        return text;
    }

    // A byte changed, dropped, doubled or the text cut short.
    std::string mutated(std::string text) {
        if (text.empty()) return text;
        const size_t at = pick(text.size());
        switch (pick(4)) {
        case 0: text[at] = static_cast<char>(pick(256)); break;
        case 1: text.erase(at, 1); break;
        case 2: text.insert(at, 1, text[at]); break;
        default: text.resize(at); break;
        }
        return text;
    }

private:
    size_t pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random_); }

    void space(std::string& text) {
        if (pick(8) == 0) text += " \n\t\r"[pick(4)];
    }

    void value(std::string& text, int depth) {
        space(text);
        switch (depth > 3 ? 2 + pick(3) : pick(5)) {
        case 0: object(text, depth + 1); break;
        case 1: array(text, depth + 1); break;
        case 2: string(text); break;
        case 3: number(text); break;
        default: text += pick(3) == 0 ? "true" : pick(2) ? "false" : "null"; break;
        }
        space(text);
    }

    void object(std::string& text, int depth) {
        static const char* const keys[] = {"id", "name", "rating", "ratings", "seller", "usesTerm", "a", "",
                                           R"(\u0061)", R"(\u00e9)", R"(\u00E9x)", R"(\ud83d\ude00)", R"(\ue000)",
                                           R"(e\")", "\xc3\xa9", "\xee\x80\x80", "\xf0\x9f\x98\x80", "\xef\xbf\xbf",
                                           "\xed\x9f\xbf"};
        text += '{';
        const size_t count = pick(7);
        // Mostly in order, as stored text is, with an odd one out of place.
        const size_t start = pick(std::size(keys));
        for (size_t i = 0; i < count; ++i) {
            if (i) text += ',';
            space(text);
            const size_t key = pick(5) == 0 ? pick(std::size(keys)) : (start + i) % std::size(keys);
            text += '"';
            text += keys[key];
            text += '"';
            space(text);
            text += ':';
            value(text, depth);
        }
        text += '}';
    }

    void array(std::string& text, int depth) {
        text += '[';
        for (size_t i = 0, count = pick(5); i < count; ++i) {
            if (i) text += ',';
            value(text, depth);
        }
        text += ']';
    }

    void string(std::string& text) {
        static const char* const pieces[] = {"plain text ", "Calm Labs, Inc.", "\\\"", "\\n", "\\/",
                                             "\\u0041", "\\u00e9", "\\ud83d\\ude00", "\xc3\xa9",
                                             "\xe2\x80\xa8", "\xf0\x9f\x98\x80", "\xef\xbf\xbd", "\x7f"};
        text += '"';
        for (size_t i = 0, count = pick(6); i < count; ++i)
            text += pieces[pick(std::size(pieces))];
        text += '"';
    }

    void number(std::string& text) {
        static const char* const numbers[] = {"0", "-0", "7", "-12", "4071234567", "100", "0.5", "-3.25",
                                              "10.50", "0.0001", "0.00001234", "1e2", "-1.5E-7", "2.5e+3",
                                              "123456789012345", "1234567890123456789", "0.30000000000000004",
                                              "4.3478260869565220", "3.0", "1e21", "12345.678901234567"};
        if (pick(3) == 0) {
            // A random double in the shortest round-trip form, from 1e-6 to 1e17.
            const double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(-6, 17)(random_));
            char buffer[64];
            text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, pick(2) ? magnitude : -magnitude).ptr);
            return;
        }
        text += numbers[pick(std::size(numbers))];
    }

    std::mt19937 random_;
};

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

// Generated documents, whole and broken: the fast path takes every whole one, and whatever it takes
// is the tree path's text.
TEST(CanonicalJSONText, MatchesTheTreePathOnGeneratedDocuments) {
    CanonicalInputMaker maker(5);
    for (int round = 0; round < 5000; ++round) {
        const std::string whole = maker.document();
        const std::string texts[] = {whole, maker.mutated(whole), maker.mutated(maker.mutated(whole))};
        for (const std::string& text : texts) {
            SCOPED_TRACE(text);
            const auto tree = SyncJSON::parse(text);
            const auto fast = fastCanonicalText(text);
            if (&text == &texts[0]) {
                ASSERT_TRUE(fast.has_value());
            }
            if (!fast) continue;
            ASSERT_TRUE(tree) << "accepted a text the parser refuses";
            ASSERT_EQ(*fast, tree->canonicalText());
        }
    }
}

// Strings are scanned in blocks: every kind of byte that ends a plain run must be found at each
// place relative to a block's edge, and a multi-byte sequence split by an edge read whole.
TEST(CanonicalJSONText, ReadsStringsAtEveryPlaceInABlock) {
    const struct {
        const char* piece;
        bool valid;
    } pieces[] = {
        {"\xc3\xa9", true},           {"\xe2\x82\xac", true},       {"\xf0\x9f\x98\x80", true},
        {"\xef\xbf\xbf", true},       {"\xf4\x8f\xbf\xbf", true},   {"\xed\x9f\xbf", true},
        {R"(\")", true},              {R"(\\)", true},              {R"(\u00e9)", true},
        {R"(\ud83d\ude00)", true},    {"\xc0\xaf", false},          {"\xc1\xbf", false},
        {"\xe0\x80\xaf", false},      {"\xf0\x80\x80\xaf", false},  {"\xed\xa0\x80", false},
        {"\xf4\x90\x80\x80", false},  {"\xf5\x80\x80\x80", false},  {"\x80", false},
        {"\xbf", false},              {"\xe2\x82", false},          {"\xf0\x9f\x98", false},
        {"\xc3", false},              {"\xff", false},              {"\t", false},
        {"\x1f", false},              {R"(\u12)", false},           {R"(\ud800)", false},
    };
    for (const auto& piece : pieces) {
        for (size_t before = 0; before < 34; ++before) {
            for (const size_t after : {size_t{0}, size_t{1}, size_t{15}, size_t{17}}) {
                // Alone in the string, and after an escape, which reads the rest another way.
                for (const char* lead : {"", R"(\n)"}) {
                    const std::string text = std::string("[\"") + lead + std::string(before, 'x') + piece.piece +
                                             std::string(after, 'y') + "\"]";
                    SCOPED_TRACE(text);
                    const auto fast = fastCanonicalText(text);
                    ASSERT_EQ(fast.has_value(), piece.valid);
                    if (fast) {
                        ASSERT_EQ(*fast, SyncJSON::parse(text)->canonicalText());
                    }
                }
            }
        }
    }
}

// Whether a string's bytes are taken must agree with the UTF-8 check everywhere else: every lead
// byte with the second, third and fourth bytes at the edges of the ranges that matter.
TEST(CanonicalJSONText, TakesExactlyTheValidUTF8) {
    const unsigned char follow[] = {'a', 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead)
        for (const unsigned char second : follow)
            for (const unsigned char third : follow)
                for (const unsigned char fourth : follow) {
                    const std::string bytes{static_cast<char>(lead), static_cast<char>(second),
                                            static_cast<char>(third), static_cast<char>(fourth)};
                    std::string out;
                    ASSERT_EQ(CanonicalJSONText::append(out, "\"" + bytes + "\""), lumo::Text::isValidUTF8(bytes))
                        << std::hex << lead << ' ' << unsigned{second} << ' ' << unsigned{third} << ' '
                        << unsigned{fourth};
                }
}

// Decimals the writer gives unchanged are kept as they stand; their neighbours (a digit more, a
// trailing zero, below 1e-4, a tie) are written anew, all as the tree path writes them.
TEST(CanonicalJSONText, KeepsOnlyShortestDecimalsAsTheyStand) {
    const char* const numbers[] = {
        "4.347826086956522",     "4.3478260869565220",   "-4.347826086956522",  "0.30000000000000004",
        "0.30000000000000005",   "0.3000000000000000444", "0.00012345678901234", "0.000012345678901234",
        "0.0001000000000000001", "123456789012345.67",   "4503599627370495.5",  "9007199254740991.0",
        "0.1000000000000000055", "1.7976931348623157",   "2.2250738585072014",  "5.000000000000001",
        "1.0000000000000002",    "0.9999999999999999",   "99999999999999.99",   "1.00000000000000000",
    };
    for (const char* number : numbers) {
        SCOPED_TRACE(number);
        const auto fast = fastCanonicalText(number);
        ASSERT_TRUE(fast);
        EXPECT_EQ(*fast, SyncJSON::parse(std::string_view(number))->canonicalText());
    }
    // And random doubles from 1e-7 to 1e17, powers of two and their neighbours among them, in their
    // shortest text, in 16 and 17 digits, and with the last digit moved by one.
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> exponent(-7, 17);
    for (int round = 0; round < 8000; ++round) {
        double value = std::pow(10.0, exponent(random));
        if (round % 4 == 0) value = std::ldexp(1.0 + static_cast<double>(round % 3) * 0x1p-52, round % 70 - 20);
        if (round % 2) value = -value;
        char buffer[64];
        const std::string shortest(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
        std::string moved = shortest;
        if (moved.back() > '0' && moved.back() < '9') moved.back() += round % 3 ? 1 : -1;
        const auto digits = [&](int precision) {
            return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value,
                                                     std::chars_format::general, precision)
                                           .ptr);
        };
        const std::string digits17 = digits(17), digits16 = digits(16);
        for (const std::string& text : {shortest, moved, digits17, digits16}) {
            SCOPED_TRACE(text);
            const auto fast = fastCanonicalText(text);
            ASSERT_TRUE(fast);
            ASSERT_EQ(*fast, SyncJSON::parse(text)->canonicalText());
        }
    }
}

// Keys are checked for order as they are read: one out of place after many in place, a repeat
// after many, and the UTF-16 order where it differs from the bytes' order.
TEST(CanonicalJSONText, ReordersKeysOutOfPlaceAfterManyInPlace) {
    std::string inPlace;
    for (char key = 'b'; key <= 'y'; ++key)
        inPlace += std::string("\"") + key + "\":" + std::to_string(key) + ",";
    const std::string texts[] = {
        "{" + inPlace + "\"a\":0}",
        "{" + inPlace + "\"m\":0}",
        "{" + inPlace + "\"y\":0}",
        "{" + inPlace + "\"z\":{" + inPlace + "\"a\":[" + "{" + inPlace + "\"c\":1}]}}",
        "{\"\xee\x80\x80\":1,\"\xf0\x9f\x98\x80\":2}",
        "{\"\xf0\x9f\x98\x80\":1,\"\xee\x80\x80\":2}",
        "{\"\xef\xbf\xbf\":1,\"\xf0\x90\x80\x80\":2,\"\xed\x9f\xbf\":3}",
        "{\"\xc3\xa9\":1,\"\xc3\xa8\":2,\"e\":3,\"\xe2\x82\xac\":4}",
        R"({"\ue000":1,"\ud83d\ude00":2,"\u00e9":3,"\u00e9":4})",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        const auto fast = fastCanonicalText(text);
        ASSERT_TRUE(fast);
        EXPECT_EQ(*fast, SyncJSON::parse(text)->canonicalText());
    }
}
