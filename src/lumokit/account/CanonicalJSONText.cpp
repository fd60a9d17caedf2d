#include "account/CanonicalJSONText.h"

#include "account/CanonicalJSONWriter.h"
#include "base/JSONEscape.h"
#include "base/JSONStringScan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <numeric>
#include <vector>

namespace lumo {

namespace {

// Deeper texts take the tree path, which has no recursion limit of its own here.
constexpr int canonicalTextDepthLimit = 64;

struct CanonicalMember {
    std::string_view key; // decoded
    size_t begin;         // of the written key, relative to the object's first member
    size_t end;
};

// What one pass needs besides the texts, kept by each thread so that a run of texts allocates
// it once.
struct CanonicalizerBuffers {
    CanonicalizerBuffers() { members.resize(canonicalTextDepthLimit); }
    std::vector<std::vector<CanonicalMember>> members; // one list per depth, sized once so none moves
    std::deque<std::string> keys;                        // decoded keys that held escapes
    std::string scratch;
};

// A decimal without exponent, read as ±digits·10^-fractionDigits.
struct PlainDecimal {
    uint64_t digits;
    int fractionDigits;
    bool negative;
};

// `value` followed by the decimal digits from `begin` to `end`, eight at a time where the bytes allow.
uint64_t withDigits(uint64_t value, const char* begin, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        for (; end - begin >= 8; begin += 8) {
            uint64_t block;
            std::memcpy(&block, begin, sizeof block);
            // Pairs of digits, then fours, then the eight, each step one multiply.
            block -= 0x3030303030303030ULL;
            block = block * 10 + (block >> 8);
            block = (((block & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
                     (((block >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
                    32;
            value = value * 100000000 + (block & 0xFFFFFFFF);
        }
    }
    for (; begin != end; ++begin)
        value = value * 10 + static_cast<uint64_t>(*begin - '0');
    return value;
}

// Whether `decimal`, whose nearest double is ±`magnitude`, is the text the writer gives for that
// double: the shortest digits that read back as it, and of those the nearest to it. The writer lays
// them out as plain decimals from 1e-4 up, as the reader of `decimal` has made sure. Checked in
// exact integers, all scaled by 10^k·2^(1-e) for magnitude m·2^e: a decimal d·10^-k reads back as
// the double when it is within half a gap of it, that is when |d·2^(1-e) - m·10^k·2| < 10^k (or
// equal with m even, which rounds ties to it). Then no decimal with fewer digits reads back as it
// when neither multiple of ten next to the digits does, and the digits are the nearest of their
// length when they are within half a unit of the last digit, |d·2^(1-e) - m·10^k·2| < 2^-e.
// Values this cannot decide (a power of two, whose lower gap is half the upper one, or numbers
// that would not fit in 128 bits) give false and go the writer's way.
bool isWriterDecimal(const PlainDecimal& decimal, double magnitude) {
    constexpr auto powersOfTen = [] {
        std::array<uint64_t, 20> powers{};
        uint64_t power = 1;
        for (auto& each : powers) {
            each = power;
            power *= 10; // wraps after the last, unused
        }
        return powers;
    }();
    using Wide = unsigned __int128;
    const auto bits = std::bit_cast<uint64_t>(magnitude);
    const auto biasedExponent = static_cast<int>(bits >> 52);
    const uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const int exponent = biasedExponent - 1075; // magnitude = mantissa·2^exponent
    if (biasedExponent == 0 || mantissa == uint64_t{1} << 52) return false;
    if (exponent > -1 || exponent < -69 || decimal.fractionDigits > 19 || decimal.digits >= powersOfTen[17])
        return false;
    const int shift = 1 - exponent;
    const Wide halfGap = powersOfTen[decimal.fractionDigits];
    const Wide value = Wide{mantissa} * halfGap * 2;
    const auto distance = [&](uint64_t digits) {
        const Wide scaled = Wide{digits} << shift;
        return scaled > value ? scaled - value : value - scaled;
    };
    const auto readsBack = [&](uint64_t digits) {
        const Wide away = distance(digits);
        return away < halfGap || (away == halfGap && mantissa % 2 == 0);
    };
    const uint64_t below = decimal.digits - decimal.digits % 10;
    return distance(decimal.digits) < Wide{1} << (shift - 1) && !readsBack(below) && !readsBack(below + 10);
}

// One pass over the input, writing canonical text as it goes. Most input is its own canonical text
// already, so it is not copied byte by byte: the bytes from `pending_` to the cursor are the output's
// next bytes, copied in one piece when something written differs (skipped space, a rewritten number
// or string, reordered members) and at the end. Object members are written in input order and
// reordered only when their keys are not already in canonical order. Strings are checked for valid
// UTF-8 as they are read: outside them the grammar allows no byte from 0x80 up.
class TextCanonicalizer {
public:
    TextCanonicalizer(std::string_view in, std::string& out, CanonicalizerBuffers& buffers)
        : end_(in.data() + in.size()), at_(in.data()), pending_(in.data()), out_(out),
          members_(buffers.members), keys_(buffers.keys), scratch_(buffers.scratch) {
        keys_.clear();
    }

    bool document() {
        skipSpace();
        if (!value(0)) return false;
        skipSpace();
        if (at_ != end_) return false;
        flushTo(at_);
        return true;
    }

private:
    using Member = CanonicalMember;

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // Compact input has no space to skip: that test stays inline, the skip does not.
    void skipSpace() {
        if (at_ != end_ && isSpace(*at_)) skipSpaceRun();
    }

    [[gnu::noinline]] void skipSpaceRun() {
        flushTo(at_);
        while (at_ != end_ && isSpace(*at_)) ++at_;
        pending_ = at_;
    }

    // Copies the pending input up to `to` into the output.
    void flushTo(const char* to) {
        out_.append(pending_, static_cast<size_t>(to - pending_));
        pending_ = to;
    }

    // Where the output would end if the pending input were copied now.
    size_t written() const { return out_.size() + static_cast<size_t>(at_ - pending_); }

    bool value(int depth) {
        if (at_ == end_) return false;
        switch (*at_) {
        case '{': return object(depth + 1);
        case '[': return array(depth + 1);
        default: return scalar();
        }
    }

    // A member's or an element's value. Most are scalars, read here rather than through a call
    // that has to save what the enclosing object holds in registers.
    [[gnu::always_inline]] bool element(int depth) {
        if (at_ == end_) return false;
        if (*at_ == '{' || *at_ == '[') return value(depth);
        return scalar();
    }

    [[gnu::always_inline]] bool scalar() {
        switch (*at_) {
        case '"': return string();
        case 't': return literal("true");
        case 'f': return literal("false");
        case 'n': return literal("null");
        default: return number();
        }
    }

    bool literal(std::string_view word) {
        if (static_cast<size_t>(end_ - at_) < word.size() || std::memcmp(at_, word.data(), word.size()) != 0)
            return false;
        at_ += word.size();
        return true;
    }

    // Ids and 17-digit fractions are common: eight digits at a time, then one at a time.
    const char* digitsFrom(const char* at) const {
        if constexpr (std::endian::native == std::endian::little) {
            constexpr uint64_t ones = 0x0101010101010101ULL, highNibbles = 0xF0F0F0F0F0F0F0F0ULL;
            while (end_ - at >= 8) {
                uint64_t block;
                std::memcpy(&block, at, sizeof block);
                // A digit's high nibble is 3, and stays 3 with 6 added. A carry only runs from a
                // byte that is no digit into the one after it.
                const uint64_t nonDigits =
                    ((block & highNibbles) ^ (ones * 0x30)) | (((block + ones * 6) & highNibbles) ^ (ones * 0x30));
                if (nonDigits) return at + std::countr_zero(nonDigits) / 8;
                at += 8;
            }
        }
        while (at != end_ && isDigit(*at)) ++at;
        return at;
    }

    // The JSON number grammar, strictly; the value is read as the parser reads it (the nearest
    // double) and written as any number is.
    bool number() {
        const char* at = at_;
        if (at != end_ && *at == '-') ++at;
        if (at == end_) return false;
        const char* integer = at;
        if (*at == '0') ++at;
        else if (*at >= '1' && *at <= '9') at = digitsFrom(at);
        else return false;
        const char* integerEnd = at;
        const char* fractionEnd = at;
        if (at != end_ && *at == '.') {
            const char* fraction = at + 1;
            at = fractionEnd = digitsFrom(fraction);
            if (at == fraction) return false;
        }
        const bool exponentForm = at != end_ && (*at == 'e' || *at == 'E');
        if (exponentForm) {
            ++at;
            if (at != end_ && (*at == '+' || *at == '-')) ++at;
            const char* exponent = at;
            at = digitsFrom(exponent);
            if (at == exponent) return false;
        } else if (const char* kept = plainDecimalEnd(integer, integerEnd, fractionEnd)) {
            // Trailing fraction zeros are left out of the copy.
            if (kept != at) {
                flushTo(kept);
                pending_ = at;
            }
            at_ = at;
            return true;
        }
        double parsed = 0;
        bool asWritten = false;
        if (exponentForm || !longDecimal(integer, integerEnd, fractionEnd, parsed, asWritten)) {
            const auto [end, error] = std::from_chars(at_, at, parsed);
            if (error != std::errc() || end != at || !std::isfinite(parsed)) return false;
        } else if (asWritten) {
            at_ = at;
            return true;
        }
        flushTo(at_);
        CanonicalJSONWriter::appendNumber(out_, parsed);
        at_ = pending_ = at;
        return true;
    }

    // A decimal of 16 or 17 significant digits from 1e-4 up without trailing zeros, the form stored
    // doubles mostly take; any other gives false. Sets its value, and whether the text is what the
    // writer gives for it. Up to 2^53 the value is exact in one division, as both numbers are;
    // above, it is read as any number is.
    bool longDecimal(const char* integer, const char* integerEnd, const char* fractionEnd, double& value,
                     bool& asWritten) const {
        const char* fraction = integerEnd + 1;
        if (fractionEnd <= fraction || fractionEnd[-1] == '0') return false;
        PlainDecimal decimal{0, static_cast<int>(fractionEnd - fraction), at_ != integer};
        const char* significant = integer;
        if (*integer == '0') {
            significant = fraction;
            while (*significant == '0') ++significant;
            if (significant - fraction > 3) return false;
        }
        const ptrdiff_t digitCount = fractionEnd - significant - (significant < integerEnd ? 1 : 0);
        if (digitCount > 17) return false;
        if (significant < integerEnd) decimal.digits = withDigits(0, significant, integerEnd);
        decimal.digits = withDigits(decimal.digits, std::max(significant, fraction), fractionEnd);
        constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
                                          1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20};
        double magnitude = 0;
        if (decimal.digits <= uint64_t{1} << 53) {
            magnitude = static_cast<double>(decimal.digits) / powersOfTen[decimal.fractionDigits];
        } else if (std::from_chars(integer, fractionEnd, magnitude).ec != std::errc()) {
            return false;
        }
        asWritten = isWriterDecimal(decimal, magnitude);
        value = decimal.negative ? -magnitude : magnitude;
        return true;
    }

    // A number without exponent whose significant digits are at most 15 is its own shortest
    // round-trip text: every decimal of 15 digits reads back from its nearest double unchanged, so
    // the writer would give the same digits, less the fraction's trailing zeros. Such a number is
    // written from its text, up to the end this gives; anything else (more digits, an exponent,
    // zero, below 1e-4) is not, and gives null.
    static const char* plainDecimalEnd(const char* integer, const char* integerEnd, const char* fractionEnd) {
        constexpr ptrdiff_t exactDigits = 15;
        const char* end = fractionEnd;
        while (end > integerEnd + 1 && end[-1] == '0') --end;
        if (end == integerEnd + 1) end = integerEnd; // a fraction of zeros only: an integer
        const char* significant = integer;
        if (*integer == '0') {
            if (end == integerEnd) return nullptr; // zero, which loses its sign
            significant = integerEnd + 1;
            while (*significant == '0') ++significant;
            if (significant - integerEnd > 4) return nullptr; // below 1e-4, written with an exponent
        }
        const ptrdiff_t digits = end - significant - (significant < integerEnd && end > integerEnd ? 1 : 0);
        return digits > exactDigits ? nullptr : end;
    }

    // Reads the string at the cursor. Without escapes `decoded` is a view of the input; otherwise
    // it points into `storage` and `escaped` is set.
    bool readString(std::string_view& decoded, std::string& storage, bool& escaped) {
        const char* start = ++at_;
        const char* at = plainTextEnd(start);
        if (at == end_) return false;
        if (*at == '"') {
            decoded = std::string_view(start, static_cast<size_t>(at - start));
            at_ = at + 1;
            escaped = false;
            return true;
        }
        if (*at != '\\') return false;
        storage.assign(start, at);
        at_ = at;
        if (!readEscapedRest(storage)) return false;
        decoded = storage;
        escaped = true;
        return true;
    }

    // Skips string text that stands as it is, valid multi-byte sequences included; stops at a quote,
    // a backslash, a control character, a malformed sequence or the end.
    [[gnu::always_inline]] const char* plainTextEnd(const char* at) const {
        for (;;) {
            at = skipPlainJSONText(at, end_);
            if (at == end_ || static_cast<unsigned char>(*at) < 0x80) return at;
            const char* next = utf8SequenceEnd(at, end_);
            if (!next) return at;
            at = next;
        }
    }

    // Decodes the rest of a string, from an escape at the cursor to the closing quote.
    bool readEscapedRest(std::string& decoded) {
        for (;;) {
            if (at_ == end_) return false;
            if (*at_ == '"') {
                ++at_;
                return true;
            }
            if (*at_ != '\\') return false;
            ++at_;
            if (!appendUnescapedJSON(at_, end_, decoded)) return false;
            const char* plainEnd = plainTextEnd(at_);
            decoded.append(at_, plainEnd);
            at_ = plainEnd;
        }
    }

    // A string read without escapes holds nothing the writer escapes: its text, quotes included,
    // is already the canonical one and stays pending.
    bool string() {
        const char* quote = at_;
        std::string_view decoded;
        bool escaped = false;
        if (!readString(decoded, scratch_, escaped)) return false;
        if (escaped) writeDecoded(quote, decoded);
        return true;
    }

    // A string with escapes, read from `quote` to the cursor, is written anew.
    void writeDecoded(const char* quote, std::string_view decoded) {
        flushTo(quote);
        CanonicalJSONWriter::appendString(out_, decoded);
        pending_ = at_;
    }

    // The brackets and commas are copied with the pending input.
    bool array(int depth) {
        if (depth > canonicalTextDepthLimit) return false;
        ++at_;
        skipSpace();
        if (at_ != end_ && *at_ == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            skipSpace();
            if (!element(depth)) return false;
            skipSpace();
            if (at_ == end_) return false;
            const char c = *at_++;
            if (c == ']') return true;
            if (c != ',') return false;
        }
    }

    // Members are placed by where they would end in the output; only a reorder needs them copied.
    // Their order is checked as each key is read.
    bool object(int depth) {
        if (depth > canonicalTextDepthLimit) return false;
        ++at_;
        const size_t first = written();
        auto& members = members_[static_cast<size_t>(depth) - 1];
        members.clear();
        skipSpace();
        if (at_ != end_ && *at_ == '}') {
            ++at_;
            return true;
        }
        bool inOrder = true;
        std::string_view previousKey; // none before the first
        for (;;) {
            skipSpace();
            if (at_ == end_ || *at_ != '"') return false;
            const char* quote = at_;
            const size_t begin = written();
            std::string_view key;
            bool escaped = false;
            if (!readString(key, scratch_, escaped)) return false;
            if (escaped) {
                key = keys_.emplace_back(scratch_);
                writeDecoded(quote, key);
            }
            if (inOrder && previousKey.data()) inOrder = CanonicalJSONWriter::keyPrecedes(previousKey, key);
            previousKey = key;
            skipSpace();
            if (at_ == end_ || *at_++ != ':') return false;
            skipSpace();
            if (!element(depth)) return false;
            // Nested values use the lists of deeper levels, never this one.
            members.push_back({key, begin - first, written() - first});
            skipSpace();
            if (at_ == end_) return false;
            const char c = *at_++;
            if (c == '}') break;
            if (c != ',') return false;
        }
        if (!inOrder) {
            // Everything but the closing brace, which stays pending.
            flushTo(at_ - 1);
            reorder(members, first);
        }
        return true;
    }

    // Puts the members written from `first` on in canonical key order; of repeated keys the last
    // one stays, as the parser keeps it.
    void reorder(const std::vector<Member>& members, size_t first) {
        std::vector<size_t> order(members.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return CanonicalJSONWriter::keyPrecedes(members[a].key, members[b].key); });
        const std::string inInputOrder = out_.substr(first);
        out_.resize(first);
        bool any = false;
        for (size_t i = 0; i < order.size(); ++i) {
            const Member& member = members[order[i]];
            if (i + 1 < order.size() && !CanonicalJSONWriter::keyPrecedes(member.key, members[order[i + 1]].key)) continue;
            if (any) out_ += ',';
            any = true;
            out_.append(inInputOrder, member.begin, member.end - member.begin);
        }
    }

    const char* end_;
    const char* at_;
    const char* pending_; // input from here to the cursor is output still to be copied
    std::string& out_;
    std::vector<std::vector<Member>>& members_;
    std::deque<std::string>& keys_;
    std::string& scratch_;
};

} // namespace

bool CanonicalJSONText::append(std::string& out, std::string_view json) {
    thread_local CanonicalizerBuffers buffers;
    const size_t before = out.size();
    if (TextCanonicalizer(json, out, buffers).document()) return true;
    out.resize(before);
    return false;
}

} // namespace lumo
