#pragma once

#include <string>
#include <string_view>

namespace lumo {

// SHA-256 of the given bytes: the 32 raw digest bytes.
std::string sha256(std::string_view bytes);

// SHA-256 of the given bytes as 64 lowercase hex digits.
std::string sha256Hex(std::string_view bytes);

} // namespace lumo
