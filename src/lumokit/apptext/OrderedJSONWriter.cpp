/*
 * Turns a JSON value tree into indented text and, the other way round, checks whether a given text
 * is exactly what that rendering would give. Rendering recurses through the tree and appends to
 * one Output, two spaces per level; RenderedLayout walks a text with one position that moves
 * forward over what has matched. Both sides use escapeByte, so writer and checker agree on how a
 * character is escaped. The separator between key and value is a parameter of both, and fileText
 * takes it from the previous text so that a rewritten file keeps its style.
 */
#include "apptext/JSONNumberGrammar.h"
#include "apptext/OrderedJSON.h"
#include "base/JSONEscape.h"
#include "base/JSONStringScan.h"

#include <algorithm>
#include <optional>
#include <string>

namespace lumo {

namespace {

// Appends from a shared run of 256 spaces, piece by piece: level 3 takes 6 spaces at once, level
// 200 needs 400 and gets 256, then 144.
void indentJSON(OrderedJSON::Output& output, int level) {
    static const std::string spaces(256, ' ');
    for (std::size_t left = static_cast<std::size_t>(level) * 2; left > 0;) {
        const std::size_t piece = std::min(left, spaces.size());
        output.append(std::string_view(spaces).substr(0, piece));
        left -= piece;
    }
}

// The escape render writes for a quote, a backslash or a control character.
void escapeByte(unsigned char c, OrderedJSON::Output& output) {
    if (const char* escape = jsonShortEscape(c)) {
        output.append(escape);
        return;
    }
    static constexpr char digits[] = "0123456789abcdef";
    const char unicode[] = {'\\', 'u', '0', '0', digits[c >> 4], digits[c & 0x0F]};
    output.append(std::string_view(unicode, sizeof unicode));
}

// Walks text and compares it, piece by piece, with what render writes for its value. Text that
// passes is standard JSON as the parser demands it, so a check of the layout is also the check of
// the text.
class RenderedLayout {
public:
    RenderedLayout(std::string_view text, std::string_view separator) : text_(text), separator_(separator) {}

    // The position starts at zero and isn't reset, so one object answers one call. What follows
    // the value is left to the caller, who gets the length of the matched part.
    std::optional<std::size_t> valueLength(int level) {
        if (!value(level)) return std::nullopt;
        return at_;
    }

private:
    bool value(int level) {
        if (at_ == text_.size()) return false;
        switch (text_[at_]) {
        case '{':
            return container(level, '}');
        case '[':
            return container(level, ']');
        case '"':
            return string();
        default:
            return scalar();
        }
    }

    // Numbers and literals are written as they were read; each ends the line or comes before a comma.
    bool scalar() {
        // Without a comma or line break the search gives npos, which min turns into the end of the
        // text. A space before the comma stays in the word and is judged with it.
        const std::size_t end = std::min(text_.find_first_of(",\n", at_), text_.size());
        const std::string_view word = text_.substr(at_, end - at_);
        if (word != "true" && word != "false" && word != "null" && standardNumberFault(word)) return false;
        at_ = end;
        return true;
    }

    // "{\n", each member or element on a line of its own at the next level, then the closing
    // bracket on a line at this level; an empty container has one empty line. Nesting is bounded as
    // the parser bounds it.
    bool container(int level, char close) {
        if (level >= OrderedJSON::maximumDepth) return false;
        const bool isObject = close == '}';
        ++at_;
        if (!take('\n')) return false;
        // An element's line starts with at least two spaces, so a second line break here can only
        // mean an empty container; at level 1 an empty array reads "[\n\n  ]".
        if (at_ < text_.size() && text_[at_] == '\n') return take('\n') && indent(level) && take(close);
        for (;;) {
            if (!indent(level + 1)) return false;
            if (isObject && !(string() && take(separator_))) return false;
            if (!value(level + 1)) return false;
            // A failed take leaves the position alone, so the closing bracket is tried from the
            // same place.
            if (take(",\n")) continue;
            return take('\n') && indent(level) && take(close);
        }
    }

    // Text is whole UTF-8; control characters are never written raw.
    bool string() {
        if (!take('"')) return false;
        const char* const end = text_.data() + text_.size();
        // The local pointer runs ahead of at_. It is stored back before take or escape, which work
        // on at_, and read again after an escape has moved it.
        for (const char* at = text_.data() + at_;;) {
            at = skipPlainJSONText(at, end);
            if (at == end) return false;
            if (static_cast<unsigned char>(*at) >= 0x80) {
                at = utf8SequenceEnd(at, end);
                if (at == nullptr) return false;
                continue;
            }
            at_ = static_cast<std::size_t>(at - text_.data());
            if (take('"')) return true;
            // A raw control character ends up here as well and is refused, since it is neither a
            // quote nor a backslash.
            if (*at != '\\' || !escape()) return false;
            at = text_.data() + at_;
        }
    }

