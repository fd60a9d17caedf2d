#pragma once

// The string scanning of the readers that take stored JSON text without building a document. Inline:
// they run once per string of millions of stored values.

#include <bit>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace lumo {

// Whether a byte may stand in a JSON string as it is: not the quote, the backslash, a control
// character or a byte of a multi-byte sequence.
inline bool isPlainJSONTextByte(unsigned char c) {
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

// The high bit of each byte of a block that is not plain. A borrow can also mark a plain byte next to
// a marked one, so a mark says where to look, not what is there.
inline uint64_t nonPlainJSONTextBytes(uint64_t block) {
    constexpr uint64_t ones = 0x0101010101010101ULL, highBits = 0x8080808080808080ULL;
    const auto zeroBytes = [](uint64_t v) { return (v - ones) & ~v & highBits; };
    const uint64_t below0x20 = (block - ones * 0x20) & ~block & highBits;
    return zeroBytes(block ^ (ones * '"')) | zeroBytes(block ^ (ones * '\\')) | below0x20 |
           (block & highBits);
}

// The first byte from `p` that is not plain, or `end`: sixteen bytes at a time where SSE2 is there,
// else eight.
inline const char* skipPlainJSONText(const char* p, const char* end) {
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), space = _mm_set1_epi8(0x20);
    while (end - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // A signed comparison with 0x20 also marks every byte from 0x80 up, which are negative.
        const __m128i special = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash)), _mm_cmplt_epi8(block, space));
        if (const int mask = _mm_movemask_epi8(special)) return p + std::countr_zero(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (end - p >= 8) {
        uint64_t block;
        std::memcpy(&block, p, sizeof block);
        if (const uint64_t special = nonPlainJSONTextBytes(block)) {
            // The first marked byte in memory order; the loop below checks it and what follows.
            p += (std::endian::native == std::endian::little ? std::countr_zero(special)
                                                             : std::countl_zero(special)) /
                 8;
            break;
        }
        p += 8;
    }
    while (p < end && isPlainJSONTextByte(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

// Space, tab, line feed or carriage return.
inline bool isJSONWhitespace(unsigned char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The first byte from `p` that is not JSON whitespace, or `end`: sixteen bytes at a time where SSE2 is there, else one. Indentation is most of a laid-out
// document.
inline const char* skipJSONWhitespace(const char* p, const char* end) {
#ifdef __SSE2__
    const __m128i space = _mm_set1_epi8(' '), lineFeed = _mm_set1_epi8('\n'),
                  carriageReturn = _mm_set1_epi8('\r'), tab = _mm_set1_epi8('\t');
    while (end - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i whitespace =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, space), _mm_cmpeq_epi8(block, lineFeed)),
                         _mm_or_si128(_mm_cmpeq_epi8(block, carriageReturn), _mm_cmpeq_epi8(block, tab)));
        if (const auto other = ~static_cast<unsigned>(_mm_movemask_epi8(whitespace)) & 0xFFFFu)
            return p + std::countr_zero(other);
        p += 16;
    }
#endif
    while (p < end && isJSONWhitespace(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

// The end of the well-formed multi-byte UTF-8 sequence at `p` (no overlong forms, surrogates or
// values past U+10FFFF), or null.
inline const char* utf8SequenceEnd(const char* p, const char* end) {
    const auto lead = static_cast<unsigned char>(*p);
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead == 0xE0)
        length = 3, low = 0xA0;
    else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF)
        length = 3;
    else if (lead == 0xED)
        length = 3, high = 0x9F;
    else if (lead == 0xF0)
        length = 4, low = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3)
        length = 4;
    else if (lead == 0xF4)
        length = 4, high = 0x8F;
    else
        return nullptr;
    if (end - p < length) return nullptr;
    for (int i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return nullptr;
    }
    return p + length;
}

} // namespace lumo
