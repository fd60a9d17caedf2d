/*
 * Walks the text once from left to right through sign, integer, fraction and exponent, and gives
 * the offset at which it stopped fitting.
 */
#include "apptext/JSONNumberGrammar.h"

namespace lumo {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<std::size_t> standardNumberFault(std::string_view text) {
    std::size_t at = 0;
    // Past the end this gives a zero byte, which fits no part, so the steps below need no length
    // checks.
    const auto byteAt = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
    // Each part either fits or names where it broke.
    const auto digits = [&]() -> bool {
        if (!isDigit(byteAt(at))) return false;
        while (isDigit(byteAt(at)))
            ++at;
        return true;
    };
    if (byteAt(at) == '-') ++at;
    // A leading zero stands alone: "01" stops at offset 1.
    if (byteAt(at) == '0')
        ++at;
    else if (!digits())
        return at;
    if (byteAt(at) == '.') {
        ++at;
        if (!digits()) return at;
    }
    if (byteAt(at) == 'e' || byteAt(at) == 'E') {
        ++at;
        if (byteAt(at) == '+' || byteAt(at) == '-') ++at;
        if (!digits()) return at;
    }
    if (at != text.size()) return at;
    return std::nullopt;
}

} // namespace lumo
