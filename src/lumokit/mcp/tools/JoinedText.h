#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// The parts with the separator between each two of them.
inline std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        if (index > 0) text += separator;
        text += parts[index];
    }
    return text;
}

} // namespace lumo
