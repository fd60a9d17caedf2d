#pragma once

#include "base/Text.h"

#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// Tool answers: lines joined by single line feeds, the pieces of one line by a middle dot.
namespace answer {

inline constexpr std::string_view pieceSeparator = " \u00b7 ";

// Lines joined by line feeds, none after the last.
inline std::string lines(const std::vector<std::string>& lines) {
    return Text::joined(lines, "\n");
}
// The pieces of one line.
inline std::string pieces(const std::vector<std::string>& pieces) {
    return Text::joined(pieces, pieceSeparator);
}

} // namespace answer

} // namespace lumo
