// The stored top-apps column read straight into records. A keyword status screen reads the newest
// checks of a thousand keywords at once, and building a JSON document for each of them costs more
// than everything else together. The reader accepts exactly the JSON that a document parser would
// (strict grammar, valid UTF-8, escapes and surrogate pairs, any key order, unknown keys skipped, the
// later of two equal keys winning) and the same value types that TopApp::fromJSON accepts.

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "base/JSONEscape.h"
#include "store/KeywordCheck.h"

namespace lumo {

namespace {

constexpr int maximumDepth = 256;

// One value of a known key, kept until the object ends so that a repeated key replaces it whole.
struct FieldValue {
    enum class Kind { absent, null, text, number, boolean, other } kind = Kind::absent;
    std::string_view text; // into the source, or into `decoded` when the text had escapes
    std::string decoded;
    bool whole = false;       // written without fraction or exponent
    bool fitsInteger = false; // whole and inside the signed 64-bit range
    int64_t integer = 0;
    double real = 0;
    bool boolean = false;
};

// Bytes that may stand in a string as they are: not the quote, the backslash, a control character or
// the start of a multi-byte sequence.
constexpr auto plain = [] {
    std::array<bool, 256> table{};
    for (int c = 0x20; c < 0x80; ++c)
        table[static_cast<size_t>(c)] = c != '"' && c != '\\';
    return table;
}();

// The high bit of each byte of a block that is not plain. A borrow can also mark a plain byte next to
// a marked one, so a mark says where to look, not what is there.
uint64_t specialBytes(uint64_t block) {
    constexpr uint64_t ones = 0x0101010101010101ULL, highBits = 0x8080808080808080ULL;
    const auto zeroBytes = [](uint64_t v) { return (v - ones) & ~v & highBits; };
    const uint64_t below0x20 = (block - ones * 0x20) & ~block & highBits;
    return zeroBytes(block ^ (ones * '"')) | zeroBytes(block ^ (ones * '\\')) | below0x20 |
           (block & highBits);
}

// The first byte from `p` that is not plain, or `end`: sixteen or eight bytes at a time, as names are long.
const char* skipPlain(const char* p, const char* end) {
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), space = _mm_set1_epi8(0x20);
    while (end - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // A signed comparison with 0x20 also marks every byte from 0x80 up, which are negative.
        const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash)),
                                             _mm_cmplt_epi8(block, space));
        if (const int mask = _mm_movemask_epi8(special)) return p + std::countr_zero(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (end - p >= 8) {
        uint64_t block;
        std::memcpy(&block, p, sizeof block);
        if (const uint64_t special = specialBytes(block)) {
            // The first marked byte in memory order; the loop below checks it and what follows.
            p += (std::endian::native == std::endian::little ? std::countr_zero(special)
                                                             : std::countl_zero(special)) /
                 8;
            break;
        }
        p += 8;
    }
    while (p < end && plain[static_cast<unsigned char>(*p)])
        ++p;
    return p;
}

class Cursor {
public:
    explicit Cursor(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {
        if (text.starts_with("\xEF\xBB\xBF")) p_ += 3;
    }

    char peek() {
        skipSpace();
        return p_ < end_ ? *p_ : '\0';
    }

    bool take(char c) {
        if (peek() != c) return false;
        ++p_;
        return true;
    }

    bool atEnd() { return peek() == '\0' && p_ == end_; }

    // A string's text: a view of the source when it has no escapes, else decoded into `scratch`.
    bool readString(std::string_view& text, std::string& scratch) {
        if (!take('"')) return false;
        const char* start = p_;
        bool escaped = false;
        while (p_ < end_) {
            p_ = skipPlain(p_, end_);
            if (p_ == end_) break;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                if (escaped) {
                    scratch.append(start, p_);
                    text = scratch;
                } else {
                    text = std::string_view(start, static_cast<size_t>(p_ - start));
                }
                ++p_;
                return true;
            }
            if (c == '\\') {
                if (!escaped) scratch.clear();
                escaped = true;
                scratch.append(start, p_);
                ++p_;
                if (!readEscape(scratch)) return false;
                start = p_;
            } else if (c < 0x20 || !skipUTF8Sequence()) {
                return false;
            }
        }
        return false;
    }

    bool readField(FieldValue& field, int depth) {
        field.kind = FieldValue::Kind::absent;
        field.boolean = field.whole = field.fitsInteger = false;
        switch (peek()) {
        case '"':
            field.kind = FieldValue::Kind::text;
            return readString(field.text, field.decoded);
        case 't':
            field.kind = FieldValue::Kind::boolean;
            field.boolean = true;
            return readWord("true");
        case 'f':
            field.kind = FieldValue::Kind::boolean;
            return readWord("false");
        case 'n':
            field.kind = FieldValue::Kind::null;
            return readWord("null");
        case '[':
        case '{':
            field.kind = FieldValue::Kind::other;
            return skipValue(depth);
        default:
            field.kind = FieldValue::Kind::number;
            return readNumber(field);
        }
    }

