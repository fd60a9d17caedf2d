#include "store/LanguageReach.h"

#include "base/Text.h"

#include <algorithm>
#include <set>

namespace lumo {

LanguageReach::LanguageReach(const std::vector<std::string>& locales,
                             const std::vector<Storefront>& storefronts) {
    const std::set<std::string> have(locales.begin(), locales.end());
    std::map<std::string, std::vector<Storefront>> missing;
    for (const auto& storefront : storefronts) {
        if (have.count(storefront.locale)) {
            levels[storefront.region] = Level::native;
            continue;
        }
        const bool secondary = std::any_of(storefront.extra.begin(), storefront.extra.end(),
                                           [&](const std::string& locale) { return have.count(locale) > 0; });
        levels[storefront.region] = secondary ? Level::secondary : Level::fallback;
        // Adding the default locale would make a secondary storefront native too.
        missing[storefront.locale].push_back(storefront);
    }
    for (auto& [locale, countries] : missing) {
        Storefront::sortByName(countries);
        gaps.push_back({locale, std::move(countries)});
    }
    std::stable_sort(gaps.begin(), gaps.end(), [](const Gap& a, const Gap& b) {
        if (a.countries.size() != b.countries.size()) return a.countries.size() > b.countries.size();
        return Text::precedes(a.locale, b.locale);
    });
}

int64_t LanguageReach::count(Level level) const {
    return std::count_if(levels.begin(), levels.end(),
                         [&](const auto& entry) { return entry.second == level; });
}

} // namespace lumo
