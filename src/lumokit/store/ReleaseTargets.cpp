#include "store/ReleaseTargets.h"

#include "base/Text.h"
#include "store/Catalog.h"
#include "store/LocalWordsBasics.h"

#include <algorithm>

namespace lumo {

namespace {

// The storefront's first locale in the country's main language, if it offers
// one.
std::optional<std::string> mainLocale(const std::string& country) {
    const std::string language = LocalWords::countryLanguage(country);
    const auto storefront = Catalog::storefront(country);
    if (!storefront) return std::nullopt;
    for (const auto& locale : storefront->locales())
        if (LocalWords::languageCode(locale) == language) return locale;
    return std::nullopt;
}

} // namespace

std::vector<std::string> ReleaseTargets::locales(const std::string& primaryLocale,
                                                 const std::vector<std::string>& countries) {
    const std::string primaryLanguage = LocalWords::languageCode(primaryLocale);
    std::vector<std::string> targets;
    for (const auto& country : countries) {
        const auto locale = mainLocale(country);
        if (locale && LocalWords::languageCode(*locale) != primaryLanguage) targets.push_back(*locale);
    }
    std::sort(targets.begin(), targets.end(),
              [](const std::string& a, const std::string& b) { return Text::precedes(a, b); });
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
    targets.insert(targets.begin(), primaryLocale);
    return targets;
}

} // namespace lumo
