#pragma once

#include <cstdint>
#include <string>

namespace lumo::testing {

// Image files that hold a valid header and no real pixel data: enough for every header reader.
// PNG colour types: 2 RGB, 6 RGBA; `transparency` adds a tRNS chunk.
void writePNGHeader(const std::string& path, uint32_t width, uint32_t height, int colorType = 2,
                    bool transparency = false);
void writeJPEGHeader(const std::string& path, uint16_t width, uint16_t height);

} // namespace lumo::testing
