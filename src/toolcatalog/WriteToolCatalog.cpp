// Writes the tool catalog's "tools/list" entries into a C++ source for the program, so that the server
// answers the list by copying text made at build time instead of building and writing thousands of
// JSON nodes at every start.
#include "mcp/MCPServer.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// A string literal of any bytes: printable ASCII as it is, everything else as a three-digit octal
// escape, which no following character can extend.
std::string stringLiteral(std::string_view text) {
    std::string literal = "\"";
    for (const unsigned char byte : text) {
        if (byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\') {
            literal += static_cast<char>(byte);
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            literal += escape;
        }
    }
    return literal + "\"";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write-tool-catalog <output.cpp>\n";
        return 2;
    }
    // The end of the list's reply line (the entries joined by commas, the closing brackets and the
    // line feed) as one text, in which each entry is a view.
    std::string listEnd;
    std::ostringstream entries;
    for (const auto& entry : lumo::MCPServer::renderedCatalog()) {
        if (!listEnd.empty()) listEnd += ',';
        entries << "    {" << stringLiteral(entry.name) << ", std::string_view(listEnd + " << listEnd.size() << ", "
                << entry.json.size() << ")},\n";
        listEnd += entry.json;
    }
    listEnd += "]}}\n";
    std::ostringstream source;
    source << "// Written by write-tool-catalog from the tool catalog; rebuilt with it.\n"
              "#include \"PublishedCatalog.h\"\n\nnamespace lumo {\n\nnamespace {\n\n"
              "constexpr char listEnd[] = "
           << stringLiteral(listEnd) << ";\n\nconstexpr PublishedTool publishedEntries[] = {\n"
           << entries.str()
           << "};\n\n} // namespace\n\n"
              "std::span<const PublishedTool> publishedCatalog() { return publishedEntries; }\n\n"
              "std::string_view publishedListEnd() { return {listEnd, sizeof listEnd - 1}; }\n\n"
              "} // namespace lumo\n";
    std::ofstream output(argv[1], std::ios::binary | std::ios::trunc);
    output << source.str();
    output.close();
    if (!output) {
        std::cerr << "write-tool-catalog: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
