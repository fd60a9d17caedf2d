/*
 * Joins text parts with the separator only between them, so no parts give an empty string.
 */
#include "mcp/tools/AnswerText.h"

namespace lumo::answer {

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        if (index > 0) text += separator;
        text += parts[index];
    }
    return text;
}

} // namespace lumo::answer
