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
    constexpr std::string_view cdataStart = "<![CDATA[", cdataEnd = "]]>";
    std::string out;
    out.reserve(xml.size());
    bool inComment = false;
    bool inCDATA = false;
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
        } else if (inCDATA) {
            // A reference means nothing inside CDATA, so the section is closed around it.
            if (c == '\r') {
                out += "]]>&#13;<![CDATA[";
                continue;
            }
            out.push_back(c);
            if (xml.substr(at, cdataEnd.size()) == cdataEnd) {
                out += cdataEnd.substr(1);
                at += cdataEnd.size() - 1;
                inCDATA = false;
            }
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
                else if (xml.substr(at, cdataStart.size()) == cdataStart)
                    inCDATA = true;
                else
                    inTag = true;
            } else if (c == '\r') {
                // Every reader turns a raw CR in text into LF, so only a reference keeps it.
                out += "&#13;";
                continue;
            }
            out.push_back(c);
            if (inCDATA) {
                out += cdataStart.substr(1);
                at += cdataStart.size() - 1;
            }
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

std::optional<char32_t> XLIFF::forbiddenCharacter(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') return byte;
        // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
        if (byte == 0xEF && at + 2 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0xBF) {
            const auto last = static_cast<unsigned char>(text[at + 2]);
            if (last == 0xBE) return 0xFFFE;
            if (last == 0xBF) return 0xFFFF;
        }
    }
    return std::nullopt;
}

} // namespace lumo
