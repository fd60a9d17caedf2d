/*
 * Judges whether a tile's figure counts nothing and turns a change into arrow text and colour,
 * both rounded alike so that they describe the same whole number.
 */
#include "app/model/Stat.h"

#include <cmath>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace lumo {

bool Stat::isZeroValue(std::string_view value) {
    bool anyNumber = false;
    int32_t offset = 0;
    const auto length = static_cast<int32_t>(value.size());
    while (offset < length) {
        UChar32 character = 0;
        U8_NEXT(value.data(), offset, length, character);
        // Malformed UTF-8 decodes to a negative value and is passed over like punctuation.
        if (character < 0 || u_getIntPropertyValue(character, UCHAR_NUMERIC_TYPE) == U_NT_NONE) continue;
        if (character != U'0') return false;
        anyNumber = true;
    }
    return anyNumber;
}

std::string Stat::deltaText(std::optional<double> delta) {
    if (!delta) return "";
    const long long change = std::llround(*delta);
    if (change == 0) return "";
    return (change > 0 ? "▲" : "▼") + std::to_string(std::llabs(change));
}

ColorToken Stat::deltaColor(double delta) {
    // Halves round away from zero: 1.4 becomes 1 and stays secondary, 1.5 becomes 2 and is good.
    const long long change = std::llround(delta);
    if (std::llabs(change) <= 1) return ColorToken::secondaryText;
    return change > 0 ? ColorToken::goodText : ColorToken::badText;
}

} // namespace lumo