    bool skipValue(int depth) {
        if (depth > maximumDepth) return false;
        std::string_view key;
        std::string scratch;
        FieldValue field;
        switch (peek()) {
        case '[':
            ++p_;
            if (take(']')) return true;
            do {
                if (!skipValue(depth + 1)) return false;
            } while (take(','));
            return take(']');
        case '{':
            ++p_;
            if (take('}')) return true;
            do {
                if (!readString(key, scratch) || !take(':') || !skipValue(depth + 1)) return false;
            } while (take(','));
            return take('}');
        default:
            return readField(field, depth);
        }
    }

private:
    void skipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r'))
            ++p_;
    }

    bool readWord(std::string_view word) {
        if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        return true;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool readNumber(FieldValue& field) {
        const char* start = p_;
        if (p_ < end_ && *p_ == '-') ++p_;
        if (p_ == end_ || !isDigit(*p_)) return false;
        if (*p_ == '0')
            ++p_;
        else
            while (p_ < end_ && isDigit(*p_))
                ++p_;
        field.whole = true;
        if (p_ < end_ && *p_ == '.') {
            field.whole = false;
            ++p_;
            if (p_ == end_ || !isDigit(*p_)) return false;
            while (p_ < end_ && isDigit(*p_))
                ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            field.whole = false;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !isDigit(*p_)) return false;
            while (p_ < end_ && isDigit(*p_))
                ++p_;
        }
        if (field.whole) {
            const auto integer = std::from_chars(start, p_, field.integer);
            field.fitsInteger = integer.ec == std::errc() && integer.ptr == p_;
            if (field.fitsInteger) {
                field.real = static_cast<double>(field.integer);
                return true;
            }
        }
        const auto real = std::from_chars(start, p_, field.real);
        return real.ec == std::errc() && real.ptr == p_;
    }

    bool readEscape(std::string& out) { return appendUnescapedJSON(p_, end_, out); }

    // One well-formed multi-byte sequence (no overlong forms, surrogates or values past U+10FFFF).
    bool skipUTF8Sequence() {
        const auto lead = static_cast<unsigned char>(*p_);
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
            return false;
        if (end_ - p_ < length) return false;
        for (int i = 1; i < length; ++i) {
            const auto c = static_cast<unsigned char>(p_[i]);
            if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return false;
        }
        p_ += length;
        return true;
    }

    const char* p_;
    const char* end_;
};

std::optional<KeywordCheck::TopApp> appFromFields(const FieldValue& id, const FieldValue& name,
                                                  const FieldValue& ratings, const FieldValue& usesTerm,
                                                  const FieldValue& rating, const FieldValue& seller) {
    using Kind = FieldValue::Kind;
    if (id.kind != Kind::number || !id.fitsInteger) return std::nullopt;
    if (name.kind != Kind::text) return std::nullopt;
    if (ratings.kind != Kind::number || !ratings.fitsInteger) return std::nullopt;
    if (usesTerm.kind != Kind::boolean) return std::nullopt;
    KeywordCheck::TopApp app{id.integer, std::string(name.text), ratings.integer, usesTerm.boolean, {}, {}};
    if (rating.kind == Kind::number)
        app.rating = rating.real;
    else if (rating.kind != Kind::absent && rating.kind != Kind::null)
        return std::nullopt;
    if (seller.kind == Kind::text)
        app.seller = std::string(seller.text);
    else if (seller.kind != Kind::absent && seller.kind != Kind::null)
        return std::nullopt;
    return app;
}

// The field a key names, or none for a key to skip. Told apart by length first: this runs for every key.
FieldValue* fieldNamed(std::string_view key, FieldValue& id, FieldValue& name, FieldValue& ratings,
                       FieldValue& usesTerm, FieldValue& rating, FieldValue& seller) {
    switch (key.size()) {
    case 2:
        return key == "id" ? &id : nullptr;
    case 4:
        return key == "name" ? &name : nullptr;
    case 6:
        return key == "rating" ? &rating : key == "seller" ? &seller : nullptr;
    case 7:
        return key == "ratings" ? &ratings : nullptr;
    case 8:
        return key == "usesTerm" ? &usesTerm : nullptr;
    default:
        return nullptr;
    }
}

std::optional<KeywordCheck::TopApp> readApp(Cursor& cursor) {
    if (!cursor.take('{')) return std::nullopt;
    FieldValue id, name, ratings, usesTerm, rating, seller;
    if (!cursor.take('}')) {
        std::string_view key;
        std::string scratch;
        do {
            if (!cursor.readString(key, scratch) || !cursor.take(':')) return std::nullopt;
            FieldValue* field = fieldNamed(key, id, name, ratings, usesTerm, rating, seller);
            if (!(field ? cursor.readField(*field, 2) : cursor.skipValue(2))) return std::nullopt;
        } while (cursor.take(','));
        if (!cursor.take('}')) return std::nullopt;
    }
    return appFromFields(id, name, ratings, usesTerm, rating, seller);
}

} // namespace

std::optional<std::vector<KeywordCheck::TopApp>> KeywordCheck::TopApp::listFromText(std::string_view text) {
    Cursor cursor(text);
    if (!cursor.take('[')) return std::nullopt;
    std::vector<TopApp> apps;
    apps.reserve(10); // a check keeps at most ten
    if (!cursor.take(']')) {
        do {
            auto app = readApp(cursor);
            if (!app) return std::nullopt;
            apps.push_back(std::move(*app));
        } while (cursor.take(','));
        if (!cursor.take(']')) return std::nullopt;
    }
    if (!cursor.atEnd()) return std::nullopt;
    return apps;
}

} // namespace lumo