    // Only quotes, backslashes and control characters are escaped, each one way: "\/" or "\u00e9"
    // read the same but are written otherwise.
    bool escape() {
        // The backslash is the highest character that gets escaped, so the loop can end there.
        // Each candidate is written by escapeByte and compared with the text at the position,
        // which moves only on a full match.
        for (unsigned c = 0; c <= '\\'; ++c) {
            if (c >= 0x20 && c != '"' && c != '\\') continue;
            OrderedJSON::Output written;
            escapeByte(static_cast<unsigned char>(c), written);
            if (take(written.text())) return true;
        }
        return false;
    }

    bool indent(int level) {
        const auto width = static_cast<std::size_t>(level) * 2;
        // The position never passes the end of the text, so this subtraction can't wrap.
        if (text_.size() - at_ < width) return false;
        for (std::size_t index = 0; index < width; ++index)
            if (text_[at_ + index] != ' ') return false;
        at_ += width;
        return true;
    }

    bool take(char c) {
        if (at_ == text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    bool take(std::string_view expected) {
        // Near the end substr gives a shorter piece, which then compares unequal.
        if (text_.substr(at_, expected.size()) != expected) return false;
        at_ += expected.size();
        return true;
    }

    // Both views point into the caller's storage, which has to outlive this object.
    std::string_view text_;
    std::string_view separator_;
    std::size_t at_ = 0;
};

} // namespace

void OrderedJSON::Output::flush() {
    // Without a drain the text simply stays, which the overloads returning a string rely on.
    if (!drain_ || text_.empty()) return;
    drain_(text_);
    text_.clear();
}

std::string OrderedJSON::quote(std::string_view text) {
    Output output;
    quote(text, output);
    return std::move(output.text());
}

void OrderedJSON::quote(std::string_view text, Output& output) {
    output.push('"');
    // Start of the run of plain bytes not yet copied. For a"b the quote at index 1 copies "a",
    // writes the escape and moves the start to 2; the append after the loop copies "b".
    std::size_t plainFrom = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Where char is signed, UTF-8 bytes would be negative and pass for control characters
        // without this cast.
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        output.append(text.substr(plainFrom, at - plainFrom));
        plainFrom = at + 1;
        escapeByte(c, output);
    }
    output.append(text.substr(plainFrom));
    output.push('"');
}

std::optional<std::size_t> OrderedJSON::renderedLength(std::string_view text, int level,
                                                       std::string_view separator) {
    return RenderedLayout(text, separator).valueLength(level);
}

bool OrderedJSON::isRendered(std::string_view text, int level, std::string_view separator) {
    // An absent length equals no size, so a mismatch gives false, and so does text left over after
    // the value, such as a final line break.
    return renderedLength(text, level, separator) == text.size();
}

std::string_view OrderedJSON::keySeparator(std::string_view previous) {
    return previous.find("\" : ") != std::string_view::npos ? " : " : ": ";
}

std::string OrderedJSON::render(int level, std::string_view separator) const {
    Output output;
    render(level, separator, output);
    return std::move(output.text());
}

void OrderedJSON::render(int level, std::string_view separator, Output& output) const {
    switch (kind()) {
    case Kind::boolean:
        output.append(boolValue() ? "true" : "false");
        return;
    case Kind::null:
        output.append("null");
        return;
    case Kind::number:
        output.append(text());
        return;
    case Kind::string:
        quote(text(), output);
        return;
    case Kind::array: {
        output.append("[\n");
        const auto items = elements();
        for (std::size_t index = 0; index < items.size(); ++index) {
            // Written before each element but the first, so no comma trails. An empty array skips
            // the loop and becomes "[\n\n]" at level 0.
            if (index > 0) output.append(",\n");
            indentJSON(output, level + 1);
            items[index].render(level + 1, separator, output);
        }
        output.push('\n');
        indentJSON(output, level);
        output.push(']');
        return;
    }
    case Kind::object: {
        output.append("{\n");
        const auto items = members();
        for (std::size_t index = 0; index < items.size(); ++index) {
            if (index > 0) output.append(",\n");
            indentJSON(output, level + 1);
            quote(items[index].key(), output);
            output.append(separator);
            items[index].value.render(level + 1, separator, output);
        }
        output.push('\n');
        indentJSON(output, level);
        output.push('}');
        return;
    }
    }
}

std::string OrderedJSON::fileText(const OrderedJSON& document, std::string_view previous) {
    Output output;
    fileText(document, previous, output);
    return std::move(output.text());
}

void OrderedJSON::fileText(const OrderedJSON& document, std::string_view previous, Output& output) {
    document.render(0, keySeparator(previous), output);
    // The final line break comes from the previous text, not from render; an empty previous text
    // gives none.
    if (!previous.empty() && previous.back() == '\n') output.push('\n');
    output.flush();
}

} // namespace lumo
