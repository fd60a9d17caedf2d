#pragma once

#include <string>

namespace lumo {

// A new random (version 4) UUID in its canonical upper-case form, for names of files and folders
// that must not meet another's. std::runtime_error when the system has no random source.
std::string randomUUID();

} // namespace lumo
