#pragma once

#include <string_view>

namespace lumo {

// True when the term is one of the listing field labels of a keyword template ("name — english
// meaning" and the like) rather than a real search term.
bool templateLabelCheck(std::string_view term);

} // namespace lumo
