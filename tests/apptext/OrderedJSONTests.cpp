/*
 * Pins down how OrderedJSON reads, edits, compares and writes JSON, using small literal inputs
 * with their exact expected bytes. Text goes through parse into a tree that keeps member order,
 * repeated keys and the spelling of numbers; set and modify change that tree, and render or
 * fileText turn it back into text. isRendered and renderedLength judge text directly, so their
 * tests compare them with what parse and render do. The helpers turn trees and errors into plain
 * strings and lists, which lets tables of cases hold successes and failures side by side.
 */
#include "apptext/CatalogFixtures.h"
#include "apptext/OrderedJSON.h"
#include "base/LumoError.h"

#include <gtest/gtest.h>

using lumo::LumoError;
using lumo::OrderedJSON;
using Grammar = lumo::OrderedJSON::Grammar;

namespace {

// Gives the error message, or "parsed" when nothing was thrown, so one table column can expect
// either. The kind is checked with EXPECT, which doesn't stop the function: the message is still
// returned after a wrong kind. An exception that isn't a LumoError passes through and fails the
// calling test.
std::string parseError(const std::string& input, Grammar grammar = Grammar::lenient) {
    try {
        OrderedJSON::parse(input, grammar);
    } catch (const LumoError& error) {
        EXPECT_EQ(error.kind(), LumoError::Kind::badData) << input;
        return error.message();
    }
    return "parsed";
}

// Bytes count from zero, and an offset equal to the input's length means that the text ended too
// early.
std::string invalidAt(int byte) {
    return "String Catalog isn't valid JSON (byte " + std::to_string(byte) + ")";
}

// Repeated keys appear once for each member, in member order, so comparing the result checks order
// and duplicates together.
std::vector<std::string> keysOf(const OrderedJSON& object) {
    std::vector<std::string> keys;
    for (const auto& member : object.members())
        keys.emplace_back(member.key());
    return keys;
}

// Builds the object from a member list instead of through set, so the keys stay in the order
// given, even when that order isn't sorted.
OrderedJSON objectWithKeys(const std::vector<std::string>& keys) {
    std::vector<OrderedJSON::Member> members;
    for (const auto& key : keys)
        members.emplace_back(key, OrderedJSON::number("1"));
    return OrderedJSON::object(std::move(members));
}

} // namespace

TEST(OrderedJSON, KeepsNumbersDuplicatesAndOrderAsWritten) {
    // The last two elements aren't valid JSON numbers. They come back as written, because a number
    // is kept as its text and not as a converted value.
    const auto numbers = OrderedJSON::parse("[1.50, -0, 1e5, 12, 1.2.3, -]");
    std::vector<std::string> texts;
    for (const auto& element : numbers.elements())
        texts.emplace_back(element.text());
    EXPECT_EQ(texts, (std::vector<std::string>{"1.50", "-0", "1e5", "12", "1.2.3", "-"}));

    // With a repeated key, lookup and set both work on the first match: setting "a" to 3 turns the
    // values 1, 1, 2 into 1, 3, 2 and leaves the later "a" alone.
    auto twice = OrderedJSON::parse(R"({"b": 1, "a": 1, "a": 2})");
    EXPECT_EQ(keysOf(twice), (std::vector<std::string>{"b", "a", "a"}));
    EXPECT_EQ(twice.lookup("a")->text(), "1");
    twice.set("a", OrderedJSON::number("3"));
    EXPECT_EQ(twice.members()[1].value.text(), "3");
    EXPECT_EQ(twice.members()[2].value.text(), "2");

    // An empty container is written with a blank line between its brackets, not as {} or []. The
    // nested case shows the closing bracket indented to the level of its own key.
    EXPECT_EQ(OrderedJSON::parse("{}").render(0, " : "), "{\n\n}");
    EXPECT_EQ(OrderedJSON::parse(R"({"a":{},"b":[]})").render(0, ": "),
              "{\n  \"a\": {\n\n  },\n  \"b\": [\n\n  ]\n}");
    EXPECT_EQ(OrderedJSON::parse("[true,false,null,\"x\"]").render(0, ": "),
              "[\n  true,\n  false,\n  null,\n  \"x\"\n]");
}

