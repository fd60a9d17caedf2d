// Word-by-word and keyword-by-keyword comparison of listing texts.
#include "app/model/WordDiff.h"

#include <gtest/gtest.h>

using namespace lumo;

namespace {

// The words of `text` missing from `other`, in order.
std::vector<std::string> markedWords(const std::string& text, const std::string& other) {
    std::vector<std::string> result;
    for (const WordDiff::Token& token : WordDiff::marked(text, other, "en")) {
        if (token.marked) result.push_back(token.text);
    }
    return result;
}

} // namespace

TEST(WordDiff, TokensKeepEverySeparatorAndJoinAcrossLineBreaks) {
    using T = WordDiff::Token;
    EXPECT_EQ(
        WordDiff::tokens("a  b–c\nd"),
        (std::vector<T>{{"a", true}, {" ", false}, {" ", false}, {"b", true}, {"–", false}, {"c\nd", true}}));
    // An emoji with a skin tone is one character, and a combining accent stays with its letter.
    EXPECT_EQ(WordDiff::tokens("👍🏽 e\u0301"),
              (std::vector<T>{{"👍🏽", true}, {" ", false}, {"e\u0301", true}}));
    EXPECT_TRUE(WordDiff::tokens("").empty());
}

TEST(WordDiff, MarksWordsMissingFromTheOtherText) {
    const struct {
        const char* text;
        const char* other;
        std::vector<std::string> marked;
    } cases[] = {
        {"Sleep/Relax", "sleep relax", {}}, // a separator change alone marks nothing
        {"calm: focus & rest | nap — now", "NAP now calm rest focus", {}},
        {"Café", "cafe", {"Café"}}, // accents are not folded
        {"cafe", "Café", {"cafe"}},
        {"sleep.", "sleep", {"sleep."}}, // other punctuation stays in the word
        {"new words here", "", {"new", "words", "here"}},
        {"ÉTÉ", "été", {}}, // case is folded, accents kept
    };
    for (const auto& c : cases)
        EXPECT_EQ(markedWords(c.text, c.other), c.marked) << c.text;
}

TEST(WordDiff, KeywordsSplitOnlyAtCommasAndCompareIgnoringCase) {
    EXPECT_EQ(WordDiff::keywords(" white noise,,sleep , \t,Rain"),
              (std::vector<std::string>{"white noise", "sleep", "Rain"}));
    EXPECT_EQ(WordDiff::missingKeywords("Sleep,rain,rain,fan", "sleep, RAIN", "en"),
              (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(WordDiff::missingKeywords("a,b", "", "en"), (std::vector<bool>{true, true}));
}

// In Turkish "I" lower-cases to "ı" and "İ" to "i", so "IŞIK" keeps "ışık" and "İzmir" keeps "izmir".
TEST(WordDiff, WordsCompareInTheListingsLanguage) {
    std::vector<std::string> marked;
    for (const WordDiff::Token& token : WordDiff::marked("IŞIK İzmir saat", "ışık izmir", "tr"))
        if (token.marked) marked.push_back(token.text);
    EXPECT_EQ(marked, std::vector<std::string>{"saat"});
    EXPECT_EQ(WordDiff::missingKeywords("İzmir,KIŞ", "izmir,kış", "tr-TR"),
              (std::vector<bool>{false, false}));
    EXPECT_EQ(WordDiff::missingKeywords("IRIS", "iris", "en"), std::vector<bool>{false});
}
