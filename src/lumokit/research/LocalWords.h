#pragma once

#include "store/LocalWordsBasics.h"

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

class LumoStore;

// The local-word rule: outside English, every subtitle word, keyword and tracked term of an app must
// be a word people in that country type. English words may stay only with a recorded reason, kept
// per app and language in the app's settings. The rule returns lines for the agent rather than
// failing; the caller decides whether to refuse. The field labels and the languages of countries,
// which the store needs too, are declared with the store (store/LocalWordsBasics.h).
namespace LocalWords {

// Why an English term may stay. Raw values: "name", "local_word", "searched_in_english".
enum class Reason { name, localWord, searchedInEnglish };

// An English term allowed for one language.
struct Exception {
    std::string term; // as the agent wrote it, trimmed of spaces
    Reason reason = Reason::name;
    std::string why; // one short sentence, at least 8 characters

    bool operator==(const Exception&) const = default;
};

// A term the rule rejects.
struct Flag {
    std::string term;    // as passed in, trimmed, case kept
    bool copied = false; // one of the app's English terms

    bool operator==(const Flag&) const = default;

    // "copied from the English list" or "generic English words".
    std::string reasonText() const;
};

// The rule applied to one country's tracked keywords.
struct CountryCheck {
    std::string country;  // lower case, as stored with the keywords
    std::string language; // the country's main language
    int64_t total = 0;    // the country's active tracked keywords
    std::vector<Flag> flagged;

    bool operator==(const CountryCheck&) const = default;

    // The rule run over the country's terms.
    static CountryCheck make(const std::string& country, const std::vector<std::string>& terms,
                             const std::set<std::string>& english, const std::vector<std::string>& names,
                             const std::map<std::string, Exception>& exceptions);

    // Flags per keyword; 0 without keywords.
    double share() const;
    // At least 4 keywords, at least half of them flagged.
    bool mostlyEnglish() const;
    bool hasCopied() const;
    std::string summary() const;
};

std::string reasonRawValue(Reason reason);
std::optional<Reason> reasonFromRawValue(std::string_view raw);
// "a name with no local word", "also the local word", "people there search it in English".
std::string reasonText(Reason reason);

// --- Values only ---

// Words that look English but are ordinary words of the language too.
std::set<std::string> sharedWords(std::string_view language);
// Common English words of app listings.
const std::set<std::string>& genericEnglishWords();
// A Unicode letter (Alphabetic) at or above U+0080: such a term counts as a local word.
bool hasNonASCIILetter(std::string_view text);

// The terms of one language that are English without a reason, in term order; each distinct
// folded term judged once. `english` holds the app's folded English terms; `exceptions` is keyed
// by folded term. English itself is exempt.
std::vector<Flag> flags(const std::vector<std::string>& terms, std::string_view language,
                        const std::set<std::string>& english, const std::vector<std::string>& names,
                        const std::map<std::string, Exception>& exceptions);

// One english_ok item {term, reason, why}. Throws LumoError::badData with the text for the agent.
Exception parseException(const nlohmann::json& item);
// Every item in order; the first bad item's error.
std::vector<Exception> parseExceptions(const std::vector<nlohmann::json>& items);

// The refusal text for an agent, naming what (`subject`) for which language or locale (`where`).
std::string ruleText(const std::vector<Flag>& flags, std::string_view where, std::string_view subject);
// "3 of 10 words tracked in France are English without a reason recorded".
std::string summaryLine(std::string_view country, int64_t total, const std::vector<Flag>& flags);

// --- On the store (LocalWordsStore.cpp); store failures propagate ---

// The app's saved exceptions for the language, keyed by folded term; unreadable ones are skipped.
std::map<std::string, Exception> exceptions(LumoStore& store, const std::string& appID,
                                            std::string_view language);
// Saves each exception under its folded term, replacing an earlier one. A term holding "|" is
// refused before anything is written (it could not be read back).
void saveExceptions(LumoStore& store, const std::string& appID, std::string_view language,
                    const std::vector<Exception>& exceptions, double now);
// The folded terms of the app's English countries and English listings.
std::set<std::string> englishTerms(LumoStore& store, const std::string& appID);
// The names that may stay untranslated: the app's name, its part before a colon, glossary terms.
std::vector<std::string> names(LumoStore& store, const std::string& appID);
// The rule over every non-English country of the app's active keywords, by country code.
std::vector<CountryCheck> check(LumoStore& store, const std::string& appID);
// Refreshes every app's "localWordCheck" setting; writes only what changed.
void storeCheck(LumoStore& store, double now);
} // namespace LocalWords

} // namespace lumo
