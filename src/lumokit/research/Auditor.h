#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// Whether a listing text already uses a search term.
struct Auditor {
    Auditor() = delete;

    // The words of the text, loosely folded (case, width and accents), in order: the maximal runs of
    // letters and numbers. "e-mail" gives "e" and "mail".
    static std::vector<std::string> words(std::string_view text);
    // Every white-space separated part of the term must be in the text: as whole words, or, for a
    // part in kana, ideographs or Hangul (written without spaces), as a substring. A blank term is
    // used by no text.
    static bool textUses(std::string_view text, std::string_view term);
};

} // namespace lumo
