/*
 * Reads JSON text in one forward pass by recursive descent, either building values or only
 * checking them with the same code. parseAny picks a reader by the first byte, and the container
 * readers call back into it for each element or member. Finished children wait on two stacks
 * shared by all nesting levels until their container closes and moves them into its block. Strings
 * with escapes are decoded into one shared buffer, so a returned text must be used or copied
 * before the parser reads on. Bad input ends the parse with an exception that carries a byte
 * position.
 */
#include "apptext/JSONNumberGrammar.h"
#include "apptext/OrderedJSON.h"
#include "base/JSONStringScan.h"
#include "base/LumoError.h"
#include "base/Text.h"

#include <string>

namespace lumo {

namespace {

bool isJSONNumberByte(unsigned char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// Gives -1 for anything but a hex digit, which parseHex4 turns into a failure.
int jsonHexDigit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes one to four bytes by the size of the scalar: U+00E9 becomes 0xC3 0xA9. The caller must
// have ruled out surrogates, which would otherwise be written as three bytes that are not valid
// UTF-8.
void appendScalarUTF8(std::string& out, uint32_t scalar) {
    if (scalar < 0x80) {
        out.push_back(static_cast<char>(scalar));
    } else if (scalar < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (scalar >> 6)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else if (scalar < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (scalar >> 12)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (scalar >> 18)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    }
}

// Counts one container as open for as long as it is being read.
class JSONNestingLevel {
public:
    explicit JSONNestingLevel(int& depth) : depth_(depth) {}
    // Only the way down is counted here; enterContainer does the counting up.
    ~JSONNestingLevel() { --depth_; }
    JSONNestingLevel(const JSONNestingLevel&) = delete;
    JSONNestingLevel& operator=(const JSONNestingLevel&) = delete;

private:
    int& depth_;
};

} // namespace

OrderedJSON OrderedJSON::parse(std::string_view bytes, Grammar grammar) {
    Parser parser(bytes, grammar);
    OrderedJSON value = parser.parseValue();
    parser.skipWhitespace();
    // Whitespace may follow the value, but "1 2" fails because the position stops at the 2.
    if (parser.position != static_cast<std::ptrdiff_t>(bytes.size()))
        throw LumoError::badData("Extra text after JSON");
    return value;
}

OrderedJSON::Parser::Parser(std::string_view bytes, Grammar grammar) : bytes(bytes), grammar_(grammar) {}

// Positions count from 0. This never returns, so callers need no return after it.
void OrderedJSON::Parser::fail(std::ptrdiff_t at) const {
    throw LumoError::badData("String Catalog isn't valid JSON (byte " + std::to_string(at) + ")");
}

void OrderedJSON::Parser::skipWhitespace() noexcept {
    if (atEnd() || !isJSONWhitespace(current())) return;
    position = skipJSONWhitespace(bytes.data() + position, bytes.data() + bytes.size()) - bytes.data();
}

OrderedJSON OrderedJSON::Parser::parseValue() {
    return parseAny<true>();
}

void OrderedJSON::Parser::skipValue() {
    parseAny<false>();
}

// With build false, the same checks run and the result is a null that callers ignore. Sharing the
// code keeps skipValue and parseValue from accepting different texts.
template <bool build> OrderedJSON OrderedJSON::Parser::parseAny() {
    skipWhitespace();
    if (atEnd()) fail(position);
    switch (current()) {
    case '[':
        return parseArray<build>();
    case '{':
        return parseObject<build>();
    case 't':
        return parseLiteral<build>("true", true);
    case 'f':
        return parseLiteral<build>("false", false);
    case 'n':
        return parseLiteral<build>("null", false);
    case '"':
        return parseString<build>();
    default:
        // Any other byte lands here too, and readNumber refuses it when it cannot belong to a
        // number. That is how the "]" in "[1,]" is reported, at byte 3.
        return parseNumber<build>();
    }
}

void OrderedJSON::Parser::enterContainer() {
    // Level 512 is still read and level 513 fails. The position is still on the opening bracket,
    // so the message points at the container that went too deep.
    if (++depth_ > maximumDepth)
        throw LumoError::badData("String Catalog nests more than " + std::to_string(maximumDepth) +
                                 " levels deep (byte " + std::to_string(position) + ")");
}

template <typename Each> void OrderedJSON::Parser::readElements(Each&& each) {
    // Created before enterContainer so that its destructor takes back the increment even when the
    // depth check throws.
    const JSONNestingLevel level(depth_);
    enterContainer();
    ++position;
    skipWhitespace();
    // An empty array is recognized only here, before the first element, so a "]" after a comma is
    // not taken as an end.
    if (!atEnd() && current() == ']') {
        ++position;
        return;
    }
    for (;;) {
        // The callback must read exactly one element and leave the position just after it; the
        // loop then expects a comma or the closing bracket.
        each();
        skipWhitespace();
        if (atEnd()) fail(position);
        const unsigned char c = current();
        ++position;
        if (c == ',') continue;
        if (c == ']') return;
        // The position has already moved past the wrong byte, so one is taken off.
        fail(position - 1);
    }
}

template <bool build> OrderedJSON OrderedJSON::Parser::parseArray() {
    if constexpr (!build) {
        readElements([&] { parseAny<false>(); });
        return OrderedJSON();
    } else {
        // Marks where this array's elements begin on the shared stack. In "[1,[2,3]]" the inner
        // array starts at 1, takes 2 and 3 away again, and is then pushed as the outer array's
        // second element. An index is kept rather than a pointer because nested pushes can
        // reallocate the stack.
        const std::size_t base = elementStack_.size();
        readElements([&] { elementStack_.push_back(parseAny<true>()); });
        OrderedJSON made = movingInto(
            Kind::array, std::span<OrderedJSON>(elementStack_.data() + base, elementStack_.size() - base));
        // The moved elements are nulls by now; removing them returns the stack to the state the
        // enclosing array left it in.
        elementStack_.erase(elementStack_.begin() + static_cast<std::ptrdiff_t>(base), elementStack_.end());
        return made;
    }
}

template <typename Each> void OrderedJSON::Parser::readMembers(Each&& each) {
    const JSONNestingLevel level(depth_);
    enterContainer();
    ++position;
    skipWhitespace();
    if (!atEnd() && current() == '}') {
        ++position;
        return;
    }
    for (;;) {
        const std::string_view key = readKey();
        skipWhitespace();
        if (atEnd() || current() != ':') fail(position);
        ++position;
        // The key may lie in the shared buffer, so it must not be used once the callback has
        // started to read the value.
        each(key);
        skipWhitespace();
        if (atEnd()) fail(position);
        const unsigned char c = current();
        ++position;
        if (c == ',') continue;
        if (c == '}') return;
        fail(position - 1);
    }
}

template <bool build> OrderedJSON OrderedJSON::Parser::parseObject() {
    if constexpr (!build) {
        readMembers([&](std::string_view) { parseAny<false>(); });
        return OrderedJSON();
    } else {
        // Works as in parseArray, on a stack of its own. Repeated keys are all kept, in the order
        // they were read.
        const std::size_t base = memberStack_.size();
        readMembers([&](std::string_view text) {
            OrderedJSON key = OrderedJSON::string(text); // before the value is read over the text
            memberStack_.push_back(Member(std::move(key), parseAny<true>()));
        });
        OrderedJSON made = movingInto(
            Kind::object, std::span<Member>(memberStack_.data() + base, memberStack_.size() - base));
        memberStack_.erase(memberStack_.begin() + static_cast<std::ptrdiff_t>(base), memberStack_.end());
        return made;
    }
}

// Any value is read whole as a key, and refused just after it unless it is a string.
std::string_view OrderedJSON::Parser::readKey() {
    skipWhitespace();
    if (!atEnd() && current() == '"') return readString();
    // A broken value, or the end of the input, already fails inside this call at its own position;
    // the line below is for a sound value of the wrong kind.
    parseAny<false>();
    fail(position);
}

void OrderedJSON::Parser::readObject(const std::function<void(std::string_view key)>& member) {
    // Whitespace is not skipped here, so the caller must already stand on the brace.
    if (atEnd() || current() != '{') fail(position);
    readMembers(member);
}

void OrderedJSON::Parser::readArray(const std::function<void()>& element) {
    if (atEnd() || current() != '[') fail(position);
    readElements(element);
}

// The whole word must be there: a damaged literal ("tru", "nulx") fails at its first wrong byte.
template <bool build> OrderedJSON OrderedJSON::Parser::parseLiteral(std::string_view word, bool truth) {
    // The flag can only tell true from false, so null is recognized by its first letter.
    const bool isNull = word[0] == 'n';
    for (const char expected : word) {
        if (atEnd() || current() != static_cast<unsigned char>(expected)) fail(position);
        ++position;
    }
    if constexpr (!build) return OrderedJSON();
    return isNull ? OrderedJSON() : OrderedJSON::boolean(truth);
}

template <bool build> OrderedJSON OrderedJSON::Parser::parseNumber() {
    const std::string_view text = readNumber();
    if constexpr (!build) return OrderedJSON();
    return OrderedJSON::number(text);
}

std::string_view OrderedJSON::Parser::readNumber() {
    const std::ptrdiff_t start = position;
    while (!atEnd() && isJSONNumberByte(current()))
        ++position;
    if (position == start) fail(position);
    // The lenient grammar takes the whole run as it stands, so even "1.2.3" passes and is kept as
    // written.
    if (grammar_ == Grammar::standard) checkStandardNumber(start, position);
    return bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(position - start));
}

void OrderedJSON::Parser::checkStandardNumber(std::ptrdiff_t start, std::ptrdiff_t end) const {
    const auto number = bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    // The fault is an offset within the number, so its start is added to get a position in the
    // input.
    if (const auto fault = standardNumberFault(number)) fail(start + static_cast<std::ptrdiff_t>(*fault));
}

template <bool build> OrderedJSON OrderedJSON::Parser::parseString() {
    const std::string_view text = readString();
    if constexpr (!build) return OrderedJSON();
    return OrderedJSON::string(text);
}

// Has two ways to a result: a string without escapes is returned as a view of the input, and one
// with an escape is decoded into collected_. The next escaped string overwrites that buffer.
std::string_view OrderedJSON::Parser::readString() {
    if (atEnd() || current() != '"') fail(position);
    ++position;
    const std::ptrdiff_t start = position;
    const bool standard = grammar_ == Grammar::standard;
    // Most strings have no escape: they are taken straight from the input, checked as whole UTF-8
    // on the way to their closing quote.
    bool wholeUTF8 = true;
    const char* const end = bytes.data() + bytes.size();
    const char* at = bytes.data() + position;
    for (;;) {
        at = skipPlainJSONText(at, end);
        if (at == end || *at == '"' || *at == '\\') break;
        if (static_cast<unsigned char>(*at) < 0x20) {
            if (standard) fail(at - bytes.data());
            ++at;
            continue;
        }
        const char* next = utf8SequenceEnd(at, end);
        // A malformed sequence is remembered and stepped over by one byte. The failure comes at
        // the closing quote, so a missing quote, or a control character under the standard
        // grammar, is reported first.
        wholeUTF8 = wholeUTF8 && next != nullptr;
        at = next != nullptr ? next : at + 1;
    }
    position = at - bytes.data();
    if (atEnd()) fail(position);
    if (current() == '"') {
        const std::string_view text =
            bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(position - start));
        ++position;
        if (!wholeUTF8) fail(position);
        return text;
    }
    // The scan stopped at a backslash. What came before it is copied unchanged, and the rest is
    // added byte by byte with its escapes undone.
    collected_.assign(
        bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(position - start)));
    while (!atEnd()) {
        const unsigned char c = current();
        if (c == '"') {
            ++position;
            // The whole text is checked again, because the first scan covered only the part before
            // the first escape.
            if (!Text::isValidUTF8(collected_)) fail(position);
            return collected_;
        }
        if (c == '\\') {
            readEscape(collected_);
            continue;
        }
        // Repeats the control character rule for the bytes that the first scan never reached.
        if (standard && c < 0x20) fail(position);
        collected_.push_back(static_cast<char>(c));
        ++position;
    }
    fail(position);
}

