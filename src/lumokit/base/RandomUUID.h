#pragma once

#include <string>

namespace lumo {

// A new random (version 4) UUID in its canonical upper-case 36-character form.
std::string randomUUID();

} // namespace lumo
