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
    // character above U+FFFF (a surrogate pair) sorts before one in U+E000...U+FFFF.
    static bool keyPrecedes(std::string_view first, std::string_view second);
};

} // namespace lumo
