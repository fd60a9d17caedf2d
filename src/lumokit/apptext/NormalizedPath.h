#pragma once

#include <string>
#include <string_view>

namespace lumo {

// The one form of a path that keys locks, caches and draft snapshots: a leading "~" expanded, made
// absolute, "." and ".." removed, symbolic links resolved (as far as the path exists). Never fails.
std::string normalizedPath(std::string_view path);

} // namespace lumo
