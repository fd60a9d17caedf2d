#pragma once

#include <string_view>

namespace lumo {

// Writes one line, and its line break, to standard error: the terminal of the window, the log an
// agent's client keeps of the server. One stdio call per line, so lines of two threads never
// interleave; stdio rather than the standard streams, whose set-up the server's start would pay.
void writeErrorLine(std::string_view line);

} // namespace lumo
