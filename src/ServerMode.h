#pragma once

namespace lumo {

// Runs the MCP server on standard input and output until input ends; gives the exit status.
int runServerMode();

} // namespace lumo
