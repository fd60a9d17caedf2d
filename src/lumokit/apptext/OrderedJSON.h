#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// A JSON value that keeps what the owner of a string catalog sees in a diff: the order of members,
// repeated keys, and every number exactly as it was written. Catalog files are rewritten from it,
// so a rewritten file differs from the one it replaces only in the members that changed.
//
// A value is 16 bytes: short texts live inline; longer texts, and the elements or members of a
// container, live in one exact-size block each. A catalog of half a million translations then
// takes little more memory than its file. Copying copies the whole tree.
class OrderedJSON {
public:
    enum class Kind : uint8_t { boolean, number, string, array, object, null };
    class Member;
    class Parser;
    class Output;

    // Which texts the parser takes for JSON.
    enum class Grammar {
        // Numbers are any run of digits, signs, points and exponent letters, kept as written;
        // control characters in strings are taken as they are.
        lenient,
        // Numbers and strings as standard JSON has them, as any other JSON reader would demand.
        standard,
    };

    // Deeper nesting is refused, so hostile input cannot exhaust the stack.
    static constexpr int maximumDepth = 512;

    OrderedJSON() noexcept; // null
    static OrderedJSON boolean(bool value);
    // The number's text, taken as it is.
    static OrderedJSON number(std::string_view text);
    static OrderedJSON string(std::string_view text);
    static OrderedJSON array(std::vector<OrderedJSON> elements = {});
    // An empty object. (Member is complete only after this class, too late for a default argument.)
    static OrderedJSON object();
    static OrderedJSON object(std::vector<Member> members);
    static OrderedJSON object(std::initializer_list<Member> members);

    OrderedJSON(const OrderedJSON& other);
    OrderedJSON(OrderedJSON&& other) noexcept;
    OrderedJSON& operator=(const OrderedJSON& other);
    OrderedJSON& operator=(OrderedJSON&& other) noexcept;
    ~OrderedJSON();

    Kind kind() const noexcept { return static_cast<Kind>(tag() & kindBits); }
    bool isObject() const noexcept { return kind() == Kind::object; }
    bool isString() const noexcept { return kind() == Kind::string; }
    // True only for the boolean true.
    bool boolValue() const noexcept;
    // The text of a string or the written text of a number; empty for anything else.
    std::string_view text() const noexcept;
    // The elements of an array, the members of an object; empty for anything else.
    std::span<const OrderedJSON> elements() const noexcept;
    std::span<OrderedJSON> elements() noexcept;
    std::span<const Member> members() const noexcept;
    std::span<Member> members() noexcept;

    // The whole input as one value, with nothing but whitespace after it.
    static OrderedJSON parse(std::string_view bytes, Grammar grammar = Grammar::lenient);

    // The value of the first member whose key matches; none when there is none or this is no object.
    const OrderedJSON* lookup(std::string_view key) const;
    OrderedJSON* lookup(std::string_view key);
    // On an object: replaces the value of the first member whose key matches, in its place, or
    // inserts a new member before the first member whose key the new key precedes. Nothing else
    // changes, and anything but an object is left alone.
    void set(std::string_view key, OrderedJSON value);
    // Applies the action to the value found by following the keys from this one (first matching
    // members); nothing happens when the path leads nowhere.
    void modify(const std::vector<std::string_view>& path, const std::function<void(OrderedJSON&)>& action);

    // Keys are the same text under canonical equivalence: a precomposed letter matches its
    // decomposed spelling.
    static bool keysMatch(std::string_view a, std::string_view b);
    // Whether the new key sorts before the existing one, by Unicode scalar values without any
    // normalization (a proper prefix sorts first; upper-case ASCII before lower-case).
    static bool keyPrecedes(std::string_view existing, std::string_view newKey);

    // The value in the catalog layout: two spaces per level, one member or element per line, the
    // given key separator; no final line feed.
    std::string render(int level, std::string_view separator) const;
    void render(int level, std::string_view separator, Output& output) const;
    // The length of the value at the start of the text when it is standard JSON exactly as render
    // writes it, at the level and with the separator; none otherwise. Such text needs no other check
    // and can be copied instead of read and rendered again.
    static std::optional<std::size_t> renderedLength(std::string_view text, int level,
                                                     std::string_view separator);
    // Whether the whole text is one such value.
    static bool isRendered(std::string_view text, int level, std::string_view separator);
    // The JSON string literal: quotes, backslashes and control characters escaped, nothing else.
    static std::string quote(std::string_view text);
    static void quote(std::string_view text, Output& output);
    // The key separator of a catalog file that replaces `previous`: " : " when it has a quoted key
    // followed by " : " anywhere, else ": ".
    static std::string_view keySeparator(std::string_view previous);
    // The bytes of a catalog file that replaces `previous`: its key separator and a final line feed
    // only when it had one.
    static std::string fileText(const OrderedJSON& document, std::string_view previous);
    static void fileText(const OrderedJSON& document, std::string_view previous, Output& output);

