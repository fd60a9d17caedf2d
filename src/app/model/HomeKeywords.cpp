/*
 * Finds the selected app's home storefront and its most popular checked terms there, reading the
 * model's lists without changing them. The terms depend on the storefront, so topTerms() asks
 * country() first and then filters, sorts and cuts the statuses.
 */
#include "app/model/HomeKeywords.h"

#include "base/Text.h"

#include <algorithm>

namespace lumo {

namespace {

// The result points into `apps`, so it holds only while that list is unchanged. It is null both
// without a selection and for an id the list lacks.
const TrackedApp* homeKeywordsApp(const std::vector<TrackedApp>& apps, const std::optional<std::string>& id) {
    if (!id) return nullptr;
    const auto found =
        std::find_if(apps.begin(), apps.end(), [&](const TrackedApp& app) { return app.id == *id; });
    return found == apps.end() ? nullptr : &*found;
}

// The last non-empty part of the locale after "-", lower-cased; "us" when there is none.
std::string localeRegion(const std::string& locale) {
    std::string last;
    size_t start = 0;
    // Later parts overwrite earlier ones: "zh-Hans-CN" ends as "cn", "en-" keeps "en", and a bare
    // "de" gives "de".
    while (start <= locale.size()) {
        const size_t end = std::min(locale.find('-', start), locale.size());
        if (end > start) last = locale.substr(start, end - start);
        start = end + 1;
    }
    return last.empty() ? "us" : Text::lowercased(last);
}

} // namespace

std::string HomeKeywords::country(const std::vector<TrackedApp>& apps,
                                  const std::optional<std::string>& selectedAppID) {
    const TrackedApp* app = homeKeywordsApp(apps, selectedAppID);
    if (app == nullptr) return "us";
    const std::string region = localeRegion(app->primaryLocale);
    // The match is exact against a lower-cased region. For "en-US", countries "de" and "us" give
    // "us", while "de" and "fr" fall back to "de".
    if (std::find(app->countries.begin(), app->countries.end(), region) != app->countries.end())
        return region;
    return app->countries.empty() ? "us" : app->countries.front();
}

std::vector<std::string> HomeKeywords::topTerms(const std::vector<KeywordStatus>& statuses,
                                                const std::vector<TrackedApp>& apps,
                                                const std::optional<std::string>& selectedAppID) {
    // country() would answer "us" without a selection, so this has to be ruled out here, before
    // the id is dereferenced below.
    if (!selectedAppID) return {};
    const std::string home = country(apps, selectedAppID);
    std::vector<const KeywordStatus*> checked;
    for (const KeywordStatus& status : statuses)
        if (status.keyword.appID == *selectedAppID && status.keyword.country == home &&
            status.latest() != nullptr)
            checked.push_back(&status);
    std::stable_sort(checked.begin(), checked.end(), [](const KeywordStatus* a, const KeywordStatus* b) {
        return a->popularity() > b->popularity();
    });
    std::vector<std::string> terms;
    for (size_t i = 0; i < checked.size() && i < 3; ++i)
        terms.push_back(checked[i]->keyword.term);
    return terms;
}

} // namespace lumo
