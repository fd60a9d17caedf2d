#pragma once

#include <string>

namespace lumo {

// The folder that holds the running program's executable; "." when it cannot be told.
std::string executableFolder();

// The entry point `symbol` of one of the program's own shared modules. The module is the file next
// to the executable, else the one the dynamic loader finds by that name (the build tree's run path,
// an installed library folder); it stays open for the life of the process. Null when it cannot be
// opened or lacks the entry point, with the reason in `error`.
void* programModuleEntry(const std::string& fileName, const char* symbol, std::string& error);

} // namespace lumo
