#include "account/CanonicalJSONText.h"

#include "account/CanonicalJSONWriter.h"
#include "base/JSONEscape.h"
#include "base/Text.h"

#include <algorithm>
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

// One pass over the input, writing canonical text as it goes. Most input is its own canonical text
// already, so it is not copied byte by byte: the bytes from `pending_` to the cursor are the output's
// next bytes, copied in one piece when something written differs (skipped space, a rewritten number
// or string, reordered members) and at the end. Object members are written in input order and
// reordered only when their keys are not already in canonical order.
class TextCanonicalizer {
public:
    TextCanonicalizer(std::string_view in, std::string& out, CanonicalizerBuffers& buffers)
        : in_(in), out_(out), members_(buffers.members), keys_(buffers.keys), scratch_(buffers.scratch) {
        keys_.clear();
    }

    bool document() {
        skipSpace();
        if (!value(0)) return false;
        skipSpace();
        if (at_ != in_.size()) return false;
        flushTo(at_);
        return true;
    }

private:
    using Member = CanonicalMember;

    bool atEnd() const { return at_ >= in_.size(); }
    char peek() const { return in_[at_]; }

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    // Compact input has no space to skip: that test stays inline, the skip does not.
    void skipSpace() {
        if (!atEnd() && isSpace(peek())) skipSpaceRun();
    }

    [[gnu::noinline]] void skipSpaceRun() {
        flushTo(at_);
        while (!atEnd() && isSpace(peek())) ++at_;
        pending_ = at_;
    }

    // Copies the pending input up to `to` into the output.
    void flushTo(size_t to) {
        out_.append(in_.data() + pending_, to - pending_);
        pending_ = to;
    }

    // Where the output would end if the pending input were copied now.
    size_t written() const { return out_.size() + (at_ - pending_); }

    bool value(int depth) {
        if (atEnd()) return false;
        switch (peek()) {
        case '{': return object(depth + 1);
        case '[': return array(depth + 1);
        case '"': return string();
        case 't': return literal("true");
        case 'f': return literal("false");
        case 'n': return literal("null");
        default: return number();
        }
    }

    bool literal(std::string_view word) {
        if (in_.size() - at_ < word.size() || std::memcmp(in_.data() + at_, word.data(), word.size()) != 0)
            return false;
        at_ += word.size();
        return true;
    }

    size_t digitsFrom(size_t at) const {
        while (at < in_.size() && in_[at] >= '0' && in_[at] <= '9') ++at;
        return at;
    }

    // The JSON number grammar, strictly; the value is read as the parser reads it (the nearest
    // double) and written as any number is.
    bool number() {
        size_t at = at_;
        if (at < in_.size() && in_[at] == '-') ++at;
        if (at >= in_.size()) return false;
        const size_t integer = at;
        if (in_[at] == '0') ++at;
        else if (in_[at] >= '1' && in_[at] <= '9') at = digitsFrom(at);
        else return false;
        const size_t integerEnd = at;
        size_t fractionEnd = at;
        if (at < in_.size() && in_[at] == '.') {
            const size_t fraction = at + 1;
            at = fractionEnd = digitsFrom(fraction);
            if (at == fraction) return false;
        }
        if (at < in_.size() && (in_[at] == 'e' || in_[at] == 'E')) {
            ++at;
            if (at < in_.size() && (in_[at] == '+' || in_[at] == '-')) ++at;
            const size_t exponent = at;
            at = digitsFrom(exponent);
            if (at == exponent) return false;
        } else if (const size_t kept = plainDecimalEnd(integer, integerEnd, fractionEnd)) {
            // Trailing fraction zeros are left out of the copy.
            if (kept != at) {
                flushTo(kept);
                pending_ = at;
            }
            at_ = at;
            return true;
        }
        double parsed = 0;
        const auto [end, error] = std::from_chars(in_.data() + at_, in_.data() + at, parsed);
        if (error != std::errc() || end != in_.data() + at || !std::isfinite(parsed)) return false;
        flushTo(at_);
        CanonicalJSONWriter::appendNumber(out_, parsed);
        at_ = pending_ = at;
        return true;
    }

    // A number without exponent whose significant digits are at most 15 is its own shortest
    // round-trip text: every decimal of 15 digits reads back from its nearest double unchanged, so
    // the writer would give the same digits, less the fraction's trailing zeros. Such a number is
    // written from its text, up to the end this gives; anything else (more digits, an exponent,
    // zero, below 1e-4) is not, and gives 0.
    size_t plainDecimalEnd(size_t integer, size_t integerEnd, size_t fractionEnd) const {
        constexpr size_t exactDigits = 15;
        size_t end = fractionEnd;
        while (end > integerEnd + 1 && in_[end - 1] == '0') --end;
        if (end == integerEnd + 1) end = integerEnd; // a fraction of zeros only: an integer
        size_t significant = integer;
        if (in_[integer] == '0') {
            if (end == integerEnd) return 0; // zero, which loses its sign
            significant = integerEnd + 1;
            while (in_[significant] == '0') ++significant;
            if (significant - integerEnd > 4) return 0; // below 1e-4, written with an exponent
        }
        const size_t digits = end - significant - (significant < integerEnd && end > integerEnd ? 1 : 0);
        return digits > exactDigits ? 0 : end;
    }

    // Reads the string at the cursor. Without escapes `decoded` is a view of the input; otherwise
    // it points into `storage`.
    bool readString(std::string_view& decoded, std::string& storage) {
        const size_t start = ++at_;
        size_t at = plainRunEnd(start);
        while (at < in_.size() && in_[at] != '"' && in_[at] != '\\') {
            if (static_cast<unsigned char>(in_[at]) < 0x20) return false;
            ++at;
        }
        if (at >= in_.size()) return false;
        if (in_[at] == '"') {
            decoded = in_.substr(start, at - start);
            at_ = at + 1;
            return true;
        }
        storage.assign(in_, start, at - start);
        at_ = at;
        if (!readEscapedRest(storage)) return false;
        decoded = storage;
        return true;
    }

