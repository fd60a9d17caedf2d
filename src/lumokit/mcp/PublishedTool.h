#pragma once

#include <string_view>

namespace lumo {

// One "tools/list" entry as compact JSON text, with the tool's name to pick it by.
struct PublishedTool {
    std::string_view name;
    std::string_view json;
};

} // namespace lumo
