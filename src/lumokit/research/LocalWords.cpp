#include "research/LocalWords.h"

#include <algorithm>

#include "base/Text.h"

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

} // namespace lumo
