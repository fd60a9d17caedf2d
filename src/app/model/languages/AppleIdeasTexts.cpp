/*
 * Prepares the typed search word and works out in which countries an idea can still be added.
 * trackedTerms() builds a set of country and term keys, openCountries() keeps the countries whose
 * key is not in it, and defaultCountry() chooses from that result.
 */
#include "app/model/languages/AppleIdeasTexts.h"

#include "base/Text.h"
#include "base/TextMatch.h"

#include <algorithm>

namespace lumo {

std::optional<std::string> AppleIdeasTexts::searchWord(const std::string& typed) {
    std::string word = Text::trimmed(typed);
    if (word.empty()) return std::nullopt;
    return word;
}

std::set<std::string> AppleIdeasTexts::trackedTerms(const std::vector<KeywordStatus>& statuses,
                                                    const std::string& appID) {
    std::set<std::string> tracked;
    // Other apps' keywords are skipped, so a term tracked for another app still counts as open
    // here. The key must be built exactly as in openCountries(), with termKey on both sides, or
    // tracked ideas would be offered again.
    for (const KeywordStatus& status : statuses)
        if (status.keyword.appID == appID)
            tracked.insert(status.keyword.country + "|" + TextMatch::termKey(status.keyword.term));
    return tracked;
}

std::vector<std::string> AppleIdeasTexts::openCountries(const std::vector<std::string>& countries,
                                                        const std::set<std::string>& tracked,
                                                        const std::string& idea) {
    const std::string key = TextMatch::termKey(idea);
    std::vector<std::string> open;
    for (const std::string& country : countries)
        if (!tracked.count(country + "|" + key)) open.push_back(country);
    return open;
}

std::string AppleIdeasTexts::defaultCountry(const std::vector<std::string>& open,
                                            const std::string& homeCountry) {
    if (std::find(open.begin(), open.end(), homeCountry) != open.end()) return homeCountry;
    // An empty string means that no country is left to track the idea in.
    return open.empty() ? std::string() : open.front();
}

std::string AppleIdeasTexts::emptyText(const std::string& seed) {
    return "Apple has nothing for “" + seed + "”. Try another word.";
}

} // namespace lumo
