/*
 * Walks a PNG's chunks in file order and collects what a thumbnail decoder needs, without
 * inflating anything. read() takes the header first and lets pngReadHeader() decide whether to go
 * on. It then gathers the palette, its alpha and the image data until the first other chunk after
 * that data. The palette has to come before its alpha, which is multiplied into the stored sums.
 * `image` is filled along the way, so it is complete only when the result is `ok`.
 */
#include "app/platform/PNGFile.h"

#include "base/PNGHeader.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <zlib.h>

namespace lumo {

namespace {

// The PNG limit of 2^31 - 1, which holds for chunk lengths and also for width and height.
constexpr std::uint32_t pngMaxChunkLength = 0x7fff'ffff;

std::uint32_t pngBigEndian(const std::uint8_t* at) {
    // Each shifted byte is widened first: as a plain int, a top byte of 0x80 or more shifted by 24
    // would reach the sign bit. The bytes 0, 0, 1, 2 give 258.
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

// Returns 0 for a pair of colour type and depth that PNG doesn't allow, such as RGB at 4 bits, and
// pngReadHeader() takes that as damage.
int pngChannels(int colorType, int bitDepth) {
    const auto depthIn = [bitDepth](std::initializer_list<int> depths) {
        return std::find(depths.begin(), depths.end(), bitDepth) != depths.end();
    };
    switch (colorType) {
    case PNGFile::gray:
        return depthIn({1, 2, 4, 8, 16}) ? 1 : 0;
    case PNGFile::rgb:
        return depthIn({8, 16}) ? 3 : 0;
    case PNGFile::palette:
        return depthIn({1, 2, 4, 8}) ? 1 : 0;
    case PNGFile::grayAlpha:
        return depthIn({8, 16}) ? 2 : 0;
    case PNGFile::rgba:
        return depthIn({8, 16}) ? 4 : 0;
    default:
        return 0;
    }
}

PNGFile::Read pngReadHeader(const PNGHeader& header, PNGFile& image) {
    image.width = header.width;
    image.height = header.height;
    image.bitDepth = header.bitDepth;
    image.colorType = header.colourType;
    image.channels = pngChannels(image.colorType, image.bitDepth);
    const int interlace = header.interlace;
    if (image.width == 0 || image.height == 0 || image.width > pngMaxChunkLength ||
        image.height > pngMaxChunkLength || image.channels == 0 || header.compression != 0 ||
        header.filter != 0 || interlace > 1)
        return PNGFile::Read::damaged;
    // Interlaced and packed-pixel images are rare among screenshots: Qt decodes them.
    const bool packed = image.bitDepth < 8;
    // This must come before the sizes are worked out: below 8 bits, bytesPerPixel() divides down
    // to 0.
    if (packed) return PNGFile::Read::forQt;
    // Each row carries one filter byte. A 4096 × 4096 image is exactly at the cap by pixels, but
    // as 8-bit RGBA it inflates to 16385 × 4096 = 67112960 bytes, over the 67108864 allowed, and
    // goes to Qt. The pixel product below can't wrap, as both sides are under 2^31, and it catches
    // the sizes for which this one could.
    const std::uint64_t inflatedBytes = (image.rowBytes() + 1) * image.height;
    const bool tooLarge = std::uint64_t{image.width} * image.height * 4 > PNGFile::maxDecodedBytes ||
                          inflatedBytes > PNGFile::maxDecodedBytes;
    return interlace != 0 || tooLarge ? PNGFile::Read::forQt : PNGFile::Read::ok;
}

void pngReadPalette(const std::uint8_t* data, std::uint32_t length, PNGFile& image) {
    // All 256 entries are set, so any index byte in the image data finds a colour even when the
    // palette is shorter.
    for (auto& entry : image.paletteSums)
        entry = {0, 0, 0, 255};
    for (std::uint32_t index = 0; index < length / 3; ++index) {
        const std::uint8_t* colour = data + index * 3;
        image.paletteSums[index] = {colour[0] * 255u, colour[1] * 255u, colour[2] * 255u, 255};
    }
}

// Divides out the 255 that pngReadPalette() multiplied in and puts the real alpha in its place: a
// red of 200 is held as 51000 and becomes 25600 at alpha 128. Entries past `length` stay opaque.
void pngReadPaletteAlpha(const std::uint8_t* data, std::uint32_t length, PNGFile& image) {
    for (std::uint32_t index = 0; index < length; ++index) {
        auto& entry = image.paletteSums[index];
        const std::uint32_t alpha = data[index];
        for (int channel = 0; channel < 3; ++channel)
            entry[channel] = entry[channel] / 255 * alpha;
        entry[3] = alpha;
    }
}

} // namespace

PNGFile::Read PNGFile::read(const std::uint8_t* data, std::size_t size, PNGFile& image) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!PNGHeader::hasSignature(bytes)) return Read::forQt;
    std::size_t at = 8;
    bool seenHeader = false, seenPalette = false, inImageData = false;
    while (true) {
        // The end marker may be missing after the image data; anything else cut short is damage.
        if (at == size && inImageData) return PNGFile::Read::ok;
        // 12 bytes are the least a chunk takes: length, type and checksum, 4 each.
        if (size - at < 12) return PNGFile::Read::damaged;
        const std::uint32_t length = pngBigEndian(data + at);
        const std::uint8_t* type = data + at + 4;
        const std::uint8_t* body = type + 4;
        // The length is compared with what is left, not added to `at`, so no sum can overflow. The
        // test above ensures that the subtraction doesn't go below zero.
        if (length > pngMaxChunkLength || size - at - 12 < length) return PNGFile::Read::damaged;
        const auto is = [type](const char* name) { return std::memcmp(type, name, 4) == 0; };
        const bool used = is("IHDR") || is("PLTE") || is("tRNS") || is("IDAT");
        // The checksum covers the type and the body but not the length field. Chunks that are
        // skipped aren't checked.
        if (used && crc32(0, type, length + 4) != pngBigEndian(body + length)) return PNGFile::Read::damaged;
        if (!seenHeader) {
            if (!is("IHDR") || length != 13) return PNGFile::Read::damaged;
            // The signature and a whole header chunk are there, so the header reads.
            if (const PNGFile::Read verdict = pngReadHeader(*PNGHeader::read(bytes), image);
                verdict != PNGFile::Read::ok)
                return verdict;
            seenHeader = true;
        } else if (is("IDAT")) {
            if (image.colorType == PNGFile::palette && !seenPalette) return PNGFile::Read::damaged;
            image.compressed.insert(image.compressed.end(), body, body + length);
            inImageData = true;
        } else if (inImageData || is("IEND")) {
            // The image data must be one unbroken run, so the first other chunk after it ends the
            // reading, and nothing later is looked at. An end marker without any data before it is
            // damage.
            return image.compressed.empty() ? PNGFile::Read::damaged : PNGFile::Read::ok;
        } else if (is("PLTE")) {
            // At most 256 entries of 3 bytes, which keeps pngReadPalette() inside its array. The
            // rule also holds for RGB images, whose palette is checked but not used.
            if (length == 0 || length % 3 != 0 || length > 768 || seenPalette) return PNGFile::Read::damaged;
            if (image.colorType == PNGFile::palette) pngReadPalette(body, length, image);
            seenPalette = true;
        } else if (is("tRNS")) {
            // A colour key on grey or RGB images is left to Qt; on a palette it is per entry alpha.
            if (image.colorType == PNGFile::gray || image.colorType == PNGFile::rgb)
                return PNGFile::Read::forQt;
            if (image.colorType == PNGFile::palette) {
                if (!seenPalette || length > 256) return PNGFile::Read::damaged;
                pngReadPaletteAlpha(body, length, image);
            }
        } else if ((type[0] & 0x20) == 0) {
            // Bit 0x20 is what makes a letter lower case, and a lower-case first letter marks a
            // chunk that may be skipped: gAMA passes, while a second IHDR ends up here.
            return PNGFile::Read::damaged; // a critical chunk nobody knows
        }
        at += std::size_t{length} + 12;
    }
}

} // namespace lumo
