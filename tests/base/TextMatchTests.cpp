#include "base/TextMatch.h"

#include <gtest/gtest.h>

using lumo::TextMatch;

TEST(TextMatch, FoldsCaseWidthEndsAndDoubleSpaces) {
    struct Case {
        const char* text;
        const char* folded;
    };
    const Case cases[] = {
        {"  Foo   Bar ", "foo  bar"},
        {"a    b", "a  b"},
        {"\n\tPhoto Editor\r\n", "photo editor"},
        {"\xEF\xBC\xA6\xEF\xBD\x8F\xEF\xBD\x8F", "foo"}, // full-width letters
        {"\xE3\x80\x80"
         "a\xE3\x80\x80\xE3\x80\x80"
         "b",
         "a b"},                                                              // ideographic spaces
        {"\xEF\xBD\xB6\xEF\xBE\x9E\xEF\xBE\x91", "\xE3\x82\xAC\xE3\x83\xA0"}, // half-width kana, composed
        {"Caf\xC3\x89", "caf\xC3\xA9"},                                       // accents kept
        {"Cafe\xCC\x81", "caf\xC3\xA9"},                                      // to NFC
        {"Stra\xC3\x9F"
         "e",
         "strasse"},
        {"   ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextMatch::fold(c.text), c.folded) << c.text;
}

TEST(TextMatch, LooseFoldRemovesAccentsOfLatinGreekAndCyrillicOnly) {
    struct Case {
        const char* text;
        const char* folded;
    };
    const Case cases[] = {
        {"  Caf\xC3\xA9  Cr\xC3\xA8me ", "cafe creme"},
        {"\xC3\x85ngstr\xC3\xB6m \xC3\xB1", "angstrom n"},
        {"\xCE\x86\xCE\xBB\xCF\x86\xCE\xB1", "\xCE\xB1\xCE\xBB\xCF\x86\xCE\xB1"}, // Greek tonos
        {"\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0", "\xD0\xB5\xD0\xBB\xD0\xBA\xD0\xB0"}, // Ё → е
        {"\xE3\x82\xAC\xE3\x83\xA0", "\xE3\x82\xAC\xE3\x83\xA0"},                 // kana voicing stays
        {"\xE0\xA4\x95\xE0\xA5\x81", "\xE0\xA4\x95\xE0\xA5\x81"},                 // Devanagari sign stays
        {"\xC3\xB8 \xC5\x82", "\xC3\xB8 \xC5\x82"},                               // letters, not accents
        {"\xC2\xA9\xEF\xB8\x8F\xCC\x81", "\xC2\xA9\xEF\xB8\x8F"}, // variation selector stays, accent goes
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextMatch::looseFold(c.text), c.folded) << c.text;
}

TEST(TextMatch, ContainsFoldedTermAnywhere) {
    struct Case {
        const char* text;
        const char* term;
        bool contained;
    };
    const Case cases[] = {
        {"Notes Pro", "note", true},
        {"Notes Pro", "  NOTES  ", true},
        {"PhotoEditor", "photo editor", false},
        {"\xEF\xBC\xB0\xEF\xBD\x88\xEF\xBD\x8F\xEF\xBD\x94\xEF\xBD\x8F", "photo", true}, // full-width name
        {"Caf\xC3\xA9 Finder", "cafe", false},                                           // accents matter
        {"Cafe\xCC\x81 Finder", "caf\xC3\xA9", true},
        {"Any text", "", false},
        {"Any text", " \n ", false},
        {"", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextMatch::contains(c.text, c.term), c.contained) << c.text << " / " << c.term;
}

TEST(TextMatch, TermKeyIsFoldLowerCased) {
    EXPECT_EQ(TextMatch::termKey("  Photo   Editor\n"), "photo  editor");
    EXPECT_EQ(TextMatch::termKey("\xEF\xBC\xA1\xEF\xBC\xA9 Caf\xC3\x89"), "ai caf\xC3\xA9");
    EXPECT_EQ(TextMatch::termKey(" "), "");
    // Case folding maps Cherokee to its capitals; the key still ends lower-cased.
    EXPECT_EQ(TextMatch::termKey("\xEA\xAD\xB0"), "\xEA\xAD\xB0");
}
