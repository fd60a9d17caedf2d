#include "asc/GlossaryTerm.h"
#include "base/LumoError.h"
#include "base/Text.h"
#include "base/TextMatch.h"
#include "research/LocalWordCheckRecord.h"
#include "research/LocalWords.h"
#include "store/ListingText.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace lumo {

namespace {

constexpr const char* exceptionPrefix = "local-ok:";

std::string exceptionKeyPrefix(std::string_view language) {
    return exceptionPrefix + std::string(language) + ":";
}

// Split at `separator` with at most `maxSplits` splits, leaving out empty pieces; empty pieces do
// not count as splits, and the rest after the last split is one piece.
std::vector<std::string> splitOmittingEmpty(std::string_view text, char separator, std::size_t maxSplits) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size() && pieces.size() < maxSplits; ++i) {
        if (text[i] != separator) continue;
        if (i > start) pieces.emplace_back(text.substr(start, i - start));
        start = i + 1;
    }
    if (start < text.size()) pieces.emplace_back(text.substr(start));
    return pieces;
}

std::optional<std::vector<ListingText>> listingSnapshot(LumoStore& store, const std::string& appID) {
    const auto text = store.appSetting(appID, "listingSnapshot");
    if (!text) return std::nullopt;
    try {
        const auto json = nlohmann::json::parse(*text);
        if (!json.is_array()) return std::nullopt;
        std::vector<ListingText> listings;
        for (const auto& item : json)
            listings.push_back(ListingText::fromJSON(item));
        return listings;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The glossary's terms; none when the setting is absent or is not a glossary.
std::vector<std::string> glossaryTerms(LumoStore& store, const std::string& appID) {
    const auto text = store.appSetting(appID, "glossary");
    if (!text) return {};
    try {
        const auto json = nlohmann::json::parse(*text);
        if (!json.is_array()) return {};
        std::vector<std::string> terms;
        for (const auto& item : json)
            terms.push_back(GlossaryTerm::fromJSON(item).term);
        return terms;
    } catch (const std::exception&) {
        return {};
    }
}

// The first text between colons, trimmed of spaces; the name itself when there is none.
std::string namePart(const std::string& name) {
    const auto pieces = splitOmittingEmpty(name, ':', 1);
    return pieces.empty() ? name : Text::trimmedSpaces(pieces.front());
}

} // namespace

std::map<std::string, LocalWords::Exception>
LocalWords::exceptions(LumoStore& store, const std::string& appID, std::string_view language) {
    const std::string prefix = exceptionKeyPrefix(language);
    std::map<std::string, Exception> found;
    for (const auto& [key, value] : store.appSettings(appID, prefix)) {
        const auto pieces = splitOmittingEmpty(value, '|', 2);
        if (pieces.size() != 3) continue;
        const auto reason = reasonFromRawValue(pieces[0]);
        if (!reason) continue;
        found[key.substr(prefix.size())] = {pieces[1], *reason, pieces[2]};
    }
    return found;
}

void LocalWords::saveExceptions(LumoStore& store, const std::string& appID, std::string_view language,
                                const std::vector<Exception>& exceptions, double now) {
    for (const Exception& exception : exceptions)
        if (exception.term.find('|') != std::string::npos)
            throw LumoError::badData("english_ok \"" + exception.term +
                                     "\": a term can't hold \"|\". Write the term without it.");
    for (const Exception& exception : exceptions)
        store.setAppSetting(appID, exceptionKeyPrefix(language) + TextMatch::fold(exception.term),
                            reasonRawValue(exception.reason) + "|" + exception.term + "|" + exception.why,
                            now);
}

std::set<std::string> LocalWords::englishTerms(LumoStore& store, const std::string& appID) {
    std::set<std::string> terms;
    std::map<std::string, bool> englishCountries;
    for (const TrackedKeyword& keyword : store.keywords(appID, std::nullopt, false)) {
        auto [known, added] = englishCountries.try_emplace(keyword.country, false);
        if (added) known->second = countryLanguage(keyword.country) == "en";
        if (known->second) terms.insert(TextMatch::fold(keyword.term));
    }
    if (const auto listings = listingSnapshot(store, appID)) {
        for (const ListingText& listing : *listings) {
            if (languageCode(listing.locale) != "en" || !listing.keywords) continue;
            for (const std::string& piece : splitOmittingEmpty(*listing.keywords, ',', SIZE_MAX))
                terms.insert(TextMatch::fold(Text::trimmedSpaces(piece)));
        }
    }
    terms.erase("");
    return terms;
}

std::vector<std::string> LocalWords::names(LumoStore& store, const std::string& appID) {
    const auto app = store.app(appID);
    if (!app) return {};
    std::vector<std::string> names{app->name, namePart(app->name)};
    for (std::string& term : glossaryTerms(store, appID))
        names.push_back(std::move(term));
    return names;
}

std::vector<LocalWords::CountryCheck> LocalWords::check(LumoStore& store, const std::string& appID) {
    const std::set<std::string> english = englishTerms(store, appID);
    const std::vector<std::string> appNames = names(store, appID);
    std::map<std::string, std::vector<std::string>> termsByCountry;
    for (const TrackedKeyword& keyword : store.keywords(appID, std::nullopt, false))
        termsByCountry[keyword.country].push_back(keyword.term);

    std::vector<std::pair<std::string, std::vector<std::string>>> countries(termsByCountry.begin(),
                                                                            termsByCountry.end());
    std::stable_sort(countries.begin(), countries.end(),
                     [](const auto& a, const auto& b) { return Text::precedes(a.first, b.first); });
    std::vector<CountryCheck> checks;
    std::map<std::string, std::map<std::string, Exception>> exceptionsByLanguage;
    for (const auto& [country, terms] : countries) {
        const std::string language = countryLanguage(country);
        if (language == "en") continue;
        auto [known, added] = exceptionsByLanguage.try_emplace(language);
        if (added) known->second = exceptions(store, appID, language);
        checks.push_back({country, language, static_cast<int64_t>(terms.size()),
                          flags(terms, language, english, appNames, known->second)});
    }
    return checks;
}

void LocalWords::storeCheck(LumoStore& store, double now) {
    for (const TrackedApp& app : store.apps()) {
        const LocalWordCheckRecord record = LocalWordCheckRecord::from(check(store, app.id));
        const std::optional<std::string> value =
            record.countries.empty() ? std::nullopt : std::optional(record.jsonText());
        if (store.appSetting(app.id, "localWordCheck") == value) continue;
        store.setAppSetting(app.id, "localWordCheck", value, now);
    }
}

} // namespace lumo
