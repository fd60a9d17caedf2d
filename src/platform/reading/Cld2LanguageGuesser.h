#pragma once

#include "base/LanguageGuesser.h"

namespace lumo {

// Language guessing with CLD2. Its top language counts only when it is reliable and, with a list
// of allowed languages, one of them; its share of the text is the probability.
class Cld2LanguageGuesser : public LanguageGuesser {
public:
    std::optional<Guess> mostLikely(const std::string& text, const std::vector<std::string>& allowed) override;
};

} // namespace lumo
