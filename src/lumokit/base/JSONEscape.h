#pragma once

#include <string>

namespace lumo {

// The two-character JSON escape of a byte that has one (\b \t \n \f \r \" \\), or null. Other
// control characters take the \u00XX form, which each writer spells as its format needs.
const char* jsonShortEscape(unsigned char c);

// Decodes the escape whose backslash was just read (`at` points past it) into UTF-8 on `out` and
// moves `at` past it. A \u escape of a high surrogate must be followed by an escaped low one; a
// lone surrogate or any other malformed escape gives false.
bool appendUnescapedJSON(const char*& at, const char* end, std::string& out);

} // namespace lumo
