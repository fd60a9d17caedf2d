#pragma once

#include <string>
#include <string_view>

namespace lumo {

// A keyword field as the App Store counts it: split at ",", each term trimmed of the tab and every
// Unicode space separator (line breaks stay), empty terms dropped, the rest joined by "," in order.
// A blank field gives an empty text.
std::string normalizedKeywordField(std::string_view field);

} // namespace lumo
