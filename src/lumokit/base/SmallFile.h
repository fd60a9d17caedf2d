#pragma once

#include <optional>
#include <string>

namespace lumo {

// The bytes of a small configuration or key file; none when the path is not a readable regular file
// of at most a mebibyte (such files are a few hundred bytes; anything far larger is not one).
std::optional<std::string> readSmallFile(const std::string& path);

} // namespace lumo