// The escape at the position (on its backslash). An unknown escape fails rather than standing for
// the escaped byte, so that a damaged catalog is never rewritten as if it were whole.
void OrderedJSON::Parser::readEscape(std::string& collected) {
    ++position;
    if (atEnd()) fail(position);
    const unsigned char letter = current();
    ++position;
    switch (letter) {
    case 'b':
        collected.push_back('\b');
        return;
    case 'f':
        collected.push_back('\f');
        return;
    case 'n':
        collected.push_back('\n');
        return;
    case 'r':
        collected.push_back('\r');
        return;
    case 't':
        collected.push_back('\t');
        return;
    case '"':
    case '\\':
    case '/':
        collected.push_back(static_cast<char>(letter));
        return;
    case 'u':
        break;
    default:
        // The position is already past the letter, so the failure points back at it.
        fail(position - 1);
    }
    uint32_t scalar = parseHex4();
    if (scalar >= 0xD800 && scalar <= 0xDBFF && position + 1 < static_cast<std::ptrdiff_t>(bytes.size()) &&
        bytes[position] == '\\' && bytes[position + 1] == 'u') {
        position += 2;
        const uint32_t low = parseHex4();
        if (low < 0xDC00 || low > 0xDFFF) fail(position);
        // Each half gives ten bits: D83D and DE00 make 0x10000 + (0x3D << 10) + 0x200, which is
        // 0x1F600.
        scalar = 0x10000 + ((scalar - 0xD800) << 10) + (low - 0xDC00);
    }
    if (scalar >= 0xD800 && scalar <= 0xDFFF) fail(position);
    appendScalarUTF8(collected, scalar);
}

uint32_t OrderedJSON::Parser::parseHex4() {
    // Checked first so that the loop can index four bytes without testing for the end.
    if (static_cast<std::ptrdiff_t>(bytes.size()) - position < 4) fail(position);
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = jsonHexDigit(static_cast<unsigned char>(bytes[position + i]));
        // The position has not moved yet, so a bad digit is reported at the first of the four.
        if (digit < 0) fail(position);
        // Each digit adds four bits at the low end: "00e9" gives 0xE9, or 233.
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    position += 4;
    return value;
}

} // namespace lumo
