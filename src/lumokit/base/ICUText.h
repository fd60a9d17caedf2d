#pragma once

// For the base files that work in ICU strings; keep it out of headers others include.
#include <string>
#include <unicode/unistr.h>

namespace lumo {

inline std::string toUTF8(const icu::UnicodeString& text) {
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

} // namespace lumo
