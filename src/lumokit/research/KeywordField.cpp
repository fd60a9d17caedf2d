#include "research/KeywordField.h"

#include "base/Text.h"

namespace lumo {

std::string normalizedKeywordField(std::string_view field) {
    return Text::joined(Text::listItems(field), ",");
}

} // namespace lumo
