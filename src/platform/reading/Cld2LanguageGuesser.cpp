#include "Cld2LanguageGuesser.h"

#include <algorithm>
#include <cld2/public/compact_lang_det.h>

namespace lumo {

namespace {

// CLD2's codes where listing locales begin otherwise.
std::string listingLanguage(const std::string& code) {
    if (code == "zh") return "zh-Hans";
    if (code == "iw") return "he";
    if (code == "nb") return "no";
    return code;
}

} // namespace

std::optional<LanguageGuesser::Guess> Cld2LanguageGuesser::mostLikely(const std::string& text,
                                                                      const std::vector<std::string>& allowed) {
    CLD2::Language languages[3];
    int percents[3] = {0, 0, 0};
    int textBytes = 0;
    bool reliable = false;
    const CLD2::Language top = CLD2::ExtDetectLanguageSummary(text.data(), static_cast<int>(text.size()), true,
                                                              languages, percents, &textBytes, &reliable);
    if (top == CLD2::UNKNOWN_LANGUAGE || !reliable) return std::nullopt;
    const std::string language = listingLanguage(CLD2::LanguageCode(top));
    if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), language) == allowed.end()) return std::nullopt;
    return Guess{language, percents[0] / 100.0};
}

} // namespace lumo
