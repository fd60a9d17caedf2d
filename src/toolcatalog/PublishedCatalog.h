#pragma once

#include "mcp/PublishedTool.h"

#include <span>

namespace lumo {

// The catalog's "tools/list" entries, rendered by write-tool-catalog when the program was built.
std::span<const PublishedTool> publishedCatalog();

} // namespace lumo
