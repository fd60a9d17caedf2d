#pragma once

#include <cstddef>
#include <string_view>

namespace lumo {

// Writes one line, and its line break, to standard error: the terminal of the window, the log an
// agent's client keeps of the server. Never waits: a line that standard error can't take at once
// (a pipe nobody reads is full) is dropped, so a diagnostic never holds up the work or the ending.
// One write per line, of at most `longestErrorLine` bytes, so lines of two threads never interleave.
void writeErrorLine(std::string_view line);

// What a pipe takes in one write without splitting it; longer lines are cut to it.
inline constexpr std::size_t longestErrorLine = 4096;

} // namespace lumo
