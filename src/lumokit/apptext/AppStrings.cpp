#include "apptext/AppStrings.h"

#include "apptext/StringCatalog.h"
#include "base/Text.h"

#include <algorithm>
#include <set>

namespace lumo {

std::optional<AppStrings::Entry> AppStrings::entry(const std::string& key,
                                                   const std::string& language) const {
    for (const auto& candidate : entriesFor(language))
        if (Text::compare(candidate.key, key) == 0) return candidate;
    return std::nullopt;
}

std::optional<std::string> AppStrings::lockReason(const std::string& key, const std::string& language) const {
    if (language == sourceLanguage()) return StringCatalog::sourceLanguageReason;
    const auto found = entry(key, language);
    if (!found) return StringCatalog::unavailableReason;
    if (found->hasVariations) return "This text has plural or device forms. Translate it in Xcode.";
    return std::nullopt;
}

StringCatalogCoverage AppStrings::coverage(const AppStrings& strings, const std::string& language) {
    StringCatalogCoverage coverage{language};
    for (const auto& counted : strings.entriesFor(language)) {
        if (counted.hasVariations) continue;
        ++coverage.total;
        const auto translation = strings.translation(counted.key, language);
        if (!translation) continue;
        if (translation->state == "translated")
            ++coverage.translated;
        else
            ++coverage.needsReview;
    }
    coverage.missing = coverage.total - coverage.translated - coverage.needsReview;
    return coverage;
}

std::vector<AppStrings::Entry> AppStrings::untranslated(const AppStrings& strings,
                                                        const std::string& language) {
    std::vector<Entry> open;
    for (const auto& candidate : strings.entriesFor(language)) {
        if (candidate.hasVariations) continue;
        const auto translation = strings.translation(candidate.key, language);
        if (!translation || translation->state != "translated") open.push_back(candidate);
    }
    return open;
}

std::vector<std::string> AppStrings::matchLanguages(const AppStrings& strings,
                                                    const std::vector<std::string>& locales,
                                                    const std::vector<std::string>& extra) {
    std::set<std::string> chosen(strings.languages().begin(), strings.languages().end());
    chosen.insert(extra.begin(), extra.end());
    std::vector<std::string> mapped;
    for (const auto& locale : locales)
        mapped.push_back(catalogLanguage(locale));
    const std::string sourceBase = baseLanguage(strings.sourceLanguage());
    for (const auto& code : mapped) {
        const std::string base = baseLanguage(code);
        // A regional code stays only when its plain language is nowhere else.
        const bool keep = code == base || code.starts_with("zh") || chosen.contains(code);
        const bool covered = base == sourceBase || chosen.contains(base) ||
                             std::find(mapped.begin(), mapped.end(), base) != mapped.end();
        if (keep || !covered) chosen.insert(code);
    }
    chosen.erase(strings.sourceLanguage());
    chosen.erase(catalogLanguage(strings.sourceLanguage()));
    return {chosen.begin(), chosen.end()};
}

std::string AppStrings::baseLanguage(std::string_view code) {
    return std::string(code.substr(0, code.find('-')));
}

} // namespace lumo
