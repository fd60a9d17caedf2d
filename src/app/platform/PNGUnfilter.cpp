#include "app/platform/PNGUnfilter.h"

#include <cstring>

namespace lumo {

namespace {

// A pixel's bytes as 16-bit lanes, one per byte, so that each filter works on a whole pixel at a
// time instead of byte by byte. Lanes never mix, so loads and stores always take 8 bytes (pixels
// are at most 8; rows are padded for the last one): the lanes past the pixel are never used, and
// what they store the next pixel overwrites.
using PNGLanes = std::int16_t __attribute__((vector_size(16)));
using PNGPixelBytes = std::uint8_t __attribute__((vector_size(8)));
using PNGChunk = std::uint8_t __attribute__((vector_size(16)));

PNGLanes pngLoad(const std::uint8_t* at) {
    PNGPixelBytes bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return __builtin_convertvector(bytes, PNGLanes);
}

// Stores the lanes modulo 256, as the filters' sums are defined, and returns what was stored.
PNGLanes pngStore(std::uint8_t* at, PNGLanes lanes) {
    lanes &= 0xff;
    const PNGPixelBytes bytes = __builtin_convertvector(lanes, PNGPixelBytes);
    std::memcpy(at, &bytes, sizeof bytes);
    return lanes;
}

PNGLanes pngSelect(PNGLanes mask, PNGLanes ifSet, PNGLanes otherwise) {
    return (mask & ifSet) | (~mask & otherwise);
}

PNGLanes pngAbs(PNGLanes lanes) {
    return pngSelect(lanes < 0, -lanes, lanes);
}

// The Paeth predictor: whichever of left, up and up-left is nearest to left + up - up-left. Run
// for every pixel, so always inlined.
[[gnu::always_inline]] inline PNGLanes pngPaeth(PNGLanes left, PNGLanes up, PNGLanes upLeft) {
    const PNGLanes toLeft = pngAbs(up - upLeft), toUp = pngAbs(left - upLeft),
                   toUpLeft = pngAbs(left + up - upLeft - upLeft);
    return pngSelect((toLeft <= toUp) & (toLeft <= toUpLeft), left, pngSelect(toUp <= toUpLeft, up, upLeft));
}

void pngUnfilterUp(const std::uint8_t* raw, const std::uint8_t* above, std::uint8_t* out,
                   std::size_t length) {
    for (std::size_t at = 0; at < length; at += sizeof(PNGChunk)) {
        PNGChunk mine, prior;
        std::memcpy(&mine, raw + at, sizeof mine);
        std::memcpy(&prior, above + at, sizeof prior);
        mine += prior;
        std::memcpy(out + at, &mine, sizeof mine);
    }
}

// Undoes a row's filter from `raw` into `out`, given the row above undone; whole pixels at a time
// for the filters that read the pixel to the left.
template <std::size_t Pixel>
bool pngUnfilter(int filter, const std::uint8_t* raw, const std::uint8_t* above, std::uint8_t* out,
                 std::size_t length) {
    if (filter == 0) {
        std::memcpy(out, raw, length);
        return true;
    }
    if (filter == 2) {
        pngUnfilterUp(raw, above, out, length);
        return true;
    }
    if (filter > 4) return false;
    PNGLanes left{}, upLeft{};
    for (std::size_t at = 0; at < length; at += Pixel) {
        const PNGLanes mine = pngLoad(raw + at), up = pngLoad(above + at);
        const PNGLanes predicted = filter == 1   ? left
                                   : filter == 3 ? (left + up) >> 1
                                                 : pngPaeth(left, up, upLeft);
        left = pngStore(out + at, mine + predicted);
        upLeft = up;
    }
    return true;
}

} // namespace

bool pngUnfilterRow(int filter, const std::uint8_t* raw, const std::uint8_t* above, std::uint8_t* out,
                    std::size_t rowBytes, std::size_t bytesPerPixel) {
    switch (bytesPerPixel) {
    case 1:
        return pngUnfilter<1>(filter, raw, above, out, rowBytes);
    case 2:
        return pngUnfilter<2>(filter, raw, above, out, rowBytes);
    case 3:
        return pngUnfilter<3>(filter, raw, above, out, rowBytes);
    case 4:
        return pngUnfilter<4>(filter, raw, above, out, rowBytes);
    case 6:
        return pngUnfilter<6>(filter, raw, above, out, rowBytes);
    default:
        return pngUnfilter<8>(filter, raw, above, out, rowBytes);
    }
}

} // namespace lumo
