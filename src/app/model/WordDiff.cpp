/*
 * Splits listing texts into word and separator tokens and finds the words or keywords that another
 * text lacks. The word functions build on tokens(), the keyword functions on keywords(), and both
 * compare lower-cased text against a set. How often or where a word stands in the other text
 * therefore makes no difference.
 */
#include "app/model/WordDiff.h"

#include "base/Text.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace lumo {

bool WordDiff::isSeparator(char32_t scalar) {
    switch (scalar) {
    case U'\t':
    case U',':
    case U':':
    case U'&':
    case U'|':
    case U'/':
    case U'–':
    case U'—':
    case U'-':
        return true;
    default:
        // The space category takes in the no-break space as well as the plain one. Tab and line
        // feed are control characters in Unicode: the tab has its own case above, while a line
        // feed stays inside a word.
        return u_charType(static_cast<UChar32>(scalar)) == U_SPACE_SEPARATOR;
    }
}

// "Fast, free" gives "Fast", ",", " " and "free". Separators are kept one by one so that the text
// can be put together again from its tokens.
std::vector<WordDiff::Token> WordDiff::tokens(std::string_view text) {
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    // Walks characters as a reader sees them, so a letter and its combining accent stay together.
    // The root locale makes the split the same for each language.
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    std::vector<Token> result;
    std::string word;
    auto closeWord = [&] {
        // Two separators in a row leave no empty word between them. The clear() is needed because
        // a moved-from string has no specified content.
        if (!word.empty()) result.push_back({std::move(word), true, false});
        word.clear();
    };
    if (U_FAILURE(status)) return result;
    characters->setText(unicode);
    for (int32_t start = characters->first(), end = characters->next(); end != icu::BreakIterator::DONE;
         start = end, end = characters->next()) {
        const icu::UnicodeString character = unicode.tempSubStringBetween(start, end);
        // One scalar that is no separator makes the whole character part of a word, such as a
        // hyphen with a combining mark. The loop steps by code point, so surrogate pairs are not
        // cut.
        bool separator = true;
        for (int32_t i = 0; i < character.length(); i = character.moveIndex32(i, 1)) {
            separator = separator && isSeparator(static_cast<char32_t>(character.char32At(i)));
        }
        std::string utf8;
        character.toUTF8String(utf8);
        if (!separator) {
            word += utf8;
            continue;
        }
        closeWord();
        result.push_back({std::move(utf8), false, false});
    }
    // A word at the end of the text has no separator after it to close it.
    closeWord();
    return result;
}

std::set<std::string> WordDiff::wordSet(std::string_view text, std::string_view language) {
    std::set<std::string> words;
    for (const Token& token : tokens(text)) {
        if (token.isWord) words.insert(Text::lowercasedIn(token.text, language));
    }
    return words;
}

std::vector<WordDiff::Token> WordDiff::marked(std::string_view text, std::string_view other,
                                              std::string_view language) {
    // Repeats do not count: "photo photo" against "photo" marks nothing. Separators stay unmarked
    // even when the other text lacks them.
    const std::set<std::string> others = wordSet(other, language);
    std::vector<Token> result = tokens(text);
    for (Token& token : result)
        token.marked = token.isWord && !others.contains(Text::lowercasedIn(token.text, language));
    return result;
}

std::vector<std::string> WordDiff::keywords(std::string_view field) {
    std::vector<std::string> result;
    for (const std::string& piece : Text::split(field, ',')) {
        std::string keyword = Text::trimmedSpaces(piece);
        if (!keyword.empty()) result.push_back(std::move(keyword));
    }
    return result;
}

// The flags line up with keywords(field), not with the raw pieces between commas: "photo,,map"
// against "map" gives true, false. Keywords are compared whole, so "photo editor" is missing from
// "photo,editor".
std::vector<bool> WordDiff::missingKeywords(std::string_view field, std::string_view other,
                                            std::string_view language) {
    std::set<std::string> others;
    for (const std::string& keyword : keywords(other))
        others.insert(Text::lowercasedIn(keyword, language));
    std::vector<bool> result;
    for (const std::string& keyword : keywords(field))
        result.push_back(!others.contains(Text::lowercasedIn(keyword, language)));
    return result;
}

} // namespace lumo
