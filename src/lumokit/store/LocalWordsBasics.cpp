#include "store/LocalWordsBasics.h"

#include "base/LocaleData.h"
#include "base/Text.h"
#include "store/Catalog.h"

#include <algorithm>

namespace lumo {

const std::vector<std::string>& LocalWords::fieldLabels() {
    static const std::vector<std::string> labels = [] {
        std::vector<std::string> made;
        for (const char* field : {"name", "subtitle", "description", "promotional text"})
            made.push_back(std::string(field) + " \u2014 english meaning");
        return made;
    }();
    return labels;
}

bool LocalWords::isFieldLabel(std::string_view term) {
    const std::string key = Text::lowercased(Text::trimmed(term));
    const auto& labels = fieldLabels();
    return std::find(labels.begin(), labels.end(), key) != labels.end();
}

std::string LocalWords::languageCode(std::string_view locale) {
    std::size_t start = 0;
    while (start < locale.size() && locale[start] == '-')
        ++start;
    if (start == locale.size()) return std::string(locale);
    const std::size_t end = std::min(locale.find('-', start), locale.size());
    return Text::lowercased(locale.substr(start, end - start));
}

std::string LocalWords::countryLanguage(std::string_view country) {
    const std::string code = Text::lowercased(country);
    if (const auto likely = LocaleData::likelyLanguage(code)) {
        const std::string language = languageCode(*likely);
        if (!language.empty() && language != "und") return language;
    }
    if (const auto storefront = Catalog::storefront(code)) return languageCode(storefront->locale);
    return "en";
}

} // namespace lumo
