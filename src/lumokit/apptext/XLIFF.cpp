#include "apptext/XLIFF.h"

#include "apptext/FileBytes.h"
#include "apptext/LanguageCode.h"
#include "base/LumoError.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <pugixml.hpp>

namespace lumo {

namespace {

// Exports of the largest apps are tens of megabytes; far more is no export.
constexpr std::size_t xliffSizeLimit = std::size_t{512} << 20;

bool isElement(const pugi::xml_node& node, std::string_view name) {
    return node.type() == pugi::node_element && XLIFF::localName(node) == name;
}

pugi::xml_node firstChildElement(const pugi::xml_node& parent, std::string_view name) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (isElement(child, name)) return child;
    return {};
}

// The text of the element and all its descendants, markup dropped.
std::string textContent(const pugi::xml_node& element) {
    std::string text;
    for (pugi::xml_node node = element.first_child(); node;) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) text += node.value();
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != element && !node.next_sibling())
            node = node.parent();
        if (node == element) break;
        node = node.next_sibling();
    }
    return text;
}

bool marksUntranslatable(const pugi::xml_node& element) {
    return std::strcmp(element.attribute("translate").value(), "no") == 0;
}

XLIFF::Unit readUnit(const pugi::xml_node& element, const std::string& file, bool translatable) {
    XLIFF::Unit unit;
    unit.file = file;
    unit.id = element.attribute("id").value();
    if (const auto source = firstChildElement(element, "source")) unit.source = textContent(source);
    if (const auto target = firstChildElement(element, "target")) {
        unit.target = textContent(target);
        if (const auto state = target.attribute("state")) unit.state = state.value();
    }
    if (const auto note = firstChildElement(element, "note"))
        if (std::string text = textContent(note); !text.empty()) unit.note = std::move(text);
    unit.translatable = translatable;
    return unit;
}

// Hands every element below the root, in document order, to `visit`, with `flags` also whether it or
// an element between it and the root says translate="no". The tree is walked by the XML library's own
// loop, not by a recursion: a document nested hundreds of thousands of elements deep must not exhaust
// the stack.
template <bool flags, typename Visit> class ElementWalk final : public pugi::xml_tree_walker {
public:
    ElementWalk(bool rootSaysNo, Visit& visit) : rootSaysNo_(rootSaysNo), visit_(visit) {}

    bool for_each(pugi::xml_node& node) override {
        if (node.type() != pugi::node_element) return true;
        bool no = false;
        if constexpr (flags) {
            // In document order, the last element met one level up is this one's parent.
            const auto level = static_cast<std::size_t>(depth());
            no = (level == 0 ? rootSaysNo_ : saysNo_[level - 1]) || marksUntranslatable(node);
            if (saysNo_.size() <= level) saysNo_.resize(level + 1);
            saysNo_[level] = no;
        }
        visit_(node, no);
        return true;
    }

private:
    bool rootSaysNo_;
    Visit& visit_;
    std::vector<bool> saysNo_; // of the last element met at each level
};

template <bool flags, typename Visit>
void forEachElementBelow(pugi::xml_node root, bool rootSaysNo, Visit&& visit) {
    ElementWalk<flags, Visit> walk(rootSaysNo, visit);
    root.traverse(walk);
}

bool ancestorSaysNo(pugi::xml_node node) {
    for (; node; node = node.parent())
        if (node.type() == pugi::node_element && marksUntranslatable(node)) return true;
    return false;
}

std::optional<std::string> choosePrimaryFile(const std::vector<XLIFF::Unit>& units) {
    std::map<std::string, std::size_t> counts;
    for (const auto& unit : units)
        if (unit.file.ends_with("Localizable.xcstrings") || unit.file.ends_with("Localizable.strings"))
            ++counts[unit.file];
    std::optional<std::string> primary;
    std::size_t most = 0;
    for (const auto& [file, count] : counts) // ascending names, so the first wins a tie
        if (count > most) {
            primary = file;
            most = count;
        }
    return primary;
}

// The first character reference of the text that names no character: beyond U+10FFFF, a UTF-16
// surrogate, or NUL. The parser would write such a number as bytes that are no UTF-8 (or wrap it
// around 32 bits, or end the text at the NUL), so a key could read back as another.
std::optional<std::string_view> badCharacterReference(std::string_view text) {
    for (auto at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
        const bool hex = at + 2 < text.size() && text[at + 2] == 'x';
        const std::size_t digits = at + (hex ? 3 : 2);
        std::size_t end = digits;
        std::uint32_t value = 0;
        for (; end < text.size() && text[end] != ';'; ++end) {
            const char c = text[end];
            const int digit = c >= '0' && c <= '9'          ? c - '0'
                              : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                            : -1;
            if (digit < 0) break;
            // Held just past the last character, so no run of digits can wrap it.
            value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit),
                                            0x110000);
        }
        // No reference: the parser keeps it as text.
        if (end == digits || end >= text.size() || text[end] != ';') continue;
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return text.substr(at, end + 1 - at);
    }
    return std::nullopt;
}