    // Same rendering: kinds, member order, repeated members and number spellings all count.
    bool operator==(const OrderedJSON& other) const;

private:
    friend class Member;
    static constexpr uint8_t kindBits = 0x07;
    static constexpr uint8_t inlineFlag = 0x08;
    static constexpr std::size_t inlineCapacity = 15;

    OrderedJSON(Kind kind, std::string_view text);
    // An array or object holding the items, moved into one exact-size block.
    template <typename T> static OrderedJSON movingInto(Kind kind, std::span<T> items);
    uint8_t tag() const noexcept { return raw_[15]; }
    void setTag(uint8_t tag) noexcept { raw_[15] = tag; }
    void* block() const noexcept;
    uint32_t size() const noexcept;
    void setBlock(void* block, uint32_t size) noexcept;
    void release() noexcept;
    void copyFrom(const OrderedJSON& other);
    void insertMember(std::size_t at, std::string_view key, OrderedJSON value);

    // Bytes 0-7: the block (or inline text bytes 0-14); bytes 8-11: its size; byte 15: the tag
    // (kind, inline flag, inline length in the high four bits).
    alignas(void*) unsigned char raw_[16];
};

// One member of an object: a key and its value.
class OrderedJSON::Member {
public:
    Member(std::string_view key, OrderedJSON value)
        : key_(OrderedJSON::string(key)), value(std::move(value)) {}

    std::string_view key() const noexcept { return key_.text(); }

private:
    friend class OrderedJSON::Parser;
    // The key as the parser read it, a string.
    Member(OrderedJSON key, OrderedJSON value) : key_(std::move(key)), value(std::move(value)) {}

    OrderedJSON key_;

public:
    OrderedJSON value;
};

// Where rendered text goes: kept whole, or handed on in large pieces (to a file) as it grows.
class OrderedJSON::Output {
public:
    using Drain = std::function<void(std::string_view piece)>;

    Output() = default;
    explicit Output(Drain drain) : drain_(std::move(drain)) {}

    void append(std::string_view text) {
        text_.append(text);
        if (drain_ && text_.size() >= drainSize) flush();
    }
    void push(char c) { text_.push_back(c); }
    // Hands what is held to the drain (when there is one).
    void flush();
    // What is held: everything, when there is no drain.
    std::string& text() noexcept { return text_; }

private:
    static constexpr std::size_t drainSize = 1 << 20;
    std::string text_;
    Drain drain_;
};

// The parse state over one input: a position in its bytes that only moves forward.
class OrderedJSON::Parser {
public:
    explicit Parser(std::string_view bytes, Grammar grammar = Grammar::lenient);

    // The value at the position, after any whitespace; the position ends just after it.
    OrderedJSON parseValue();
    // Checks the value at the position exactly as parseValue reads it, building nothing.
    void skipValue();
    // Reads the object at the position (on its "{") member by member: `member` gets each key with
    // the position before the member's value, and must read that value (parseValue, skipValue or
    // readObject). The key's text is only valid until then. Fails as parseValue fails.
    void readObject(const std::function<void(std::string_view key)>& member);
    // Reads the array at the position (on its "[") element by element: `element` must read each
    // element, starting just before it. Fails as parseValue fails.
    void readArray(const std::function<void()>& element);
    // The text of the string at the position (on its quote), escapes undone, and of the number
    // there, as parseValue checks them. The text lies in the input or in the parser, until the
    // parser reads on.
    std::string_view readString();
    std::string_view readNumber();
    void skipWhitespace() noexcept;
    // The four hex digits at the position as one number.
    uint32_t parseHex4();
    // The byte at the position, or -1 at the end.
    int peek() const noexcept { return atEnd() ? -1 : current(); }

    std::string_view bytes;
    std::ptrdiff_t position = 0;

private:
    bool atEnd() const noexcept { return position >= static_cast<std::ptrdiff_t>(bytes.size()); }
    unsigned char current() const noexcept { return static_cast<unsigned char>(bytes[position]); }
    [[noreturn]] void fail(std::ptrdiff_t at) const;
    void enterContainer();
    // Each reads one kind of value; without `build` they only check it and give null.
    template <bool build> OrderedJSON parseAny();
    template <bool build> OrderedJSON parseArray();
    template <bool build> OrderedJSON parseObject();
    template <bool build> OrderedJSON parseLiteral(std::string_view word, bool truth);
    template <bool build> OrderedJSON parseNumber();
    template <bool build> OrderedJSON parseString();
    // Reads the members of the object at the position, calling `member` after each ":".
    template <typename Each> void readMembers(Each&& each);
    std::string_view readKey();
    template <typename Each> void readElements(Each&& each);
    void readEscape(std::string& collected);
    void checkStandardNumber(std::ptrdiff_t start, std::ptrdiff_t end) const;

    Grammar grammar_;
    int depth_ = 0;
    std::vector<OrderedJSON> elementStack_;
    std::vector<OrderedJSON::Member> memberStack_;
    std::string collected_;
};

} // namespace lumo
