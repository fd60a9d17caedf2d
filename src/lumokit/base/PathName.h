#pragma once

#include <string>
#include <string_view>

namespace lumo {

// The last part of a slash-separated path, trailing slashes ignored: "a/b/c.png" → "c.png",
// "a/b/" → "b".
std::string lastPathComponent(std::string_view path);

} // namespace lumo
