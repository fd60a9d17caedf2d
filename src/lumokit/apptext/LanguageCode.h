#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// Language codes that agents and files hand in become command arguments and parts of paths, so
// only well-formed BCP 47 tags pass: a language, then an optional script, region and variants
// ("de", "es-419", "zh-Hans", "pt-BR", "sr-Latn-RS").
bool isLanguageCode(std::string_view code);

// Throws LumoError::badData naming the code and saying what a code looks like, unless it is one.
void requireLanguageCode(std::string_view code);

// A well-formed code can still name no language ("xx", "german"); a catalog would take it all the
// same. A code passes when it is one of the project's languages, or when the locale data know its
// language and any script and region it names. Otherwise throws LumoError::badData with the codes
// the agent could have meant.
void requireKnownLanguage(std::string_view code, const std::vector<std::string>& projectLanguages);

// The code as the locale data write it: standard case, a three-letter or retired language code by
// its present one ("DE", "deu" and "ger" give "de", "iw" gives "he", "zh-hant" gives "zh-Hant").
// A code the locale data can't read comes back as sent.
std::string canonicalLanguageCode(std::string_view code);

// Whether two codes name one language: one canonical code, or one once the script and region the
// language implies are left out ("de-DE" is "de", "zh-Hans" is "zh"; "de-CH", "zh-Hant", "sr-Latn"
// and "es-419" are languages of their own).
bool sameLanguage(std::string_view first, std::string_view second);

// The languages among `languages` that share the code's language but are not it ("de" for "de-CH").
std::vector<std::string> relatedLanguages(std::string_view code, const std::vector<std::string>& languages);

} // namespace lumo
