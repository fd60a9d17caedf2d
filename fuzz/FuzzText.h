#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

namespace lumo::fuzz {

// The input as the text a parser is handed.
inline std::string_view text(const uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The text with every "\u" escape of a UTF-16 surrogate written as "\uFFFD": the server gives a
// request's id back as it came, lone surrogate and all, which a strict JSON reader refuses, though
// the reply is JSON all the same.
inline std::string withSurrogatesReplaced(std::string text) {
    const auto isHex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    for (std::size_t at = text.find("\\u"); at != std::string::npos && at + 6 <= text.size();
         at = text.find("\\u", at + 2)) {
        const char first = text[at + 2];
        const char second = text[at + 3];
        if ((first == 'd' || first == 'D') &&
            std::string_view("89abcdefABCDEF").find(second) != std::string_view::npos &&
            isHex(text[at + 4]) && isHex(text[at + 5]))
            text.replace(at + 2, 4, "FFFD");
    }
    return text;
}

// Stops when a parser breaks a promise about its output, so the input is kept as a finding.
inline void require(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "Broken promise: %s\n", promise);
    std::abort();
}

// A folder of this process's own for the files a target writes, removed by nobody: it lives in
// the temporary folder and holds one file at a time.
inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        std::string pattern = "/tmp/lumo-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern;
    }();
    return folder;
}

} // namespace lumo::fuzz
