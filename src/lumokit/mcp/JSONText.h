#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace lumo {

// The JSON text of a tool's answer: pretty-printed, keys in ascending order at every level,
// forward slashes unescaped. Text that is not valid UTF-8 has each bad sequence replaced by U+FFFD,
// so an answer is never lost to one broken byte. Records leave absent optional values out
// themselves (their toJSON), so no key is ever written as null on their behalf.
std::string jsonText(const nlohmann::json& value);

} // namespace lumo
