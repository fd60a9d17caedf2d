#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace lumo::testing {

// Image files that hold a valid header and no real pixel data: enough for every header reader.
// PNG colour types: 2 RGB, 6 RGBA; `transparency` adds a tRNS chunk.
void writePNGHeader(const std::string& path, uint32_t width, uint32_t height, int colorType = 2,
                    bool transparency = false);
void writeJPEGHeader(const std::string& path, uint16_t width, uint16_t height);

// A PNG's pieces: a chunk with its length and checksum, and an IHDR chunk's data.
std::string pngChunk(const std::string& type, const std::string& data);
std::string pngHeaderData(uint32_t width, uint32_t height, int bitDepth, int colorType, int interlace = 0);
inline const std::string pngSignature{"\x89PNG\r\n\x1a\n", 8};

// Pixels for a whole PNG file: `rows` holds `height` unfiltered rows of `width` pixels, samples
// big-endian as stored.
struct PNGPixels {
    uint32_t width = 0;
    uint32_t height = 0;
    int colorType = 2;
    int bitDepth = 8;
    std::string rows;
    std::string palette;      // PLTE's data; none written when empty
    std::string paletteAlpha; // tRNS's data; none written when empty
    int bytesPerPixel() const;
};

// A real PNG of the pixels: row n filtered with filter n % 5 (none, sub, up, average, Paeth), so
// every filter is used; the filtered rows pass through `alter` before they are compressed, and
// the result is split into IDAT chunks of at most 1 KB.
std::string pngFile(const PNGPixels& pixels, const std::function<void(std::string&)>& alter = {});

} // namespace lumo::testing
