#include "research/AuditFixes.h"

#include "base/NumberText.h"
#include "base/Text.h"
#include "base/TextMatch.h"
#include "research/Auditor.h"
#include "store/Catalog.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace lumo {

namespace {

using Fix = CountryAudit::Fix;
using Gap = CountryAudit::Gap;

constexpr int64_t addLanguageGain = 30;
constexpr int64_t leadWithGain = 10;
constexpr int64_t duplicateGain = 2;
constexpr int64_t dropGain = 1;
constexpr int64_t unusedSpaceGain = 1;
constexpr std::size_t leadWithGaps = 4;
constexpr std::size_t wordFixGaps = 3;
constexpr int64_t dropBelow = 15;
constexpr int64_t unusedSpaceFrom = 10;

// A keyword-field term worth giving up, with the popularity of the tracked term it matches.
struct WeakTerm {
    std::string term;
    int64_t popularity = 0;
};

int64_t graphemes(std::string_view text) {
    return static_cast<int64_t>(Text::graphemeCount(text));
}

std::string label(const Gap& gap) {
    const std::string quoted = "“" + gap.term + "”";
    return gap.meaning ? quoted + " (" + *gap.meaning + ")" : quoted;
}

bool isOutsideTopTen(const KeywordCheck& check) {
    return !check.rank || *check.rank >= 11;
}

std::vector<WeakTerm> weakTerms(const AuditFixes::Input& input) {
    std::vector<std::string> foldedTerms;
    for (const std::string& term : input.fieldTerms)
        foldedTerms.push_back(TextMatch::looseFold(term));
    std::vector<WeakTerm> weak;
    for (const AuditFixes::Row& row : input.rows) {
        if (!isOutsideTopTen(*row.check) || row.popularity >= Auditor::popularityFloor) continue;
        const auto found =
            std::find(foldedTerms.begin(), foldedTerms.end(), TextMatch::looseFold(row.keyword->term));
        if (found != foldedTerms.end())
            weak.push_back(
                {input.fieldTerms[static_cast<std::size_t>(found - foldedTerms.begin())], row.popularity});
    }
    std::stable_sort(weak.begin(), weak.end(),
                     [](const WeakTerm& a, const WeakTerm& b) { return a.popularity < b.popularity; });
    return weak;
}

std::vector<Fix> fallbackFixes(const AuditFixes::Input& input) {
    std::optional<std::string> languageName;
    if (!input.storefrontLanguages.empty())
        if (const auto locale = Catalog::locale(input.storefrontLanguages.front()))
            languageName = locale->name;
    const std::string language = languageName.value_or("its own language");
    const std::string shown = input.listing.listing ? input.listing.listing->locale : input.primaryLocale;
    std::vector<Fix> fixes{{Fix::Kind::addLanguage,
                            "No " + language + " listing: this store shows " + shown + ". Add " + language +
                                " so local searches can find the app.",
                            addLanguageGain}};
    if (input.gaps.empty()) return fixes;
    std::string lead;
    for (std::size_t i = 0; i < input.gaps.size() && i < leadWithGaps; ++i) {
        const Gap& gap = input.gaps[i];
        lead += (i ? ", " : "") + gap.term + (gap.meaning ? " (" + *gap.meaning + ")" : "");
    }
    fixes.push_back({Fix::Kind::addWord, "In that new listing, lead with: " + lead + ".", leadWithGain});
    return fixes;
}

int64_t wordGain(const Gap& gap, double totalWeight) {
    const auto gain =
        static_cast<int64_t>(std::llround(static_cast<double>(gap.popularity) / totalWeight * 100 * 0.3));
    return gain < 2 ? 1 : gain;
}

// Adds, swaps in or makes room for the first gaps, taking characters from `room` and weak terms.
void addWordFixes(const AuditFixes::Input& input, int64_t& room, std::vector<WeakTerm>& weak,
                  std::vector<Fix>& fixes) {
    const int64_t comma = input.keywordField.empty() ? 0 : 1;
    for (std::size_t i = 0; i < input.gaps.size() && i < wordFixGaps; ++i) {
        const Gap& gap = input.gaps[i];
        const int64_t needed = graphemes(gap.term) + comma;
        const int64_t gain = wordGain(gap, input.totalWeight);
        if (room >= needed) {
            fixes.push_back({Fix::Kind::addWord,
                             "Add " + label(gap) + " to the keyword field (popularity " +
                                 NumberText::integer(gap.popularity) + ", " + NumberText::integer(needed) + " characters).",
                             gain});
            room -= needed;
            continue;
        }
        const auto freed = std::find_if(weak.begin(), weak.end(), [&](const WeakTerm& term) {
            return graphemes(term.term) + 1 + room >= needed;
        });
        if (freed == weak.end()) {
            fixes.push_back({Fix::Kind::addWord,
                             "Make room for " + label(gap) + " (popularity " + NumberText::integer(gap.popularity) +
                                 "): it needs " + NumberText::integer(needed) + " characters and " + NumberText::integer(room) +
                                 " are free.",
                             gain});
            return;
        }
        fixes.push_back({Fix::Kind::addWord,
                         "Swap “" + freed->term + "” (popularity " + NumberText::integer(freed->popularity) + ") for " +
                             label(gap) + " (popularity " + NumberText::integer(gap.popularity) + ").",
                         gain});
        room = room + graphemes(freed->term) + 1 - needed;
        weak.erase(freed);
    }
}

void addDuplicateFixes(const AuditFixes::Input& input, std::vector<Fix>& fixes) {
    const std::vector<std::string> nameWordList = Auditor::words(input.listing.nameText);
    const std::set<std::string> nameWords(nameWordList.begin(), nameWordList.end());
    for (const std::string& term : input.fieldTerms) {
        const std::vector<std::string> termWords = Auditor::words(term);
        const bool repeated = !termWords.empty() &&
                              std::all_of(termWords.begin(), termWords.end(),
                                          [&](const std::string& word) { return nameWords.contains(word); });
        if (repeated)
            fixes.push_back(
                {Fix::Kind::duplicate,
                 "“" + term +
                     "” is already in the name or subtitle; removing it from the keyword field frees " +
                     NumberText::integer(graphemes(term) + 1) + " characters.",
                 duplicateGain});
    }
}

} // namespace

std::vector<Fix> AuditFixes::make(const Input& input) {
    if (input.listing.usesFallback) return fallbackFixes(input);
    std::vector<WeakTerm> weak = weakTerms(input);
    std::vector<Fix> fixes;
    int64_t room = input.freeCharacters;
    addWordFixes(input, room, weak, fixes);
    addDuplicateFixes(input, fixes);
    for (const WeakTerm& term : weak)
        if (term.popularity < dropBelow)
            fixes.push_back({Fix::Kind::dropWord,
                             "Drop “" + term.term + "”: popularity " + NumberText::integer(term.popularity) +
                                 " and the app isn't in its top 10.",
                             dropGain});
    if (input.gaps.empty() && input.freeCharacters >= unusedSpaceFrom)
        fixes.push_back({Fix::Kind::unusedSpace,
                         NumberText::integer(input.freeCharacters) +
                             " keyword characters are unused. Research more words for this country.",
                         unusedSpaceGain});
    return fixes;
}

} // namespace lumo