TEST(OrderedJSON, DecodesEscapesAndWritesOnlyTheNecessaryOnes) {
    const auto text = OrderedJSON::parse(R"("\u00e9\/")");
    EXPECT_EQ(text.text(), "\xC3\xA9/");
    EXPECT_EQ(text.render(0, ": "), "\"\xC3\xA9/\"");
    // A surrogate pair joins into one character: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which
    // takes four bytes in UTF-8.
    EXPECT_EQ(OrderedJSON::parse(R"("\ud83d\ude00")").text(), "\xF0\x9F\x98\x80");
    EXPECT_EQ(OrderedJSON::parse(R"("\"\\\b\f\n\r\t")").text(), "\"\\\b\f\n\r\t");

    // Control characters below 0x20 are escaped, with the short form where JSON has one and
    // lowercase hex otherwise. 0x7F, the slash and UTF-8 letters pass through unchanged, while the
    // quote and the backslash must be escaped.
    EXPECT_EQ(OrderedJSON::quote(std::string("a\x1F\tb\x7F\"\\/\xC3\xA9")),
              "\"a\\u001f\\tb\x7F\\\"\\\\/\xC3\xA9\"");
    EXPECT_EQ(OrderedJSON::quote("\b\f\n\r"), "\"\\b\\f\\n\\r\"");
}

