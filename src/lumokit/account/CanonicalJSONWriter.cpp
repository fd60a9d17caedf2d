/*
 * Writes the scalars of canonical JSON and settles the order of keys that plain byte order gets
 * wrong. A number passes through appendNumber, which deals with non-finite, zero and integral
 * values itself and leaves the others to appendShortest, where the digits and exponent from
 * std::to_chars are laid out again. For keys, the inline keyPrecedes calls keyPrecedesFrom only
 * when both differing bytes are 0xEE or above; that decodes the two characters and compares them
 * as UTF-16 would. The functions share no state: writers only append to the caller's string.
 */
#include "account/CanonicalJSONWriter.h"

#include "base/JSONEscape.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

namespace lumo {

namespace {

// Pads the exponent to two digits and always writes its sign: -5 gives "e-05", 21 gives "e+21" and
// 300 gives "e+300".
void appendExponent(std::string& out, int exponent) {
    out += 'e';
    out += exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) out += '0';
    char digits[8];
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    out.append(digits, end);
}

// Lays out the shortest round-trip digits of a non-integral (or huge) value. Works in stack
// buffers: the export writes millions of these.
void appendShortest(std::string& out, double value) {
    char buffer[64];
    // Without a precision, to_chars gives the fewest digits that read back as the same double. The
    // scientific form keeps digits and exponent apart: 0.00123 comes as "1.23e-03", which is taken
    // apart below into digits "123" and exponent -3.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    if (text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    const auto e = text.find('e');
    char digitBuffer[32];
    size_t digitCount = 0;
    for (const char c : text.substr(0, e))
        if (c != '.') digitBuffer[digitCount++] = c;
    const std::string_view digits(digitBuffer, digitCount);
    std::string_view exponentText = text.substr(e + 1);
    const bool negativeExponent = exponentText.front() == '-';
    // from_chars accepts no leading plus, so the sign is removed here and applied afterwards.
    if (exponentText.front() == '-' || exponentText.front() == '+') exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    if (negativeExponent) exponent = -exponent;

    const double magnitude = std::fabs(value);
    if (magnitude < 1e-4 || magnitude >= 1e21) {
        out += digits.front();
        if (digits.size() > 1) {
            out += '.';
            out.append(digits.substr(1));
        }
        appendExponent(out, exponent);
        return;
    }
    // The exponent counts the places to the first digit, so one zero fewer follows the point:
    // "123" with exponent -3 gets two zeros and becomes "0.00123".
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
        return;
    }
    const auto integerDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
        out += digits;
        out.append(integerDigits - digits.size(), '0');
        out += ".0";
        return;
    }
    // The point goes after exponent + 1 digits: 12.5 has digits "125" and exponent 1, so "12", the
    // point and "5".
    out.append(digits.substr(0, integerDigits));
    out += '.';
    out.append(digits.substr(integerDigits));
}

// The scalar starting at `index`, or none for a malformed sequence.
std::optional<char32_t> scalarAt(std::string_view text, size_t index) {
    const auto lead = static_cast<unsigned char>(text[index]);
    int length = 0;
    char32_t scalar = 0;
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        scalar = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        scalar = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        scalar = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // A sequence cut off by the end of the text is refused before its continuation bytes are read.
    if (index + static_cast<size_t>(length) > text.size()) return std::nullopt;
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[index + static_cast<size_t>(k)]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        scalar = (scalar << 6) | (next & 0x3F);
    }
    return scalar;
}

// Sorts as UTF-16 would: the first code unit (a high surrogate for scalars above U+FFFF), then the
// scalar itself, which orders the low surrogates.
std::pair<char32_t, char32_t> utf16Key(char32_t scalar) {
    // U+1F600 gives 0xD800 + (0xF600 >> 10) = 0xD83D, which is below 0xE000 and so sorts before
    // U+E000 to U+FFFF.
    const char32_t firstUnit = scalar < 0x10000 ? scalar : 0xD800 + ((scalar - 0x10000) >> 10);
    return {firstUnit, scalar};
}

} // namespace

void CanonicalJSONWriter::appendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // Handled before the integral case, where to_chars would write negative zero as "-0".
    if (value == 0) {
        out += '0';
        return;
    }
    if (std::round(value) == value && std::fabs(value) < 1e21) {
        // Below 1e21 there are at most 21 digits and a sign, so 32 bytes are enough.
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
        out.append(buffer, result.ptr);
        return;
    }
    appendShortest(out, value);
}

void CanonicalJSONWriter::appendString(std::string& out, std::string_view text) {
    out += '"';
    size_t runStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Read as unsigned, so UTF-8 bytes from 0x80 up count as plain text; as negative chars
        // they would fall below 0x20 and be escaped.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text, runStart, i - runStart);
        if (const char* escape = jsonShortEscape(c)) {
            out += escape;
        } else {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
        runStart = i + 1;
    }
    out.append(text, runStart, text.size() - runStart);
    out += '"';
}

bool CanonicalJSONWriter::keyPrecedesFrom(std::string_view first, std::string_view second, size_t index) {
    const auto a = static_cast<unsigned char>(first[index]);
    const auto b = static_cast<unsigned char>(second[index]);
    // Both texts agree up to here, so the scalar holding the first difference starts at the same
    // place in both.
    size_t start = index;
    while (start > 0 && (static_cast<unsigned char>(first[start]) & 0xC0) == 0x80)
        --start;
    const auto scalarA = scalarAt(first, start);
    const auto scalarB = scalarAt(second, start);
    // If either character cannot be decoded, byte order decides.
    if (!scalarA || !scalarB) return a < b;
    return utf16Key(*scalarA) < utf16Key(*scalarB);
}

} // namespace lumo