    // Skips whole 8-byte words of the string that hold no quote, backslash or control character;
    // the byte loop reads from where it stops.
    size_t plainRunEnd(size_t at) const {
        constexpr uint64_t ones = 0x0101010101010101;
        constexpr uint64_t highs = 0x8080808080808080;
        const auto hasZeroByte = [](uint64_t word) { return (word - ones) & ~word & highs; };
        while (at + 8 <= in_.size()) {
            uint64_t word;
            std::memcpy(&word, in_.data() + at, 8);
            if (hasZeroByte(word ^ (ones * '"')) | hasZeroByte(word ^ (ones * '\\')) |
                ((word - ones * 0x20) & ~word & highs))
                break;
            at += 8;
        }
        return at;
    }

    bool readEscapedRest(std::string& decoded) {
        while (!atEnd()) {
            const char c = in_[at_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                decoded += c;
                continue;
            }
            if (!readEscape(decoded)) return false;
        }
        return false;
    }

    bool readEscape(std::string& decoded) {
        const char* at = in_.data() + at_;
        const bool read = appendUnescapedJSON(at, in_.data() + in_.size(), decoded);
        at_ = static_cast<size_t>(at - in_.data());
        return read;
    }

    bool string() {
        const size_t quote = at_;
        std::string_view decoded;
        if (!readString(decoded, scratch_)) return false;
        writeDecoded(quote, decoded);
        return true;
    }

    // A string read without escapes holds nothing the writer escapes: its text, quotes included,
    // is already the canonical one and stays pending. One with escapes, read from `quote` to the
    // cursor, is written anew.
    void writeDecoded(size_t quote, std::string_view decoded) {
        const char* begin = in_.data();
        if (decoded.data() >= begin && decoded.data() < begin + in_.size()) return;
        flushTo(quote);
        CanonicalJSONWriter::appendString(out_, decoded);
        pending_ = at_;
    }

    // The brackets and commas are copied with the pending input.
    bool array(int depth) {
        if (depth > canonicalTextDepthLimit) return false;
        ++at_;
        skipSpace();
        if (!atEnd() && peek() == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            skipSpace();
            if (!value(depth)) return false;
            skipSpace();
            if (atEnd()) return false;
            const char c = in_[at_++];
            if (c == ']') return true;
            if (c != ',') return false;
        }
    }

    // Members are placed by where they would end in the output; only a reorder needs them copied.
    bool object(int depth) {
        if (depth > canonicalTextDepthLimit) return false;
        ++at_;
        const size_t first = written();
        auto& members = members_[static_cast<size_t>(depth) - 1];
        members.clear();
        skipSpace();
        if (!atEnd() && peek() == '}') {
            ++at_;
            return true;
        }
        for (;;) {
            skipSpace();
            if (atEnd() || peek() != '"') return false;
            const size_t quote = at_;
            const size_t begin = written();
            std::string_view key;
            std::string escapedKey;
            if (!readString(key, escapedKey)) return false;
            if (key.data() == escapedKey.data()) key = keys_.emplace_back(std::move(escapedKey));
            writeDecoded(quote, key);
            skipSpace();
            if (atEnd() || in_[at_++] != ':') return false;
            skipSpace();
            if (!value(depth)) return false;
            // Nested values use the lists of deeper levels, never this one.
            members.push_back({key, begin - first, written() - first});
            skipSpace();
            if (atEnd()) return false;
            const char c = in_[at_++];
            if (c == '}') break;
            if (c != ',') return false;
        }
        if (!inKeyOrder(members)) {
            // Everything but the closing brace, which stays pending.
            flushTo(at_ - 1);
            reorder(members, first);
        }
        return true;
    }

    static bool inKeyOrder(const std::vector<Member>& members) {
        for (size_t i = 1; i < members.size(); ++i)
            if (!CanonicalJSONWriter::keyPrecedes(members[i - 1].key, members[i].key)) return false;
        return true;
    }

    // Puts the members written from `first` on in canonical key order; of repeated keys the last
    // one stays, as the parser keeps it.
    void reorder(const std::vector<Member>& members, size_t first) {
        std::vector<size_t> order(members.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return CanonicalJSONWriter::keyPrecedes(members[a].key, members[b].key);
        });
        const std::string inInputOrder = out_.substr(first);
        out_.resize(first);
        bool any = false;
        for (size_t i = 0; i < order.size(); ++i) {
            const Member& member = members[order[i]];
            if (i + 1 < order.size() && !CanonicalJSONWriter::keyPrecedes(member.key, members[order[i + 1]].key))
                continue;
            if (any) out_ += ',';
            any = true;
            out_.append(inInputOrder, member.begin, member.end - member.begin);
        }
    }

    std::string_view in_;
    size_t at_ = 0;
    size_t pending_ = 0; // input from here to the cursor is output still to be copied
    std::string& out_;
    std::vector<std::vector<Member>>& members_;
    std::deque<std::string>& keys_;
    std::string& scratch_;
};

} // namespace

bool CanonicalJSONText::append(std::string& out, std::string_view json) {
    if (!Text::isValidUTF8(json)) return false;
    thread_local CanonicalizerBuffers buffers;
    const size_t before = out.size();
    if (TextCanonicalizer(json, out, buffers).document()) return true;
    out.resize(before);
    return false;
}

} // namespace lumo
