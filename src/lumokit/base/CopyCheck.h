#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// The typography problems of one text written for one locale: the punctuation its script expects,
// CJK marks, French and Spanish conventions, names that must stay as in English, stray spaces.
// Each problem is one short line for the agent that wrote the text; no line means the text passes.
// Callers decide what to do with the lines.
struct CopyCheck {
    CopyCheck() = delete;

    // Without `english`, the phrase-mark and name checks are skipped. `names` must appear unchanged
    // when the English has them, besides the built-in ones (iPhone, App Store, ...).
    static std::vector<std::string> check(std::string_view text, std::string_view locale,
                                          const std::optional<std::string>& english,
                                          const std::vector<std::string>& names);

    // "zh-Hant" for traditional Chinese (zh-Hant…, zh-TW, zh-HK), "zh-Hans" for other Chinese, else
    // the locale up to its first "-" or "_", letter case unchanged.
    static std::string scriptKey(std::string_view locale);

    // Lines whose phrase marks or final mark went missing against the English, line by line when
    // both have as many lines, else as whole texts.
    static std::vector<std::string> phraseMarks(std::string_view english, std::string_view text, bool cjk);

    // The text split after each ".", "?", "!" and line feed, terminators kept; a non-empty rest is
    // the last piece.
    static std::vector<std::string> sentences(std::string_view text);

    // The first match of the regular expression, or none.
    static std::optional<std::string> firstMatch(std::string_view text, std::string_view pattern);
};

} // namespace lumo