TEST(OrderedJSON, RefusesDamagedInputAtItsByte) {
    struct Case {
        std::string input;
        std::string error;
    };
    // The offset depends on the kind of damage. A wrong byte between tokens is reported where it
    // stands: in {"a" 1} the 1 is byte 5. A key without its quote is reported one byte further on,
    // so {1:2} gives 2. Bad hex digits point to the first digit, a lone surrogate to the byte
    // after its escape, and invalid UTF-8 to the byte after the closing quote, which is why the
    // five-byte string with \xED\xA0\x80 gives 5.
    const Case cases[] = {
        {"", invalidAt(0)},
        {"   ", invalidAt(3)},
        {R"({"a" 1})", invalidAt(5)},
        {"[1,]", invalidAt(3)},
        {"[1 2]", invalidAt(3)},
        {R"({"a":1,})", invalidAt(7)},
        {"{1:2}", invalidAt(2)},
        {R"({"a":1} x)", "Extra text after JSON"},
        {"\xEF\xBB\xBF{}", invalidAt(0)},
        // A literal is read whole: a damaged one is never taken for what it might have been.
        {"tru", invalidAt(3)},
        {"nulx", invalidAt(3)},
        {"nul", invalidAt(3)},
        {"[nope]", invalidAt(2)},
        {"fals", invalidAt(4)},
        // An unknown escape is damage too, not the byte it escapes.
        {R"("a\q")", invalidAt(3)},
        {"\"ab\\", invalidAt(4)},
        {"\"abc", invalidAt(4)},
        {R"("\u12")", invalidAt(3)},
        {R"("\u12G4")", invalidAt(3)},
        {R"("\ud83d")", invalidAt(7)},
        {R"("\ude00")", invalidAt(7)},
        {R"("\ud83d\u0041")", invalidAt(13)},
        {"\"\xC3\x28\"", invalidAt(4)},
        {"\"\xED\xA0\x80\"", invalidAt(5)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseError(c.input), c.error) << c.input;

    // One level too many is reported at the bracket that opens it: with a limit of 512, the 513th
    // bracket is byte 512. The closing brackets are there so that depth is the only thing wrong.
    const std::string deep =
        std::string(OrderedJSON::maximumDepth + 1, '[') + std::string(OrderedJSON::maximumDepth + 1, ']');
    EXPECT_EQ(parseError(deep), "String Catalog nests more than 512 levels deep (byte 512)");
    const std::string deepest =
        std::string(OrderedJSON::maximumDepth, '[') + std::string(OrderedJSON::maximumDepth, ']');
    EXPECT_EQ(parseError(deepest), "parsed");
}

// The same parser with the strict grammar. The accepted spellings in the table guard against
// refusing too much, such as a negative zero or a signed exponent.
TEST(OrderedJSON, StandardGrammarRefusesWhatOtherJSONReadersRefuse) {
    struct Case {
        std::string input;
        std::string error;
    };
    // The offset is the first byte that can't continue the number: 1.2.3 is good up to the second
    // point, at byte 3, and 01 fails at the digit after the zero. A number that merely stops too
    // early, like 1e, is reported at its end.
    const Case cases[] = {
        {"01", invalidAt(1)}, {"1.", invalidAt(2)}, {"+1", invalidAt(0)},    {"-", invalidAt(1)},
        {"1e", invalidAt(2)}, {".5", invalidAt(0)}, {"1.2.3", invalidAt(3)}, {"\"a\tb\"", invalidAt(2)},
        {"-0", "parsed"},     {"1e+5", "parsed"},   {"-12.5E-3", "parsed"},  {"0.0", "parsed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseError(c.input, Grammar::standard), c.error) << c.input;
    // The raw tab that the strict table refuses at byte 2 is accepted by the lenient grammar.
    EXPECT_EQ(parseError("\"a\tb\""), "parsed");
}

TEST(OrderedJSON, SetsNewKeysBeforeTheFirstLargerOne) {
    struct Case {
        std::vector<std::string> keys;
        std::string added;
        std::vector<std::string> after;
    };
    // Keys compare by their bytes, so "B" (0x42) goes before "a" (0x61), and a prefix goes before
    // the longer key. Existing members are never sorted: adding "c" to d, b stops at d, the first
    // larger key, although b comes later.
    const Case cases[] = {
        {{"b", "d"}, "c", {"b", "c", "d"}},
        {{"b", "d"}, "a", {"a", "b", "d"}},
        {{"b", "d"}, "e", {"b", "d", "e"}},
        {{"a", "c"}, "B", {"B", "a", "c"}},
        {{"abc"}, "ab", {"ab", "abc"}},
        {{"d", "b"}, "c", {"c", "d", "b"}},
        {{}, "x", {"x"}},
        {{"z", "\xC3\xA9"}, "\xC3\xA0", {"z", "\xC3\xA0", "\xC3\xA9"}},
    };
    for (const auto& c : cases) {
        auto object = objectWithKeys(c.keys);
        object.set(c.added, OrderedJSON::string("new"));
        EXPECT_EQ(keysOf(object), c.after) << c.added;
    }
    // On a value that isn't an object, set changes nothing and doesn't throw.
    auto notObject = OrderedJSON::parse("[1]");
    notObject.set("a", OrderedJSON::number("2"));
    EXPECT_EQ(notObject.render(0, ": "), "[\n  1\n]");
}

// Members that hold blocks (long texts, containers) move into the grown block whole, wherever the
// new key goes; the old block is freed with nothing left pointing into it.
TEST(OrderedJSON, InsertingKeepsEveryMemberThatHoldsABlock) {
    // Forty characters are more than a text holds inline, so each of these strings owns a separate
    // block.
    const std::string longText(40, 'x');
    auto object = OrderedJSON::parse("{\"b\": \"" + longText + "\", \"d\": {\"e\": [1, \"" + longText + "\"]}}");
    const auto before = object.render(0, ": ");
    // The four keys land in the middle, at the front, at the end and directly after a key that is
    // their prefix. Each value ends in its own key, so a value that moved to the wrong member
    // would show.
    for (const auto* key : {"c", "a", "z", "ca"})
        object.set(key, OrderedJSON::string(longText + key));
    EXPECT_EQ(keysOf(object), (std::vector<std::string>{"a", "b", "c", "ca", "d", "z"}));
    EXPECT_EQ(object.lookup("b")->text(), longText);
    // The expected value is parsed afresh from text rendered before the insertions, so it shares
    // no storage with the object under test.
    EXPECT_EQ(object.lookup("d")->render(0, ": "), OrderedJSON::parse(before).lookup("d")->render(0, ": "));
    EXPECT_EQ(object.lookup("ca")->text(), longText + "ca");
    const OrderedJSON copy = object;
    EXPECT_EQ(copy, object);
}

// An accented letter may be one code point or a base letter followed by a combining mark. Both
// spellings must find the same member, or set would add a second key that looks identical.
TEST(OrderedJSON, MatchesKeysUnderCanonicalEquivalence) {
    const std::string precomposed = "Caf\xC3\xA9";
    const std::string decomposed = "Cafe\xCC\x81";
    auto object = OrderedJSON::parse("{\"" + decomposed + "\": 1}");
    ASSERT_NE(object.lookup(precomposed), nullptr);
    object.set(precomposed, OrderedJSON::number("2"));
    EXPECT_EQ(keysOf(object), std::vector<std::string>{decomposed}); // spelled as in the file
    EXPECT_EQ(object.lookup(decomposed)->text(), "2");
    EXPECT_FALSE(OrderedJSON::keysMatch("Cafe", precomposed));
    // Whole letters that stand for an ASCII one (the Kelvin sign, the Greek question mark).
    EXPECT_TRUE(OrderedJSON::keysMatch("K", "\xE2\x84\xAA"));
    EXPECT_TRUE(OrderedJSON::keysMatch("a;", "a\xCD\xBE"));
    // Equivalence doesn't strip accents: é matches e plus its combining mark, but never a bare e.
    EXPECT_FALSE(OrderedJSON::keysMatch("\xC3\xA9t\xC3\xA9", "ete"));
}

// The change runs only if the whole path exists. A missing key isn't created, and a path that goes
// on through a number ends there.
TEST(OrderedJSON, ModifiesAlongAPathOnly) {
    auto document = OrderedJSON::parse(R"({"strings": {"a": {"x": 1}}})");
    int calls = 0;
    const auto change = [&](OrderedJSON& value) {
        ++calls;
        value.set("y", OrderedJSON::boolean(true));
    };
    document.modify({"strings", "a"}, change);
    document.modify({"strings", "missing"}, change);
    document.modify({"strings", "a", "x", "deeper"}, change);
    // Counting the calls also catches a callback run on a value outside the document, which the
    // comparison below couldn't see.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(document, OrderedJSON::parse(R"({"strings": {"a": {"x": 1, "y": true}}})"));
}

TEST(OrderedJSON, EqualityCountsOrderRepeatsAndSpelling) {
    EXPECT_EQ(OrderedJSON::parse(R"({"a": [1, "x"]})"), OrderedJSON::parse("{\"a\":[1,\"x\"]}"));
    EXPECT_NE(OrderedJSON::parse(R"({"a": 1, "b": 2})"), OrderedJSON::parse(R"({"b": 2, "a": 1})"));
    EXPECT_NE(OrderedJSON::parse(R"({"a": 1})"), OrderedJSON::parse(R"({"a": 1, "a": 1})"));
    // Numbers are equal only if their texts are, so 1.0 and 1 differ although their value is the
    // same.
    EXPECT_NE(OrderedJSON::parse("1.0"), OrderedJSON::parse("1"));
    EXPECT_NE(OrderedJSON::parse("\"1\""), OrderedJSON::parse("1"));
    EXPECT_NE(OrderedJSON::parse("{}"), OrderedJSON::parse("[]"));
}

TEST(OrderedJSON, CopiesAreWholeAndIndependent) {
    // Texts of 15 bytes are held inline, longer ones apart: both must copy and move alike.
    const std::string inlineText(15, 'i');
    const std::string longText(16, 'l');
    // Both lengths are used as a key, and between them as a string and as a number inside an
    // array, so copying has to cope with each place a text can be held.
    auto original = OrderedJSON::object({{inlineText, OrderedJSON::string(longText)},
                                         {longText, OrderedJSON::array({OrderedJSON::number(inlineText)})}});
    auto copy = original;
    // One edit replaces a member and the other inserts one, which needs room for a third. The
    // original must notice neither.
    copy.set(inlineText, OrderedJSON::string("changed"));
    copy.set("a", OrderedJSON());
    EXPECT_EQ(original.lookup(inlineText)->text(), longText);
    EXPECT_EQ(keysOf(original), (std::vector<std::string>{inlineText, longText}));
    auto moved = std::move(copy);
    EXPECT_EQ(moved.lookup(inlineText)->text(), "changed");
    EXPECT_EQ(keysOf(moved), (std::vector<std::string>{"a", inlineText, longText}));
    // This assigns over a value that already holds three members, so the old contents have to be
    // replaced, not merged.
    moved = original;
    EXPECT_EQ(moved, original);
}

// The second argument supplies only style: whether a space precedes the colon, and whether the
// text ends in a line feed. Members come from the document alone, and empty previous text gives ":
// " with no final line feed.
TEST(OrderedJSON, FileTextKeepsTheSeparatorAndFinalLineFeedOfThePreviousFile) {
    auto document = OrderedJSON::parse(R"({"a": 1})");
    document.set("b", OrderedJSON::object({{"c", OrderedJSON::string("d")}}));
    EXPECT_EQ(OrderedJSON::fileText(document, "{\n  \"a\" : 1\n}\n"),
              "{\n  \"a\" : 1,\n  \"b\" : {\n    \"c\" : \"d\"\n  }\n}\n");
    EXPECT_EQ(OrderedJSON::fileText(document, "{\n  \"a\": 1\n}"),
              "{\n  \"a\": 1,\n  \"b\": {\n    \"c\": \"d\"\n  }\n}");
    EXPECT_EQ(OrderedJSON::fileText(document, ""), "{\n  \"a\": 1,\n  \"b\": {\n    \"c\": \"d\"\n  }\n}");
}

// Each shape a catalog takes comes back byte for byte, in both key separators, with and without a
// final line feed; escapes that are not needed come back as the characters themselves.
TEST(OrderedJSON, RoundTripsEveryCatalogShapeByteForByte) {
    for (const auto& [name, text] : lumo::testing::catalogShapes()) {
        for (const bool spaced : {true, false}) {
            for (const bool finalLineFeed : {true, false}) {
                const std::string file = lumo::testing::catalogLayout(text, spaced, finalLineFeed);
                EXPECT_EQ(OrderedJSON::fileText(OrderedJSON::parse(file, Grammar::standard), file), file)
                    << name << (spaced ? " spaced" : " tight") << (finalLineFeed ? " LF" : "");
            }
        }
    }
    // The bytes change here on purpose. Upper- and lowercase hex decode to the same letter, and
    // the spelling of an escape isn't remembered.
    const std::string escaped = "{\n  \"a\\/b\" : \"\\u00e9\\u00E9\"\n}\n";
    EXPECT_EQ(OrderedJSON::fileText(OrderedJSON::parse(escaped), escaped),
              "{\n  \"a/b\" : \"\xC3\xA9\xC3\xA9\"\n}\n");
}

// Text is copied instead of rendered only when rendering would give back the same bytes.
TEST(OrderedJSON, TellsTextAlreadyInTheRenderedLayout) {
    for (const auto& [name, text] : lumo::testing::catalogShapes())
        for (const bool spaced : {true, false}) {
            const std::string file = lumo::testing::catalogLayout(text, spaced, false);
            EXPECT_TRUE(OrderedJSON::isRendered(file, 0, spaced ? " : " : ": ")) << name;
        }
    struct Case {
        std::string text;
        int level;
    };
    const Case cases[] = {
        {"{\n  \"a\" : 1\n}", 0},
        {"{\n      \"a\" : [\n        true,\n        null\n      ]\n    }", 2},
        {"{\n\n    }", 2},
        {"[\n\n]", 0},
        {"{\n  \"a\\nb\\\"\\\\\\u001f\" : \"\\t\\u0000\"\n}", 0},
        {"{}", 0},
        {"{\"a\" : 1}", 0},
        {"{\n  \"a\": 1\n}", 0},
        {"{\n\t\"a\" : 1\n}", 0},
        {"{\n   \"a\" : 1\n}", 0},
        {"{\n  \"a\" : 1\n  }", 0},
        {"{\n  \"a\" : 1 \n}", 0},
        {"{\r\n  \"a\" : 1\r\n}", 0},
        {"{\n  \"a\" : 1,\n  \"b\" : -2.5e3\n}", 0},
        {"{\n  \"a\" : 1\n} ", 0},
        {"{\n  \"a\\/b\" : 1\n}", 0},
        {"{\n  \"a\" : \"\\u00e9\"\n}", 0},
        {"{\n  \"a\" : \"\\u001F\"\n}", 0},
        {"{\n  \"a\" : \"\\u000a\"\n}", 0},
        {"\"x\"", 0},
    };
    for (const auto& c : cases) {
        // The expected answer is computed, not listed: the text counts as rendered exactly when
        // parsing and rendering return it unchanged. A trailing space, for example, parses but
        // isn't written back.
        const bool rendered = OrderedJSON::parse(c.text).render(c.level, " : ") == c.text;
        EXPECT_EQ(OrderedJSON::isRendered(c.text, c.level, " : "), rendered) << c.text;
    }
}

namespace {

// `depth` arrays, each the only element of the one around it, in the rendered layout.
std::string nestedArrays(int depth) {
    OrderedJSON value = OrderedJSON::array();
    for (int level = 1; level < depth; ++level)
        value = OrderedJSON::array({std::move(value)});
    return value.render(0, " : ");
}

} // namespace

// Copying text in the layout skips the parser, so the layout check must refuse what the parser
// refuses, however well laid out.
TEST(OrderedJSON, TheRenderedLayoutIsNeverTakenForDamagedText) {
    // Apart from the damage, each text has the right indentation and separators, so layout alone
    // can't be the reason for refusing it. The last one encodes 0x110000, just beyond the largest
    // Unicode code point, and \xED\xA0\x80 encodes a surrogate.
    const std::string damaged[] = {
        "{\n  \"a\" : 01\n}",           "{\n  \"a\" : 1.\n}",          "{\n  \"a\" : -\n}",
        "{\n  \"a\" : tru\n}",          "{\n  \"a\" : nulls\n}",       "{\n  \"a\" : 1x\n}",
        "{\n  \"a\" : \"x\ty\"\n}",     "{\n  \"a\" : \"\xC3\x28\"\n}", "{\n  \"a\" : \"\xED\xA0\x80\"\n}",
        "{\n  \"\xC3\" : 1\n}",         "{\n  \"a\" : \"x\n}",         "[\n  \"\xF4\x90\x80\x80\"\n]",
    };
    for (const auto& text : damaged) {
        EXPECT_NE(parseError(text, Grammar::standard), "parsed") << text;
        EXPECT_FALSE(OrderedJSON::isRendered(text, 0, " : ")) << text;
    }
    // The layout check has the same depth limit as the parser: the maximum passes and one more
    // level fails.
    EXPECT_TRUE(OrderedJSON::isRendered(nestedArrays(OrderedJSON::maximumDepth), 0, " : "));
    EXPECT_FALSE(OrderedJSON::isRendered(nestedArrays(OrderedJSON::maximumDepth + 1), 0, " : "));
}

// Finds where a value ends inside a larger text without parsing it. Whatever follows the value is
// ignored, and the length is in bytes, so é counts as two. A value in another layout, or no value,
// gives nullopt.
TEST(OrderedJSON, MeasuresTheRenderedValueAtTheStartOfText) {
    const std::string value = "{\n    \"a\" : [\n      \"\xC3\xA9\",\n      -1.5e3\n    ]\n  }";
    EXPECT_EQ(OrderedJSON::renderedLength(value + ",\n  \"b\" : 2\n}", 1, " : "), value.size());
    EXPECT_EQ(OrderedJSON::renderedLength("true\n}", 1, " : "), 4u);
    EXPECT_EQ(OrderedJSON::renderedLength("{\"a\":1}", 1, " : "), std::nullopt);
    EXPECT_EQ(OrderedJSON::renderedLength("", 0, " : "), std::nullopt);
}
