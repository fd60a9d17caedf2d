#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// Tool answers: lines joined by single line feeds, the pieces of one line by a middle dot.
namespace answer {

inline constexpr std::string_view pieceSeparator = " \u00b7 ";

// The parts in order with the separator between them; the empty text for no parts.
std::string joined(const std::vector<std::string>& parts, std::string_view separator);
// Lines joined by line feeds, none after the last.
inline std::string lines(const std::vector<std::string>& lines) {
    return joined(lines, "\n");
}
// The pieces of one line.
inline std::string pieces(const std::vector<std::string>& pieces) {
    return joined(pieces, pieceSeparator);
}

} // namespace answer

} // namespace lumo
