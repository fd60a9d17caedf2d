#include "apptext/FileBytes.h"
#include "apptext/XLIFF.h"
#include "base/Text.h"

#include <pugixml.hpp>

namespace lumo {

namespace {

class StringWriter final : public pugi::xml_writer {
public:
    void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

} // namespace

void XLIFF::write(const std::string& path, const pugi::xml_document& document) {
    StringWriter writer;
    // Raw: no indentation is added, so the white space inside the root is all it keeps. The parser
    // keeps no white space between the declaration, comments and the root, so each of those ends
    // its own line.
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
        writer.text.push_back('\n');
    }
    writeFileAtomically(path, escapeAttributeWhitespace(Text::repairedUTF8(writer.text)));
}

std::string XLIFF::escapeAttributeWhitespace(std::string_view xml) {
    std::string out;
    out.reserve(xml.size());
    bool inComment = false;
    bool inTag = false;
    bool inQuote = false;
    char quote = '"';
    // Every character that matters here is ASCII, and no byte of a multi-byte UTF-8 sequence is, so
    // walking bytes is walking scalars.
    for (std::size_t at = 0; at < xml.size(); ++at) {
        const char c = xml[at];
        if (inComment) {
            out.push_back(c);
            if (c == '>' && at >= 2 && xml[at - 1] == '-' && xml[at - 2] == '-') inComment = false;
        } else if (!inQuote) {
            if (inTag) {
                if (c == '"' || c == '\'') {
                    inQuote = true;
                    quote = c;
                } else if (c == '>') {
                    inTag = false;
                }
            } else if (c == '<') {
                if (xml.substr(at + 1, 3) == "!--")
                    inComment = true;
                else
                    inTag = true;
            }
            out.push_back(c);
        } else if (c == quote) {
            inQuote = false;
            out.push_back(c);
        } else if (c == '\t') {
            out += "&#9;";
        } else if (c == '\r') {
            out += "&#13;";
        } else if (c == '\n') {
            out += "&#10;";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace lumo
