#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumo {

// A PNG's header, palette and image data, read from its chunks without decoding a pixel; every
// chunk used is checked against its checksum. Reads only what a thumbnail decoder shrinks (8- and
// 16-bit samples, not interlaced, no colour key on grey or RGB, within the decoded-size cap) and
// leaves the rest to Qt.
struct PNGFile {
    enum ColorType : int { gray = 0, rgb = 2, palette = 3, grayAlpha = 4, rgba = 6 };
    enum class Read { ok, forQt, damaged };
    // Past this many decoded bytes Qt's allocation limit refuses an image too; the inflated rows,
    // held whole while shrinking, keep to the same cap.
    static constexpr std::uint64_t maxDecodedBytes = std::uint64_t{64} << 20;

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int channels = 0;
    // Palette entries as alpha-weighted sums (red × alpha, …, alpha); entries past the palette are
    // opaque black, as Qt shows them.
    std::array<std::array<std::uint32_t, 4>, 256> paletteSums{};
    std::vector<std::uint8_t> compressed; // every IDAT's data, in order

    std::size_t bytesPerPixel() const { return static_cast<std::size_t>(channels) * (bitDepth / 8); }
    std::size_t rowBytes() const { return std::size_t{width} * bytesPerPixel(); }
    bool hasAlpha() const { return colorType == palette || colorType == grayAlpha || colorType == rgba; }

    // Reads the chunks of a whole file, signature included, up to the end of its image data.
    static Read read(const std::uint8_t* data, std::size_t size, PNGFile& into);
};

} // namespace lumo
