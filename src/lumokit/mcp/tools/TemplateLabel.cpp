#include "mcp/tools/TemplateLabel.h"

#include "base/Text.h"

#include <array>
#include <string>

namespace lumo {

bool templateLabelCheck(std::string_view term) {
    static const std::array<std::string, 4> labels = {
        "name \u2014 english meaning", "subtitle \u2014 english meaning",
        "description \u2014 english meaning", "promotional text \u2014 english meaning"};
    const auto folded = Text::lowercased(Text::trimmed(term));
    for (const auto& label : labels)
        if (folded == label) return true;
    return false;
}

} // namespace lumo
