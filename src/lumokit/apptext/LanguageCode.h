#pragma once

#include <string_view>

namespace lumo {

// Language codes that agents and files hand in become command arguments and parts of paths, so
// only well-formed BCP 47 tags pass: a language, then an optional script, region and variants
// ("de", "es-419", "zh-Hans", "pt-BR", "sr-Latn-RS").
bool isLanguageCode(std::string_view code);

// Throws LumoError::badData naming the code and saying what a code looks like, unless it is one.
void requireLanguageCode(std::string_view code);

} // namespace lumo
