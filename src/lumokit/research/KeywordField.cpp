#include "research/KeywordField.h"

namespace lumo {

namespace {

bool isHorizontalSpace(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmedHorizontally(std::string_view term) {
    while (!term.empty() && isHorizontalSpace(term.front()))
        term.remove_prefix(1);
    while (!term.empty() && isHorizontalSpace(term.back()))
        term.remove_suffix(1);
    return term;
}

} // namespace

std::string normalizedKeywordField(std::string_view field) {
    std::string normalized;
    std::size_t start = 0;
    while (start <= field.size()) {
        const std::size_t comma = std::min(field.find(',', start), field.size());
        const std::string_view term = trimmedHorizontally(field.substr(start, comma - start));
        if (!term.empty()) normalized.append(normalized.empty() ? "" : ",").append(term);
        start = comma + 1;
    }
    return normalized;
}

} // namespace lumo
