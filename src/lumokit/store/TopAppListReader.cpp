// The stored top-apps column read straight into records. A keyword status screen reads the newest
// checks of a thousand keywords at once, and building a JSON document for each of them costs more
// than everything else together. The reader accepts exactly the JSON that a document parser would
// (strict grammar, valid UTF-8, escapes and surrogate pairs, any key order, unknown keys skipped, the
// later of two equal keys winning) and the same value types that TopApp::fromJSON accepts.

#include <charconv>
#include <cstdint>

#include "base/JSONEscape.h"
#include "base/JSONStringScan.h"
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
            p_ = skipPlainJSONText(p_, end_);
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

    bool skipUTF8Sequence() {
        const char* next = utf8SequenceEnd(p_, end_);
        if (!next) return false;
        p_ = next;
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
