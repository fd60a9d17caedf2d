#pragma once

#include <string>
#include <string_view>

namespace lumo {

// The pieces of the canonical JSON text that the web service hashes too, so every byte here must
// match its writer: numbers, strings and the order of object keys.
class CanonicalJSONWriter {
public:
    // "null" for NaN and infinities; "0" for either zero; every digit of an integral value below
    // 1e21 without exponent; otherwise the shortest round-trip digits, in exponent form below 1e-4
    // and from 1e21 up ("1e-05", "1.5e+300"), plain decimal in between.
    static void appendNumber(std::string& out, double value);

    // Quoted, escaping only the quotation mark, the backslash and the characters below U+0020
    // (the short forms \b \t \n \f \r where they exist, else \u00xx). Everything else, "/" and
    // U+2028 included, is copied as it is.
    static void appendString(std::string& out, std::string_view text);

    // Order of object keys and manifest lines: by UTF-16 code units, not by bytes or scalars, so a
    // character above U+FFFF (a surrogate pair) sorts before one in U+E000...U+FFFF. Inline: the
    // sync's export compares every key it rewrites.
    static bool keyPrecedes(std::string_view first, std::string_view second) {
        const size_t common = first.size() < second.size() ? first.size() : second.size();
        size_t index = 0;
        while (index < common && first[index] == second[index])
            ++index;
        if (index == common) return first.size() < second.size();
        const auto a = static_cast<unsigned char>(first[index]);
        const auto b = static_cast<unsigned char>(second[index]);
        // Byte order is code point order, which is UTF-16 order unless both bytes lead characters
        // from U+E000 up (0xEE and above), where one past U+FFFF sorts first.
        if (a < 0xEE || b < 0xEE) return a < b;
        return keyPrecedesFrom(first, second, index);
    }

private:
    // The order of texts that agree up to `index`, where both bytes are 0xEE or above.
    static bool keyPrecedesFrom(std::string_view first, std::string_view second, size_t index);
};

} // namespace lumo
