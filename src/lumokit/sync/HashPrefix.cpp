/*
 * Reads the leading bytes of a hash from its hex text through a lookup table. The whole text is
 * checked before the first byte is written, so a refused one leaves `prefix` untouched.
 */
#include "sync/HashPrefix.h"

#include <algorithm>

namespace lumo {

namespace {

// Each byte's value as a lowercase hex digit, or -1.
constexpr std::array<int8_t, 256> hexDigits = [] {
    std::array<int8_t, 256> digits{};
    digits.fill(-1);
    for (int c = 0; c < 10; ++c)
        digits['0' + c] = static_cast<int8_t>(c);
    for (int c = 0; c < 6; ++c)
        digits['a' + c] = static_cast<int8_t>(10 + c);
    return digits;
}();

// char may be signed; without the cast a byte above 127 could give a negative index.
int hexDigit(char c) {
    return hexDigits[static_cast<unsigned char>(c)];
}

} // namespace

bool readHashPrefix(std::string_view text, HashPrefix& prefix) {
    if (text.size() != 64 || !std::all_of(text.begin(), text.end(), [](char c) { return hexDigit(c) >= 0; }))
        return false;
    // "a3" becomes 10 << 4 | 3, which is 163.
    for (size_t index = 0; index < prefix.size(); ++index)
        prefix[index] = static_cast<uint8_t>(hexDigit(text[2 * index]) << 4 | hexDigit(text[2 * index + 1]));
    return true;
}

} // namespace lumo
