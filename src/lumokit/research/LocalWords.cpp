#include "research/LocalWords.h"

#include "base/LocaleData.h"
#include "base/LumoError.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/TextMatch.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_set>

namespace lumo {

namespace {

using Reason = LocalWords::Reason;

constexpr Reason allReasons[] = {Reason::name, Reason::localWord, Reason::searchedInEnglish};

// Names folded as the terms are; two-letter names and shorter exempt nothing.
std::vector<std::string> preparedNames(const std::vector<std::string>& names) {
    std::vector<std::string> prepared;
    for (const std::string& name : names) {
        std::string folded = TextMatch::looseFold(name);
        if (Text::graphemeCount(folded) >= 3) prepared.push_back(std::move(folded));
    }
    return prepared;
}

bool allowedByName(const std::string& key, const std::vector<std::string>& words,
                   const std::vector<std::string>& names) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return key == name || key.find(name) != std::string::npos ||
               (words.size() >= 2 && name.find(key) != std::string::npos);
    });
}

bool allIn(const std::vector<std::string>& words, const std::set<std::string>& vocabulary) {
    return !words.empty() && std::all_of(words.begin(), words.end(),
                                         [&](const std::string& word) { return vocabulary.contains(word); });
}

std::vector<std::string> lettersAndNumbers(std::string_view text) {
    const auto runs = Text::runs(text, &Text::isLetterOrNumber);
    return {runs.begin(), runs.end()};
}

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string stringField(const nlohmann::json& item, const char* key) {
    if (!item.is_object()) return {};
    const auto found = item.find(key);
    return found != item.end() && found->is_string() ? found->get<std::string>() : std::string();
}

} // namespace

std::string LocalWords::reasonRawValue(Reason reason) {
    switch (reason) {
    case Reason::name:
        return "name";
    case Reason::localWord:
        return "local_word";
    case Reason::searchedInEnglish:
        return "searched_in_english";
    }
    return {};
}

std::optional<LocalWords::Reason> LocalWords::reasonFromRawValue(std::string_view raw) {
    for (const Reason reason : allReasons)
        if (reasonRawValue(reason) == raw) return reason;
    return std::nullopt;
}

std::string LocalWords::reasonText(Reason reason) {
    switch (reason) {
    case Reason::name:
        return "a name with no local word";
    case Reason::localWord:
        return "also the local word";
    case Reason::searchedInEnglish:
        return "people there search it in English";
    }
    return {};
}

std::string LocalWords::Flag::reasonText() const {
    return copied ? "copied from the English list" : "generic English words";
}

LocalWords::CountryCheck LocalWords::CountryCheck::make(const std::string& country,
                                                        const std::vector<std::string>& terms,
                                                        const std::set<std::string>& english,
                                                        const std::vector<std::string>& names,
                                                        const std::map<std::string, Exception>& exceptions) {
    const std::string language = countryLanguage(country);
    return {country, language, static_cast<int64_t>(terms.size()),
            flags(terms, language, english, names, exceptions)};
}

double LocalWords::CountryCheck::share() const {
    return total == 0 ? 0 : static_cast<double>(flagged.size()) / static_cast<double>(total);
}

bool LocalWords::CountryCheck::mostlyEnglish() const {
    return total >= 4 && static_cast<int64_t>(flagged.size()) * 2 >= total;
}

bool LocalWords::CountryCheck::hasCopied() const {
    return std::any_of(flagged.begin(), flagged.end(), [](const Flag& flag) { return flag.copied; });
}

std::string LocalWords::CountryCheck::summary() const {
    return summaryLine(country, total, flagged);
}

bool LocalWords::hasNonASCIILetter(std::string_view text) {
    const std::u32string scalars = Text::scalars(text);
    return std::any_of(scalars.begin(), scalars.end(),
                       [](char32_t scalar) { return scalar >= 0x80 && Text::isAlphabetic(scalar); });
}

