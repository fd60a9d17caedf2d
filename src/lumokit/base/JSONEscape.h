#pragma once

namespace lumo {

// The two-character JSON escape of a byte that has one (\b \t \n \f \r \" \\), or null. Other
// control characters take the \u00XX form, which each writer spells as its format needs.
const char* jsonShortEscape(unsigned char c);

} // namespace lumo
