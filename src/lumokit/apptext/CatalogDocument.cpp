/*
 * Checks a JSON catalog in one pass and can write it out again with some entries changed. Both
 * constructors run scan, which keeps top-level members as values but notes an entry of the strings
 * object by key and byte range; the callback they pass decides how the entry is consumed. Later,
 * write walks the members in file order and leaves the strings to writeStrings, which copies an
 * entry's bytes or parses and renders them.
 */
#include "apptext/CatalogDocument.h"

#include "base/LumoError.h"

namespace lumo {

CatalogDocument::CatalogDocument(std::string_view bytes)
    : bytes_(bytes), separator_(OrderedJSON::keySeparator(bytes)) {
    // An entry in the layout written passes the check of that layout, which is also a check of its
    // text; only the others are read by the parser. Each entry is then walked once.
    scan([&](OrderedJSON::Parser& parser, std::size_t) {
        const auto begin = static_cast<std::size_t>(parser.position);
        // The entry's end isn't known yet, so the rest of the text is passed; the length returned
        // says how far to move the parser.
        const auto length = OrderedJSON::renderedLength(bytes_.substr(begin), 2, separator_);
        rendered_.push_back(length.has_value());
        if (length)
            parser.position += static_cast<std::ptrdiff_t>(*length);
        else
            parser.skipValue();
    });
}

CatalogDocument::CatalogDocument(std::string_view bytes, const Read& read) : bytes_(bytes) {
    FlatJSON entry;
    scan([&](OrderedJSON::Parser& parser, std::size_t position) {
        entry.read(parser);
        // A hidden duplicate has still been read, so its text is checked, but it isn't handed
        // over.
        if (index_.isFirst(position)) read(position, entryKeys_[position], entry.root(), sourceLanguage());
    });
}

void CatalogDocument::scan(const ReadEntry& readEntry) {
    OrderedJSON::Parser parser(bytes_, OrderedJSON::Grammar::standard);
    parser.skipWhitespace();
    if (parser.peek() == '{') {
        isObject_ = true;
        bool stringsSeen = false;
        parser.readObject([&](std::string_view keyText) {
            const std::string key(keyText);
            parser.skipWhitespace();
            // Only the first member of this name counts. If it isn't an object, it is kept as a
            // plain value, as is a later one, and stringsAt_ stays -1.
            const bool isStrings = !stringsSeen && OrderedJSON::keysMatch(key, "strings");
            stringsSeen = stringsSeen || isStrings;
            if (!isStrings || parser.peek() != '{') {
                members_.emplace_back(key, parser.parseValue());
                return;
            }
            stringsAt_ = static_cast<std::ptrdiff_t>(members_.size());
            members_.emplace_back(key, OrderedJSON::object());
            parser.readObject([&](std::string_view entryKey) {
                parser.skipWhitespace();
                // Taken after the whitespace, so the range starts at the value's first byte. The
                // offsets have 32 bits, so the text must stay below 4 GiB.
                const auto begin = static_cast<uint32_t>(parser.position);
                const std::size_t position = entryKeys_.size();
                // The key is indexed and stored before the entry is read, because the reading
                // constructor's callback looks up both by position.
                index_.add(entryKey);
                entryKeys_.emplace_back(entryKey);
                readEntry(parser, position);
                entryRanges_.emplace_back(begin, static_cast<uint32_t>(parser.position));
            });
        });
    } else {
        parser.skipValue();
    }
    parser.skipWhitespace();
    if (parser.position != static_cast<std::ptrdiff_t>(bytes_.size()))
        throw LumoError::badData("Extra text after JSON");
}

std::string CatalogDocument::sourceLanguage() const {
    // The first match decides, even when its value isn't a string.
    for (const auto& member : members_)
        if (OrderedJSON::keysMatch(member.key(), "sourceLanguage"))
            return member.value.isString() ? std::string(member.value.text()) : "en";
    return "en";
}

std::string_view CatalogDocument::entryText(std::size_t position) const {
    const auto [begin, end] = entryRanges_[position];
    return bytes_.substr(begin, end - begin);
}

OrderedJSON CatalogDocument::entry(std::size_t position) const {
    OrderedJSON::Parser parser(entryText(position), OrderedJSON::Grammar::standard);
    return parser.parseValue();
}

void CatalogDocument::readEntry(std::size_t position, FlatJSON& into) const {
    into.read(entryText(position));
}

// Noted when the file was checked, for the layout these bytes make; checked now for another.
bool CatalogDocument::isRenderedEntry(std::size_t position, std::string_view separator) const {
    // After the reading constructor rendered_ is empty, so the text itself is checked.
    if (separator == separator_ && position < rendered_.size()) return rendered_[position];
    return OrderedJSON::isRendered(entryText(position), 2, separator);
}

// As OrderedJSON::render lays out the whole document: the top level at level 0, the entries of
// "strings" at level 2.
void CatalogDocument::write(std::string_view previous, const std::set<std::size_t>& changing,
                            const Visit& change, OrderedJSON::Output& output) const {
    // Taken from the file being replaced, which may differ from the one these bytes make.
    const std::string_view separator = OrderedJSON::keySeparator(previous);
    output.append("{\n");
    for (std::size_t index = 0; index < members_.size(); ++index) {
        if (index > 0) output.append(",\n");
        output.append("  ");
        OrderedJSON::quote(members_[index].key(), output);
        output.append(separator);
        if (static_cast<std::ptrdiff_t>(index) == stringsAt_)
            writeStrings(separator, changing, change, output);
        else
            members_[index].value.render(1, separator, output);
    }
    output.append("\n}");
    if (!previous.empty() && previous.back() == '\n') output.push('\n');
    output.flush();
}

void CatalogDocument::writeStrings(std::string_view separator, const std::set<std::size_t>& changing,
                                   const Visit& change, OrderedJSON::Output& output) const {
    if (entryCount() == 0) {
        output.append("{\n\n  }");
        return;
    }
    output.append("{\n");
    for (std::size_t position = 0; position < entryCount(); ++position) {
        if (position > 0) output.append(",\n");
        output.append("    ");
        OrderedJSON::quote(entryKey(position), output);
        output.append(separator);
        const bool changes = changing.contains(position);
        // An entry that neither changes nor has the layout is still parsed and rendered, so the
        // whole output ends up in one layout.
        if (!changes && isRenderedEntry(position, separator)) {
            output.append(entryText(position));
            continue;
        }
        OrderedJSON value = entry(position);
        if (changes) change(position, value);
        value.render(2, separator, output);
    }
    output.append("\n  }");
}

} // namespace lumo
