#pragma once

#include <string>
#include <vector>

namespace lumo {

// Dictionary hyphenation with libhyphen and the system's hyphenation patterns (hyphen-* packages).
// Dictionaries are loaded when a word first needs one, and kept; callers hold the drawing module's lock.
struct Hyphenation {
    Hyphenation() = delete;

    // Whether patterns exist for the locale ("de_DE", "pt_BR"; the language alone also finds them).
    static bool available(const std::string& locale);
    // The character positions (counted in code points from the word's start) after which the word
    // may be hyphenated; empty when there are no patterns or the word can't be written in the
    // patterns' encoding.
    static std::vector<size_t> points(const std::string& locale, const std::string& word);
};

} // namespace lumo
