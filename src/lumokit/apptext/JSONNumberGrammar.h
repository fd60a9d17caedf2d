#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace lumo {

// Where the text first breaks standard JSON's number grammar,
// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?: the offset of the first byte that doesn't fit (the
// text's size when it ends where a digit is due); none when the whole text is one number.
std::optional<std::size_t> standardNumberFault(std::string_view text);

} // namespace lumo
