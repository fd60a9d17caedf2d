#pragma once

#include <string>
#include <string_view>
#include <vector>

// The parts of the local-word rule (research/LocalWords.h) that the store itself needs: which terms
// are listing field labels rather than search terms, and the language of a locale or a country.
namespace lumo::LocalWords {

// The captions of four listing fields ("name — english meaning", ...); they are never search terms.
const std::vector<std::string>& fieldLabels();
// Whether the term, trimmed and lower-cased, is one of the field labels.
bool isFieldLabel(std::string_view term);

// The language of a locale or language code, lower-cased: "fr-FR" → "fr", "EN" → "en".
std::string languageCode(std::string_view locale);
// The main language of an App Store country: CLDR's likely language, else the storefront's
// default listing language, else "en".
std::string countryLanguage(std::string_view country);

} // namespace lumo::LocalWords
