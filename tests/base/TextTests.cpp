#include "base/Text.h"

#include <gtest/gtest.h>

using lumo::Text;

TEST(Text, CountsUserPerceivedCharacters) {
    struct Case {
        const char* text;
        std::size_t count;
    };
    const Case cases[] = {
        {"", 0},
        {"Notes Pro", 9},
        {"a\r\nb", 3},
        {"cafe\xCC\x81", 4},                                                     // e + combining acute
        {"\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 2}, // two flags
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 1}, // family (ZWJ)
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD!", 2},    // thumbs up + skin tone
        {"\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", 3}, // Hangul syllables
        {"\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", 1}, // conjoining jamo
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text::graphemeCount(c.text), c.count) << c.text;
}

TEST(Text, PrefixNeverSplitsACharacter) {
    const std::string flags = "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";
    EXPECT_EQ(Text::graphemePrefix(flags, 1), "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5");
    EXPECT_EQ(Text::graphemePrefix("cafe\xCC\x81s", 4), "cafe\xCC\x81");
    EXPECT_EQ(Text::graphemePrefix("ab", 5), "ab");
    EXPECT_EQ(Text::graphemePrefix("a\r\nb", 2), "a\r\n");
    EXPECT_EQ(Text::graphemePrefix("a\r\nb", 4), "a\r\nb");
    EXPECT_EQ(Text::graphemePrefix("ab", 0), "");
}

TEST(Text, FindsOnlyWholeCharacters) {
    EXPECT_EQ(Text::find("Notes Pro", "Pro"), 6u);
    EXPECT_EQ(Text::find("q\xCC\x81 q", "q"), 4u); // the first q carries a mark
    EXPECT_EQ(Text::find("a\r\nb", "\n"), std::nullopt);
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9";
    EXPECT_EQ(Text::find(family, "\xF0\x9F\x91\xA8"), std::nullopt);
}

TEST(Text, NormalizesAndMapsCaseWithoutLocale) {
    EXPECT_EQ(Text::nfc("cafe\xCC\x81"), "caf\xC3\xA9");
    EXPECT_EQ(Text::nfc("\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB"), "\xED\x95\x9C");
    EXPECT_EQ(Text::lowercased("\xC3\x89TAT Istanbul \xC4\xB0"), "\xC3\xA9tat istanbul i\xCC\x87");
    EXPECT_EQ(Text::uppercased("stra\xC3\x9F"
                               "e i"),
              "STRASSE I");
    EXPECT_EQ(Text::lowercased("ABC def"), "abc def");
}

TEST(Text, LowerCasesAsTheLanguageWrites) {
    EXPECT_EQ(Text::lowercasedIn("IĞDIR İstanbul", "tr"), "ığdır istanbul");
    EXPECT_EQ(Text::lowercasedIn("IRMAK", "az-Latn-AZ"), "ırmak");
    EXPECT_EQ(Text::lowercasedIn("IRIS", "tr_TR"), "ırıs");
    EXPECT_EQ(Text::lowercasedIn("IRIS Été", "en-US"), "iris été");
    EXPECT_EQ(Text::lowercasedIn("IRIS", ""), "iris");
}

TEST(Text, TrimsWhiteSpaceAndLineBreaksAtBothEnds) {
    EXPECT_EQ(Text::trimmed(" \t\r\n a  b \n"), "a  b");
    EXPECT_EQ(Text::trimmed("\xE3\x80\x80"
                            "a\xC2\xA0\xE2\x80\xA8"),
              "a"); // ideographic space, NBSP, line separator
    EXPECT_EQ(Text::trimmed("\xE2\x80\x8B"
                            "a"),
              "\xE2\x80\x8B"
              "a"); // zero-width space is not white space
    EXPECT_EQ(Text::trimmed(" \n "), "");
    EXPECT_EQ(Text::trimmed(""), "");
}

TEST(Text, TrimsSpacesButNotLineBreaks) {
    EXPECT_EQ(Text::trimmedSpaces("\t\u3000\u00a0\u202f a b\u2009\n"), "a b\u2009\n");
    EXPECT_EQ(Text::trimmedSpaces("\u2028a\u0085"), "\u2028a\u0085");
}

TEST(Text, ListItemsDropEmptyPiecesAndTrimThemAsAsked) {
    using Trim = Text::PieceTrim;
    struct Case {
        const char* text;
        Trim trim;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"", Trim::spaces, {}},
        {" habit, goals ,\tplanner,,habit, ", Trim::spaces, {"habit", "goals", "planner", "habit"}},
        {"\u5bb6\u8a08\u7c3f,\u3000\u4e88\u7b97 ,\u00a0\u7bc0\u7d04",
         Trim::spaces,
         {"\u5bb6\u8a08\u7c3f", "\u4e88\u7b97", "\u7bc0\u7d04"}},
        {"a,\n, \u00a0", Trim::spaces, {"a", "\n"}},
        {"\u3000a b\u3000", Trim::spaces, {"a b"}},
        {",de, fr,,", Trim::none, {"de", " fr"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text::listItems(c.text, c.trim), c.items) << c.text;
    EXPECT_EQ(Text::listItems("a/ b/", Trim::spaces, '/'), (std::vector<std::string>{"a", "b"}));
}

TEST(Text, OneLineTurnsEachLineBreakIntoASpace) {
    EXPECT_EQ(Text::oneLine("Plan\nyour\r\nday\r\rnow\u2028and\u2029then\u0085"),
              "Plan your day  now and then ");
    EXPECT_EQ(Text::oneLine("caf\u00e9\tau lait"), "caf\u00e9\tau lait");
}

TEST(Text, RepairsInvalidUTF8) {
    struct Case {
        std::string bytes, repaired;
    };
    const Case cases[] = {
        {"ok \xC3\xA9", "ok \xC3\xA9"},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"\xC3", "\xEF\xBF\xBD"}, // truncated sequence
        {"\xE2\x82"
         "x",
         "\xEF\xBF\xBD"
         "x"},                                                    // one maximal subpart, one replacement
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // encoded surrogate
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong slash
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        // Past the first eight plain bytes, which are skipped in blocks.
        {"Photo Editor \xC3\xA9 Pro \xF0\x9F\x98\x80", "Photo Editor \xC3\xA9 Pro \xF0\x9F\x98\x80"},
        {"0123456789\xF0\x9F\x98", "0123456789\xEF\xBF\xBD"},
        {"01234567\x80" "abcdefgh", "01234567\xEF\xBF\xBD" "abcdefgh"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::repairedUTF8(c.bytes), c.repaired);
        EXPECT_EQ(Text::isValidUTF8(c.bytes), c.bytes == c.repaired);
    }
}

TEST(Text, PlainOrderComparesScalarsAfterNFC) {
    EXPECT_TRUE(Text::compare("cafe\xCC\x81", "caf\xC3\xA9") == 0);
    EXPECT_TRUE(Text::precedes("Zebra", "apple")); // no locale rules: upper case first
    EXPECT_TRUE(Text::precedes("z", "\xC3\xA9"));  // é after every ASCII letter
    EXPECT_TRUE(
        Text::precedes("\xEF\xBF\xBD", "\xF0\x9F\x98\x80")); // U+FFFD before U+1F600 (not UTF-16 order)
    EXPECT_FALSE(Text::precedes("b", "b"));
}