std::vector<LocalWords::Flag> LocalWords::flags(const std::vector<std::string>& terms,
                                                std::string_view language,
                                                const std::set<std::string>& english,
                                                const std::vector<std::string>& names,
                                                const std::map<std::string, Exception>& exceptions) {
    if (language == "en") return {};
    const std::vector<std::string> prepared = preparedNames(names);
    const std::set<std::string> shared = sharedWords(language);
    std::unordered_set<std::string> seen;
    std::vector<Flag> flagged;
    for (const std::string& term : terms) {
        const std::string trimmed = Text::trimmed(term);
        const std::string key = TextMatch::fold(trimmed);
        if (key.empty() || !seen.insert(key).second) continue;
        if (exceptions.contains(key) || hasNonASCIILetter(trimmed)) continue;
        const std::string looseKey = TextMatch::looseFold(trimmed);
        const std::vector<std::string> words = lettersAndNumbers(looseKey);
        if (allowedByName(looseKey, words, prepared) || allIn(words, shared)) continue;
        const bool copied = english.contains(key);
        if (allIn(words, genericEnglishWords()) || copied) flagged.push_back({trimmed, copied});
    }
    return flagged;
}

LocalWords::Exception LocalWords::parseException(const nlohmann::json& item) {
    const std::string term = Text::trimmedSpaces(stringField(item, "term"));
    if (term.empty()) throw LumoError::badData("english_ok: each item needs a term.");
    if (term.find('|') != std::string::npos)
        throw LumoError::badData("english_ok " + inQuotes(term) +
                                 ": a term can't hold \"|\". Write the term without it.");
    const auto reason = reasonFromRawValue(stringField(item, "reason"));
    if (!reason) {
        std::string choices;
        for (const Reason each : allReasons)
            choices += (choices.empty() ? "" : ", ") + reasonRawValue(each);
        throw LumoError::badData("english_ok " + inQuotes(term) + ": reason must be one of " + choices + ".");
    }
    const std::string why = Text::trimmedSpaces(stringField(item, "why"));
    if (Text::graphemeCount(why) <= 7)
        throw LumoError::badData("english_ok " + inQuotes(term) + ": say why in a short sentence.");
    return {term, *reason, why};
}

std::vector<LocalWords::Exception> LocalWords::parseExceptions(const std::vector<nlohmann::json>& items) {
    std::vector<Exception> parsed;
    for (const auto& item : items)
        parsed.push_back(parseException(item));
    return parsed;
}

std::string LocalWords::ruleText(const std::vector<Flag>& flags, std::string_view where,
                                 std::string_view subject) {
    std::string listed;
    for (const Flag& flag : flags)
        listed += (listed.empty() ? "" : ", ") + inQuotes(flag.term) + " (" + flag.reasonText() + ")";
    return "Lumo's local-word rule: " + std::string(subject) + " for " + std::string(where) +
           " must use the words people there type. English without a reason: " + listed + ".\n" +
           "Replace each with the local word people search (check it with research_keywords), or keep it on "
           "purpose with english_ok [{term, reason, why}], reason one of: name (product/brand/protocol name "
           "with "
           "no local word), local_word (the same spelling is a word of this language that people type, "
           "e.g. " +
           inQuotes("signal") +
           " in French), searched_in_english (people there search it in English; say which numbers show "
           "it).\n"
           "Product, brand and protocol names (Zigbee, MQTT): add them once with set_glossary instead; "
           "glossary "
           "terms count as names in every language.";
}

std::string LocalWords::summaryLine(std::string_view country, int64_t total, const std::vector<Flag>& flags) {
    const std::string region = Text::uppercased(country);
    return NumberText::integer(static_cast<int64_t>(flags.size())) + " of " + NumberText::integer(total) +
           " words tracked in " + LocaleData::regionName(region).value_or(region) +
           " are English without a reason recorded";
}

} // namespace lumo
