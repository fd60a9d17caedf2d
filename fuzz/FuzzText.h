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
