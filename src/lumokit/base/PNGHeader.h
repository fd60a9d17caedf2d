#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lumo {

// The start of a PNG file as its bytes give it: the signature, then the header chunk with the
// image's sides and format, taken as written (nothing else of the file is looked at, not even the
// chunk's checksum). Inline, so that the image modules take it without linking the core.
struct PNGHeader {
    // The signature and the whole header chunk.
    static constexpr std::size_t size = 33;

    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 0;
    uint8_t colourType = 0;
    uint8_t compression = 0;
    uint8_t filter = 0;
    uint8_t interlace = 0;

    static bool hasSignature(std::string_view bytes) {
        return bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
    }

    // None when the bytes don't begin with the signature and a header chunk.
    static std::optional<PNGHeader> read(std::string_view bytes) {
        if (bytes.size() < size || !hasSignature(bytes) || bytes.substr(12, 4) != "IHDR") return std::nullopt;
        const auto byteAt = [&](std::size_t at) { return static_cast<uint8_t>(bytes[at]); };
        const auto numberAt = [&](std::size_t at) {
            return (uint32_t{byteAt(at)} << 24) | (uint32_t{byteAt(at + 1)} << 16) |
                   (uint32_t{byteAt(at + 2)} << 8) | uint32_t{byteAt(at + 3)};
        };
        return PNGHeader{numberAt(16), numberAt(20), byteAt(24), byteAt(25),
                         byteAt(26),   byteAt(27),   byteAt(28)};
    }
};

} // namespace lumo
