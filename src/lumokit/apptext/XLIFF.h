#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
}

namespace lumo {

// One XLIFF 1.2 document of a localization export, read into its translation units. The parsed
// tree is kept, so that targets can be set in it and the document written back.
//
// Documents are read without any DTD and without external entities; a document that is not
// well-formed is refused with the line where it breaks.
class XLIFF {
public:
    struct Unit {
        std::string file; // "original" of the enclosing file element
        std::string id;
        std::string source;
        std::optional<std::string> target;
        std::optional<std::string> state; // of the target
        std::optional<std::string> note;  // the first note, when it has text
        bool translatable = true;         // false under translate="no"

        bool operator==(const Unit&) const = default;
    };

    std::vector<Unit> units; // in document order, units nested in groups included
    std::string sourceLanguage = "en";
    std::shared_ptr<pugi::xml_document> doc;
    // The Localizable string file with the most units (the first by name on a tie), if any.
    std::optional<std::string> primaryFile;

    // Throws LumoError::badData naming the file when it can't be read or isn't well-formed XML.
    static XLIFF read(const std::string& path);
    // The same from text in memory; `name` names it in errors.
    static XLIFF parse(std::string_view text, const std::string& name);
    // The unit's id in the primary file; elsewhere "<file without extension>: <id>".
    static std::string unitKey(const Unit& unit, const std::optional<std::string>& primaryFile);
    // Every "<language>.xcloc" package of an export folder, by name; an unlistable folder gives
    // none, an unreadable document ends the read. Packages whose name is no language code are
    // left out, as anything else in the folder is.
    static std::vector<std::pair<std::string, XLIFF>> readExport(const std::string& folder);

    // Saves the document atomically: line breaks and tabs inside attribute values, and carriage
    // returns in text, become character references, so that reading it again gives the same values.
    // Throws std::system_error.
    static void write(const std::string& path, const pugi::xml_document& document);
    // The XML text with TAB, CR and LF inside quoted attribute values written as "&#9;", "&#13;"
    // and "&#10;", and CR in text as "&#13;" (in a CDATA section by closing it around the
    // reference); LF and TAB in text, comments and space between attributes are left as they are.
    static std::string escapeAttributeWhitespace(std::string_view xml);
    // The first character of the text that no XML 1.0 document can hold, even as a reference (the
    // C0 controls but TAB, LF and CR, U+FFFE and U+FFFF); none when there is none.
    static std::optional<char32_t> forbiddenCharacter(std::string_view text);

    // The parse options every document is read with: white space kept, no DTD.
    static unsigned int parseOptions();
    // The element's name without its namespace prefix.
    static std::string_view localName(const pugi::xml_node& node);
    // Every element below the node, at any depth, with that local name, in document order. Walked
    // without recursion, so no depth of nesting exhausts the stack.
    static std::vector<pugi::xml_node> elementsNamed(const pugi::xml_node& node, std::string_view name);
};

} // namespace lumo
