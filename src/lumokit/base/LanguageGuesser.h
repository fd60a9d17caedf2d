#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lumo {

// Tells the language of a short text (on Linux: CLD2, in the reading module). Calls may come from
// any thread and run side by side.
class LanguageGuesser {
public:
    struct Guess {
        std::string language; // a language code as listing locales begin: "de", "ja", "zh-Hant"
        double probability = 0;
    };

    virtual ~LanguageGuesser() = default;

    // The single most likely language of the text. With `allowed` not empty, a guess outside it is
    // no guess. None when the text gives no language.
    virtual std::optional<Guess> mostLikely(const std::string& text, const std::vector<std::string>& allowed) = 0;
};

} // namespace lumo
