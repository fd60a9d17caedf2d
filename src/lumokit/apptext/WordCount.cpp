/*
 * Counts the words of a text by blanking placeholders and interpolations, then walking its
 * characters and counting each run of word characters that holds a letter.
 */
#include "apptext/StringCatalog.h"
#include "apptext/WorkSize.h"
#include "base/Regex.h"
#include "base/Text.h"

namespace lumo {

namespace {

// Matches from a backslash and opening parenthesis to the first closing one, as in "\(count)".
const Regex& interpolationPattern() {
    static const Regex pattern(R"(\\\([^)]*\))");
    return pattern;
}

// One UTF-8 scalar takes at most four bytes, so the rest of a long character needn't be decoded.
char32_t firstScalar(std::string_view character) {
    const std::u32string scalars = Text::scalars(character.substr(0, 4));
    return scalars.empty() ? U'\0' : scalars.front();
}

bool isWordCharacter(char32_t first) {
    return Text::isLetterOrNumber(first) || first == U'\'' || first == U'\u2019';
}

} // namespace

int64_t WorkSize::wordCount(const std::optional<std::string>& text) {
    if (!text || text->empty()) return 0;
    const std::string working =
        interpolationPattern().replacingMatches(StringCatalog::blankingPlaceholders(*text), " ");
    int64_t words = 0;
    bool inRun = false;
    bool runHasLetter = false;
    for (const auto character : Text::characters(working)) {
        const char32_t first = firstScalar(character);
        if (!isWordCharacter(first)) {
            // A run is counted when it ends: "3 new files" gives 2, as "3" holds no letter, and
            // "don't" is one word.
            if (inRun && runHasLetter) ++words;
            inRun = runHasLetter = false;
            continue;
        }
        inRun = true;
        runHasLetter = runHasLetter || Text::isAlphabetic(first);
    }
    // A run that reaches the end of the text meets no separator, so it is counted here.
    if (inRun && runHasLetter) ++words;
    return words;
}

} // namespace lumo
