#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// Word-by-word comparison of two listing texts, shared by the field diff and the keyword chips.
// Words are compared lower-cased; accents are not folded, so "cafe" and "café" differ.
struct WordDiff {
    struct Token {
        std::string text;
        bool isWord = false;
        bool marked = false; // a word missing from the other text

        bool operator==(const Token&) const = default;
    };

    // Spaces, the tab, "," ":" "&" "|" "/" "–" "—" and "-"; not line breaks.
    static bool isSeparator(char32_t scalar);
    // Words and single separators in text order; a character is a separator when all its
    // scalars are.
    static std::vector<Token> tokens(std::string_view text);
    // Words are compared lower-cased as the listing's language writes them (Turkish "I" is "ı").
    static std::set<std::string> wordSet(std::string_view text, std::string_view language);
    // The tokens of `text`, its words missing from `other` marked.
    static std::vector<Token> marked(std::string_view text, std::string_view other,
                                     std::string_view language);

    // A keyword field read as keywords: split at ",", trimmed, empty ones dropped, in order.
    static std::vector<std::string> keywords(std::string_view field);
    // Per keyword of `field`: whether it is missing from `other`, compared lower-cased in the language.
    static std::vector<bool> missingKeywords(std::string_view field, std::string_view other,
                                             std::string_view language);
};

} // namespace lumo