// Refuses a document whose text or attribute values hold such a reference. Read again with the
// references left as written: a CDATA section, a comment or "&amp;#" holds none.
void refuseBadCharacterReferences(std::string_view text, const std::string& name,
                                  pugi::xml_encoding encoding) {
    if (encoding == pugi::encoding_utf8 && text.find("&#") == std::string_view::npos) return;
    pugi::xml_document literal;
    if (!literal.load_buffer(text.data(), text.size(), XLIFF::parseOptions() & ~pugi::parse_escapes,
                             pugi::encoding_auto))
        return;
    const auto refuse = [&name](std::string_view value) {
        const auto reference = badCharacterReference(value);
        if (!reference) return;
        const bool cut = reference->size() > 24;
        throw LumoError::badData(name + " holds the character reference " +
                                 std::string(reference->substr(0, cut ? 20 : reference->size())) +
                                 (cut ? "\u2026" : "") +
                                 ", which names no Unicode character. Export the project's strings again.");
    };
    for (pugi::xml_node node = literal.first_child(); node;) {
        if (node.type() == pugi::node_pcdata) refuse(node.value());
        for (const pugi::xml_attribute attribute : node.attributes())
            refuse(attribute.value());
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling())
            node = node.parent();
        if (node) node = node.next_sibling();
    }
}

std::size_t lineAt(std::string_view text, std::ptrdiff_t offset) {
    const auto end = text.begin() + std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text.size()));
    return static_cast<std::size_t>(std::count(text.begin(), end, '\n')) + 1;
}

} // namespace

unsigned int XLIFF::parseOptions() {
    // No parse_doctype: a DTD is skipped and never applied; pugixml resolves no entities beyond
    // the five predefined ones and character references.
    return pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration | pugi::parse_comments |
           pugi::parse_pi;
}

XLIFF XLIFF::parse(std::string_view text, const std::string& name) {
    XLIFF xliff;
    xliff.doc = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result result =
        xliff.doc->load_buffer(text.data(), text.size(), parseOptions(), pugi::encoding_auto);
    if (!result)
        throw LumoError::badData(name + " isn't well-formed XML (" + result.description() + " at line " +
                                 std::to_string(lineAt(text, result.offset)) +
                                 "). Export the project's strings again.");
    refuseBadCharacterReferences(text, name, result.encoding);
    for (const auto& file : elementsNamed(*xliff.doc, "file")) {
        const std::string original = file.attribute("original").value();
        if (const auto language = file.attribute("source-language"); language && *language.value())
            xliff.sourceLanguage = language.value();
        forEachElementBelow<true>(file, ancestorSaysNo(file), [&](const pugi::xml_node& element, bool saysNo) {
            if (localName(element) == "trans-unit")
                xliff.units.push_back(readUnit(element, original, !saysNo));
        });
    }
    xliff.primaryFile = choosePrimaryFile(xliff.units);
    return xliff;
}

XLIFF XLIFF::read(const std::string& path) {
    const auto text = readFileText(path, xliffSizeLimit);
    if (!text)
        throw LumoError::badData("Couldn't read the XLIFF document " + path +
                                 ". Export the project's strings again.");
    return parse(*text, path);
}

std::string XLIFF::unitKey(const Unit& unit, const std::optional<std::string>& primaryFile) {
    if (primaryFile && unit.file == *primaryFile) return unit.id;
    std::string_view file = unit.file;
    const auto slash = file.find_last_of('/');
    const auto dot = file.find_last_of('.');
    // The extension of the last path component only (a dot in a folder name stays).
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash + 1)) file = file.substr(0, dot);
    return std::string(file) + ": " + unit.id;
}

std::vector<std::pair<std::string, XLIFF>> XLIFF::readExport(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator listing(folder, error), end; !error && listing != end; listing.increment(error)) {
        const std::string name = listing->path().filename().string();
        if (name.ends_with(".xcloc") && isLanguageCode(name.substr(0, name.size() - 6))) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::pair<std::string, XLIFF>> documents;
    for (const auto& name : names) {
        const std::string language = name.substr(0, name.size() - 6);
        documents.emplace_back(language,
                               read(folder + "/" + name + "/Localized Contents/" + language + ".xliff"));
    }
    return documents;
}

std::vector<pugi::xml_node> XLIFF::elementsNamed(const pugi::xml_node& node, std::string_view name) {
    std::vector<pugi::xml_node> found;
    forEachElementBelow<false>(node, false, [&](const pugi::xml_node& element, bool) {
        if (localName(element) == name) found.push_back(element);
    });
    return found;
}

std::string_view XLIFF::localName(const pugi::xml_node& node) {
    const std::string_view name = node.name();
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

} // namespace lumo
