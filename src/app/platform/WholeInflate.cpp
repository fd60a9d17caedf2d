#include "app/platform/WholeInflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>
#include <zlib.h>

namespace lumo {

namespace {

constexpr int inflateMaxBits = 15;
// Codes up to this many bits decode with one table look-up; longer ones, rare, bit by bit.
constexpr int inflateTableBits = 10;
constexpr int inflateLengthSymbols = 288;
constexpr int inflateDistanceSymbols = 32;

// A canonical Huffman code: a table by the next `inflateTableBits` bits of input (entry: symbol
// << 4 | code length, 0 for a longer code) and the counts and symbols a longer code is found by.
struct InflateCode {
    std::array<std::uint16_t, 1 << inflateTableBits> table{};
    std::array<std::uint16_t, inflateMaxBits + 1> count{};
    std::array<std::uint16_t, inflateLengthSymbols> symbols{};

    // False for lengths no encoder makes: oversubscribed, or incomplete unless it is one code of one
    // bit (or none), which the code-length code may not be either.
    bool build(const std::uint8_t* lengths, int symbolCount, bool completeOnly = false) {
        count.fill(0);
        table.fill(0);
        for (int symbol = 0; symbol < symbolCount; ++symbol)
            ++count[lengths[symbol]];
        count[0] = 0;
        int left = 1, longest = 0;
        for (int bits = 1; bits <= inflateMaxBits; ++bits) {
            left = (left << 1) - count[bits];
            if (left < 0) return false;
            if (count[bits] != 0) longest = bits;
        }
        if (left > 0 && (completeOnly || longest > 1)) return false;
        std::array<std::uint16_t, inflateMaxBits + 2> offset{};
        std::array<std::uint32_t, inflateMaxBits + 1> next{};
        std::uint32_t code = 0;
        for (int bits = 1; bits <= inflateMaxBits; ++bits) {
            offset[bits + 1] = static_cast<std::uint16_t>(offset[bits] + count[bits]);
            code = (code + count[bits - 1]) << 1;
            next[bits] = code;
        }
        for (int symbol = 0; symbol < symbolCount; ++symbol) {
            const int bits = lengths[symbol];
            if (bits == 0) continue;
            symbols[offset[bits]++] = static_cast<std::uint16_t>(symbol);
            if (bits > inflateTableBits) continue;
            // Input arrives least significant bit first, codes most significant first.
            std::uint32_t reversed = 0;
            for (std::uint32_t from = next[bits]++, bit = 0; bit < static_cast<std::uint32_t>(bits); ++bit)
                reversed |= ((from >> bit) & 1) << (bits - 1 - bit);
            for (std::uint32_t at = reversed; at < table.size(); at += 1u << bits)
                table[at] = static_cast<std::uint16_t>(symbol << 4 | bits);
        }
        return true;
    }
};

const std::array<std::uint16_t, 29> inflateLengthBase{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
const std::array<std::uint8_t, 29> inflateLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const std::array<std::uint16_t, 30> inflateDistanceBase{
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const std::array<std::uint8_t, 30> inflateDistanceExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Input least significant bit first, 64 bits at a time. Past the end it reads zeros and counts
// them, so that a stream that needed them is known to be cut short.
struct InflateBits {
    const std::uint8_t* next;
    const std::uint8_t* end;
    std::uint64_t bits = 0;
    int count = 0;
    std::size_t missing = 0; // bytes of zeros given past the end

    void refill() {
        if (end - next >= 8) {
            std::uint64_t word;
            std::memcpy(&word, next, sizeof word);
            if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
            bits |= word << count;
            next += (63 - count) >> 3;
            count |= 56;
            return;
        }
        for (; count <= 56; count += 8) {
            if (next < end)
                bits |= std::uint64_t{*next++} << count;
            else
                ++missing;
        }
    }
    std::uint32_t peek(int n) const {
        return static_cast<std::uint32_t>(bits & ((std::uint64_t{1} << n) - 1));
    }
    void drop(int n) {
        bits >>= n;
        count -= n;
    }
    std::uint32_t take(int n) {
        const std::uint32_t value = peek(n);
        drop(n);
        return value;
    }
    // Whether every bit used so far was in the input.
    bool whole() const { return missing * 8 <= static_cast<std::size_t>(count); }
    // Gives back the whole bytes not used yet and forgets the bits; false if zeros were used.
    bool toByteBoundary() {
        drop(count & 7);
        if (!whole()) return false;
        next -= static_cast<std::size_t>(count >> 3) - missing;
        bits = 0;
        count = 0;
        missing = 0;
        return true;
    }
};

// Decodes one symbol; needs at least 15 bits in hand. -1 for a code the table doesn't hold.
int inflateDecode(InflateBits& in, const InflateCode& code) {
    if (const std::uint16_t entry = code.table[in.peek(inflateTableBits)]; entry != 0) {
        in.drop(entry & 15);
        return entry >> 4;
    }
    int value = 0, first = 0, index = 0;
    for (int bits = 1; bits <= inflateMaxBits; ++bits) {
        value |= static_cast<int>((in.bits >> (bits - 1)) & 1);
        const int count = code.count[bits];
        if (value - first < count) {
            in.drop(bits);
            return code.symbols[index + value - first];
        }
        index += count;
        first = (first + count) << 1;
        value <<= 1;
    }
    return -1;
}

struct InflateOutput {
    std::uint8_t* start;
    std::size_t size;
    std::size_t at = 0;
};

enum class InflateStep { more, last, tooLarge, damaged };

// Copies `length` bytes from `distance` back; a word at a time when the source is at least a word
// behind and the buffer has room for the overshoot, which later output overwrites. A nearer source
// repeats a pattern: one period is copied, then what is written so far, doubling each time.
void inflateCopy(InflateOutput& out, std::size_t distance, std::size_t length) {
    std::uint8_t* to = out.start + out.at;
    const std::uint8_t* from = to - distance;
    out.at += length;
    if (distance >= 8 && out.size - out.at >= 8) {
        for (std::uint8_t* const stop = to + length; to < stop; to += 8, from += 8)
            std::memcpy(to, from, 8);
        return;
    }
    if (distance == 1) {
        std::memset(to, *from, length);
        return;
    }
    std::size_t done = std::min(distance, length);
    std::memcpy(to, from, done);
    while (done < length) {
        const std::size_t chunk = std::min(done, length - done);
        std::memcpy(to + done, to, chunk);
        done += chunk;
    }
}

InflateStep inflateCodes(InflateBits& in, InflateOutput& out, const InflateCode& lengths,
                         const InflateCode& distances) {
    while (true) {
        in.refill(); // 56 bits: a length code, its extra bits, a distance code and its extra bits
        const int symbol = inflateDecode(in, lengths);
        if (symbol < 0) return InflateStep::damaged;
        if (symbol < 256) {
            if (out.at == out.size) return in.whole() ? InflateStep::tooLarge : InflateStep::damaged;
            out.start[out.at++] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        if (symbol == 256) return in.whole() ? InflateStep::more : InflateStep::damaged;
        const std::size_t lengthIndex = static_cast<std::size_t>(symbol - 257);
        if (lengthIndex >= inflateLengthBase.size()) return InflateStep::damaged;
        const std::size_t length = inflateLengthBase[lengthIndex] + in.take(inflateLengthExtra[lengthIndex]);
        const int distanceSymbol = inflateDecode(in, distances);
        if (distanceSymbol < 0 || distanceSymbol >= static_cast<int>(inflateDistanceBase.size()))
            return InflateStep::damaged;
        const std::size_t distance =
            inflateDistanceBase[distanceSymbol] + in.take(inflateDistanceExtra[distanceSymbol]);
        if (distance > out.at || !in.whole()) return InflateStep::damaged;
        if (length > out.size - out.at) return InflateStep::tooLarge;
        inflateCopy(out, distance, length);
    }
}

InflateStep inflateStored(InflateBits& in, InflateOutput& out) {
    if (!in.toByteBoundary() || in.end - in.next < 4) return InflateStep::damaged;
    const std::size_t length = in.next[0] | std::size_t{in.next[1]} << 8;
    const std::size_t complement = in.next[2] | std::size_t{in.next[3]} << 8;
    in.next += 4;
    if ((length ^ 0xffff) != complement || static_cast<std::size_t>(in.end - in.next) < length)
        return InflateStep::damaged;
    if (length > out.size - out.at) return InflateStep::tooLarge;
    std::memcpy(out.start + out.at, in.next, length);
    out.at += length;
    in.next += length;
    return InflateStep::more;
}

const std::pair<InflateCode, InflateCode>& inflateFixedCodes() {
    static const std::pair<InflateCode, InflateCode> codes = [] {
        std::pair<InflateCode, InflateCode> fixed;
        std::array<std::uint8_t, inflateLengthSymbols> lengths{};
        for (int symbol = 0; symbol < inflateLengthSymbols; ++symbol)
            lengths[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
        fixed.first.build(lengths.data(), inflateLengthSymbols);
        lengths.fill(5);
        fixed.second.build(lengths.data(), inflateDistanceSymbols);
        return fixed;
    }();
    return codes;
}

// Reads a dynamic block's code lengths, each run checked against the symbols left.
bool inflateReadCodes(InflateBits& in, InflateCode& lengths, InflateCode& distances) {
    in.refill();
    const int lengthCount = static_cast<int>(in.take(5)) + 257,
              distanceCount = static_cast<int>(in.take(5)) + 1,
              codeLengthCount = static_cast<int>(in.take(4)) + 4;
    if (lengthCount > 286 || distanceCount > 30) return false;
    static constexpr std::array<std::uint8_t, 19> order{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                        11, 4,  12, 3, 13, 2, 14, 1, 15};
    std::array<std::uint8_t, 19> codeLengthBits{};
    for (int at = 0; at < codeLengthCount; ++at) {
        in.refill();
        codeLengthBits[order[at]] = static_cast<std::uint8_t>(in.take(3));
    }
    InflateCode codeLengths;
    if (!codeLengths.build(codeLengthBits.data(), 19, true)) return false;
    std::array<std::uint8_t, 286 + 30> bits{};
    for (int at = 0; at < lengthCount + distanceCount;) {
        in.refill();
        const int symbol = inflateDecode(in, codeLengths);
        if (symbol < 0) return false;
        if (symbol < 16) {
            bits[at++] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        if (symbol == 16 && at == 0) return false;
        const std::uint8_t repeated = symbol == 16 ? bits[at - 1] : 0;
        const int times = symbol == 16   ? 3 + static_cast<int>(in.take(2))
                          : symbol == 17 ? 3 + static_cast<int>(in.take(3))
                                         : 11 + static_cast<int>(in.take(7));
        if (at + times > lengthCount + distanceCount) return false;
        for (int repeat = 0; repeat < times; ++repeat)
            bits[at++] = repeated;
    }
    return in.whole() && bits[256] != 0 && lengths.build(bits.data(), lengthCount) &&
           distances.build(bits.data() + lengthCount, distanceCount);
}

InflateStep inflateBlock(InflateBits& in, InflateOutput& out) {
    in.refill();
    const bool last = in.take(1) != 0;
    const std::uint32_t type = in.take(2);
    InflateStep step = InflateStep::damaged;
    if (type == 0) {
        step = inflateStored(in, out);
    } else if (type == 1) {
        const auto& fixed = inflateFixedCodes();
        step = inflateCodes(in, out, fixed.first, fixed.second);
    } else if (type == 2) {
        InflateCode lengths, distances;
        if (inflateReadCodes(in, lengths, distances)) step = inflateCodes(in, out, lengths, distances);
    }
    return step == InflateStep::more && last ? InflateStep::last : step;
}

} // namespace

WholeInflate WholeInflate::zlib(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out,
                                std::size_t outSize) {
    WholeInflate inflated;
    // The zlib header: deflate with a window of at most 32 KB, a valid check, no preset dictionary.
    if (inSize < 6 || (in[0] & 0x0f) != 8 || (in[0] >> 4) > 7 || ((in[0] << 8) | in[1]) % 31 != 0 ||
        (in[1] & 0x20))
        return inflated;
    InflateBits bits{in + 2, in + inSize};
    InflateOutput output{out, outSize};
    InflateStep step = InflateStep::more;
    while (step == InflateStep::more)
        step = inflateBlock(bits, output);
    inflated.written = output.at;
    if (step == InflateStep::tooLarge) inflated.result = Result::tooLarge;
    if (step != InflateStep::last || !bits.toByteBoundary() || bits.end - bits.next < 4) return inflated;
    const std::uint32_t expected = std::uint32_t{bits.next[0]} << 24 | std::uint32_t{bits.next[1]} << 16 |
                                   std::uint32_t{bits.next[2]} << 8 | bits.next[3];
    std::uint32_t checksum = static_cast<std::uint32_t>(adler32(0, nullptr, 0));
    for (std::size_t at = 0; at < output.at; at += 1u << 30) // adler32 takes 32-bit lengths
        checksum = static_cast<std::uint32_t>(
            adler32(checksum, out + at, static_cast<uInt>(std::min<std::size_t>(output.at - at, 1u << 30))));
    if (checksum == expected) inflated.result = Result::done;
    return inflated;
}

} // namespace lumo
