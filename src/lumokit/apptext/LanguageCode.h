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

} // namespace lumo
