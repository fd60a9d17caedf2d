#include "research/Auditor.h"

#include "base/Text.h"
#include "base/TextMatch.h"
#include "research/KeywordEngine.h"

#include <algorithm>
#include <unordered_set>

namespace lumo {

namespace {

// Characters are judged by their first scalar, so a letter keeps the marks that belong to it.
bool startsWith(std::string_view character, bool (*test)(char32_t)) {
    const std::u32string scalars = Text::scalars(character);
    return !scalars.empty() && test(scalars.front());
}

// The maximal runs of characters for which the test holds, in order.
std::vector<std::string> characterRuns(std::string_view text, bool (*test)(char32_t)) {
    std::vector<std::string> runs;
    std::string run;
    for (const std::string_view character : Text::characters(text)) {
        if (startsWith(character, test)) {
            run += character;
        } else if (!run.empty()) {
            runs.push_back(std::move(run));
            run.clear();
        }
    }
    if (!run.empty()) runs.push_back(std::move(run));
    return runs;
}

bool isNotWhiteSpace(char32_t scalar) {
    return !Text::isWhiteSpace(scalar);
}

} // namespace

std::vector<std::string> Auditor::words(std::string_view text) {
    return characterRuns(TextMatch::looseFold(text), &Text::isLetterOrNumber);
}

bool Auditor::textUses(std::string_view text, std::string_view term) {
    const std::vector<std::string> parts = characterRuns(term, &isNotWhiteSpace);
    if (parts.empty()) return false;
    const std::string foldedText = TextMatch::looseFold(text);
    const std::vector<std::string> textWords = characterRuns(foldedText, &Text::isLetterOrNumber);
    const std::unordered_set<std::string> wordSet(textWords.begin(), textWords.end());
    return std::all_of(parts.begin(), parts.end(), [&](const std::string& part) {
        const auto characters = Text::characters(part);
        if (std::any_of(characters.begin(), characters.end(), &KeywordEngine::isCJK))
            return Text::find(foldedText, TextMatch::looseFold(part)).has_value();
        const std::vector<std::string> partWords = words(part);
        return std::all_of(partWords.begin(), partWords.end(),
                           [&](const std::string& word) { return wordSet.contains(word); });
    });
}

} // namespace lumo
