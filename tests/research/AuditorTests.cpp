#include "research/Auditor.h"

#include <gtest/gtest.h>

using lumo::Auditor;

TEST(Auditor, WordsAreFoldedRunsOfLettersAndNumbers) {
    using Words = std::vector<std::string>;
    EXPECT_EQ(Auditor::words("E-Mail  Café 2Go!"), (Words{"e", "mail", "cafe", "2go"}));
    EXPECT_EQ(Auditor::words("Ｐｈｏｔｏ editor's"), (Words{"photo", "editor", "s"}));
    EXPECT_EQ(Auditor::words("हिंदी समाचार"), (Words{"हिंदी", "समाचार"}));
    EXPECT_EQ(Auditor::words("  -- "), Words{});
}

TEST(Auditor, TextUsesATermWordByWordOrAsASubstringInCJK) {
    const struct {
        const char* text;
        const char* term;
        bool uses;
    } cases[] = {
        {"Editor for Photos", "photos editor", true},
        {"Photo Editor", "photo editor", true},
        {"Photos Editor", "photo editor", false},
        {"Notes Pro", "note", false},
        {"Café Finder", "cafe", true},
        {"CAFE FINDER", "Café", true},
        {"写真加工アプリ", "加工", true},
        {"写真加工アプリ", "写真 アプリ", true},
        {"写真アプリ", "加工", false},
        {"Photo editor", "   ", false},
        {"Photo editor", "", false},
        {"Photo editor", "photo -", true},
        {"Photo editor", "photo\teditor\n", true},
        {"e-mail client", "email", false},
        {"e-mail client", "e-mail", true},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Auditor::textUses(test.text, test.term), test.uses) << test.text << " / " << test.term;
}
