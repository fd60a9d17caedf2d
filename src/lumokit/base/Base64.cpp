#include "base/Base64.h"

#include <array>
#include <cstdint>

namespace lumo {

namespace {

constexpr std::string_view standardAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view urlAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string encode(std::string_view bytes, std::string_view alphabet, bool pad) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 |
                               uint32_t(uint8_t(bytes[i + 2]));
        for (int shift = 18; shift >= 0; shift -= 6)
            text.push_back(alphabet[(group >> shift) & 0x3F]);
    }
    const size_t rest = bytes.size() - i;
    if (rest == 0) return text;
    uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
    if (rest == 2) group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    text.push_back(alphabet[(group >> 18) & 0x3F]);
    text.push_back(alphabet[(group >> 12) & 0x3F]);
    if (rest == 2) text.push_back(alphabet[(group >> 6) & 0x3F]);
    if (pad) text.append(rest == 1 ? "==" : "=");
    return text;
}

std::array<int8_t, 256> reverseTable(std::string_view alphabet) {
    std::array<int8_t, 256> table;
    table.fill(-1);
    for (size_t i = 0; i < alphabet.size(); ++i)
        table[uint8_t(alphabet[i])] = int8_t(i);
    return table;
}

// Decodes unpadded symbols; a length that leaves a lone symbol (length % 4 == 1) is impossible.
std::optional<std::string> decodeSymbols(std::string_view text, const std::array<int8_t, 256>& table) {
    if (text.size() % 4 == 1) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 2);
    uint32_t group = 0;
    int symbols = 0;
    for (char c : text) {
        const int8_t value = table[uint8_t(c)];
        if (value < 0) return std::nullopt;
        group = group << 6 | uint32_t(value);
        if (++symbols == 4) {
            bytes.push_back(char(group >> 16));
            bytes.push_back(char(group >> 8));
            bytes.push_back(char(group));
            group = 0;
            symbols = 0;
        }
    }
    if (symbols == 2) {
        bytes.push_back(char(group >> 4));
    } else if (symbols == 3) {
        bytes.push_back(char(group >> 10));
        bytes.push_back(char(group >> 2));
    }
    return bytes;
}

std::string_view withoutPadding(std::string_view text) {
    size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    return text.substr(0, text.size() - padding);
}

} // namespace

std::string base64Encode(std::string_view bytes) {
    return encode(bytes, standardAlphabet, true);
}

std::string base64URLEncode(std::string_view bytes) {
    return encode(bytes, urlAlphabet, false);
}

std::optional<std::string> base64Decode(std::string_view text) {
    static const auto table = reverseTable(standardAlphabet);
    if (text.size() % 4 != 0) return std::nullopt;
    return decodeSymbols(withoutPadding(text), table);
}

std::optional<std::string> base64URLDecode(std::string_view text) {
    static const auto table = reverseTable(urlAlphabet);
    const std::string_view symbols = withoutPadding(text);
    if (symbols.size() != text.size() && text.size() % 4 != 0) return std::nullopt;
    return decodeSymbols(symbols, table);
}

} // namespace lumo
