/*
 * Pins WorkSize::wordCount with one table: a run of characters counts as a word when it holds a
 * letter, once placeholders and Swift interpolations are set aside, and absent text counts as
 * zero.
 */
#include "apptext/WorkSize.h"

#include <gtest/gtest.h>

using lumo::WorkSize;

TEST(WordCount, CountsRunsThatHoldALetter) {
    struct Case {
        std::optional<std::string> text;
        int64_t words;
    };
    // A hyphen splits a word but an apostrophe, straight or curly, joins it.
    const Case cases[] = {
        {std::nullopt, 0},
        {"", 0},
        {"   ", 0},
        {"123", 0},
        {"2.0", 0},
        {"Hello, world!", 2},
        {"Don't stop", 2},
        {"rock\xE2\x80\x99n\xE2\x80\x99roll", 1},
        {"e-mail", 2},
        {"Version 2.0", 1},
        {"%@ items", 1},
        {"%1$@ of %2$@", 1},
        {"%lld photos", 1},
        {"100%%", 0},
        {"%@", 0},
        {"Hello \\(name)!", 1},
        {"\\(f(x)) left", 1},
        {"\xD0\x96 \xD0\xB8 \xD0\xA7", 3},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 1},
        {"Cafe\xCC\x81", 1},
        {"''", 0},
        {"3 \xC2\xBD cups", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorkSize::wordCount(c.text), c.words) << c.text.value_or("(none)");
}
