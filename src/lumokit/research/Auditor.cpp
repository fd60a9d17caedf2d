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
    return TextInUse(text).uses(Term(term));
}

Auditor::Term::Term(std::string_view term) {
    for (const std::string& part : characterRuns(term, &isNotWhiteSpace)) {
        const auto characters = Text::characters(part);
        Part read;
        read.asSubstring = std::any_of(characters.begin(), characters.end(), &KeywordEngine::isCJK);
        if (read.asSubstring)
            read.folded = TextMatch::looseFold(part);
        else
            read.words = words(part);
        parts.push_back(std::move(read));
    }
}

Auditor::TextInUse::TextInUse(std::string_view text) : folded_(TextMatch::looseFold(text)) {
    for (std::string& word : characterRuns(folded_, &Text::isLetterOrNumber))
        words_.insert(std::move(word));
}

bool Auditor::TextInUse::uses(const Term& term) const {
    if (term.parts.empty()) return false;
    return std::all_of(term.parts.begin(), term.parts.end(), [&](const Term::Part& part) {
        if (part.asSubstring) return Text::find(folded_, part.folded).has_value();
        return std::all_of(part.words.begin(), part.words.end(),
                           [&](const std::string& word) { return words_.contains(word); });
    });
}

} // namespace lumo
