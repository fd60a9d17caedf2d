#pragma once

#include "mcp/PublishedTool.h"

#include <span>
#include <string_view>

namespace lumo {

// The catalog's "tools/list" entries, rendered by write-tool-catalog when the program was built.
std::span<const PublishedTool> publishedCatalog();
// The end of the whole list's reply line, from the first entry to the line feed; the entries lie in it.
std::string_view publishedListEnd();

} // namespace lumo
