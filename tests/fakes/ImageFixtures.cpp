/*
 * Writes small PNG and JPEG files byte by byte for tests of image readers. pngFile makes a
 * complete PNG: it filters the rows, lets the caller alter them, compresses them and wraps the
 * result in chunks. The two header writers put down just enough structure for a reader that stops
 * at the dimensions. All of them build the file in a string, with putBigEndian for the multi-byte
 * numbers.
 */
#include "fakes/ImageFixtures.h"

#include <cstdlib>
#include <fstream>
#include <zlib.h>

namespace lumo::testing {

namespace {

void putBigEndian(std::string& out, uint32_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void writeBytes(const std::string& path, const std::string& bytes) {
    // Binary mode keeps line-end bytes, such as those in the PNG signature, from being translated.
    std::ofstream(path, std::ios::binary) << bytes;
}

int pngPredictor(int filter, int left, int up, int upLeft) {
    switch (filter) {
    case 1:
        return left;
    case 2:
        return up;
    case 3:
        return (left + up) / 2;
    case 4: {
        // Paeth picks the neighbour nearest to this estimate, with ties going to left, then up.
        // For left 10, up 20 and upLeft 15 the estimate is 15, so upLeft wins.
        const int estimate = left + up - upLeft;
        const int toLeft = std::abs(estimate - left), toUp = std::abs(estimate - up),
                  toUpLeft = std::abs(estimate - upLeft);
        return toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up : upLeft;
    }
    default:
        return 0;
    }
}

std::string pngFiltered(const PNGPixels& pixels) {
    const std::size_t pixel = static_cast<std::size_t>(pixels.bytesPerPixel());
    const std::size_t rowBytes = pixels.width * pixel;
    std::string filtered;
    for (std::size_t row = 0; row < pixels.height; ++row) {
        // The first row gets filter 0, so an image needs at least five rows to use all five.
        const int filter = static_cast<int>(row % 5);
        filtered.push_back(static_cast<char>(filter));
        const auto at = [&](std::size_t y, std::size_t x) {
            return static_cast<unsigned char>(pixels.rows[y * rowBytes + x]);
        };
        for (std::size_t x = 0; x < rowBytes; ++x) {
            // Neighbours outside the image count as 0. Left means the same byte one pixel back:
            // with 3 bytes per pixel, byte 4 is paired with byte 1. All are read from the
            // unfiltered rows, as PNG requires.
            const int left = x >= pixel ? at(row, x - pixel) : 0, up = row > 0 ? at(row - 1, x) : 0,
                      upLeft = row > 0 && x >= pixel ? at(row - 1, x - pixel) : 0;
            // The difference wraps to a byte: 5 minus a prediction of 10 is stored as 251.
            filtered.push_back(static_cast<char>(at(row, x) - pngPredictor(filter, left, up, upLeft)));
        }
    }
    return filtered;
}

} // namespace

std::string pngChunk(const std::string& type, const std::string& data) {
    std::string chunk;
    putBigEndian(chunk, static_cast<uint32_t>(data.size()), 4);
    // The checksum covers the type and the data, but not the length.
    const std::string body = type + data;
    chunk += body;
    putBigEndian(chunk,
                 static_cast<uint32_t>(
                     crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))),
                 4);
    return chunk;
}

std::string pngHeaderData(uint32_t width, uint32_t height, int bitDepth, int colorType, int interlace) {
    std::string header;
    putBigEndian(header, width, 4);
    putBigEndian(header, height, 4);
    header += std::string{static_cast<char>(bitDepth), static_cast<char>(colorType), 0, 0,
                          static_cast<char>(interlace)};
    return header;
}

int PNGPixels::bytesPerPixel() const {
    // 16-bit RGBA gives 4 * 16 / 8 = 8 bytes. The depth must be 8 or 16, as a smaller one can
    // round down to 0.
    const int channels = colorType == 0 || colorType == 3 ? 1 : colorType == 4 ? 2 : colorType == 2 ? 3 : 4;
    return channels * bitDepth / 8;
}

std::string pngFile(const PNGPixels& pixels, const std::function<void(std::string&)>& alter) {
    std::string filtered = pngFiltered(pixels);
    if (alter) alter(filtered);
    // Measured after alter has run, since it may change the length.
    uLongf size = compressBound(static_cast<uLong>(filtered.size()));
    std::string compressed(size, '\0');
    compress(reinterpret_cast<Bytef*>(compressed.data()), &size,
             reinterpret_cast<const Bytef*>(filtered.data()), static_cast<uLong>(filtered.size()));
    compressed.resize(size);
    std::string file = pngSignature + pngChunk("IHDR", pngHeaderData(pixels.width, pixels.height,
                                                                     pixels.bitDepth, pixels.colorType));
    // PNG wants the palette before its alpha, and both before the first IDAT.
    if (!pixels.palette.empty()) file += pngChunk("PLTE", pixels.palette);
    if (!pixels.paletteAlpha.empty()) file += pngChunk("tRNS", pixels.paletteAlpha);
    // 2,500 compressed bytes become chunks of 1024, 1024 and 452.
    for (std::size_t at = 0; at < compressed.size(); at += 1024)
        file += pngChunk("IDAT", compressed.substr(at, 1024));
    return file + pngChunk("IEND", "");
}

void writePNGHeader(const std::string& path, uint32_t width, uint32_t height, int colorType,
                    bool transparency) {
    std::string file = pngSignature + pngChunk("IHDR", pngHeaderData(width, height, 8, colorType));
    if (transparency) file += pngChunk("tRNS", std::string(6, '\0'));
    // Four zero bytes are no zlib stream, so this file suits readers that never decode pixels.
    file += pngChunk("IDAT", std::string(4, '\0'));
    file += pngChunk("IEND", "");
    writeBytes(path, file);
}

void writeJPEGHeader(const std::string& path, uint16_t width, uint16_t height) {
    std::string file("\xFF\xD8", 2);
    // Braces make this one byte of value 8, the sample precision, not eight characters.
    std::string frame{8};
    // JPEG stores the height first, the reverse of PNG.
    putBigEndian(frame, height, 2);
    putBigEndian(frame, width, 2);
    frame += std::string{3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0};
    file += "\xFF\xC0";
    // A segment's length includes its own two bytes: the 15-byte frame is written as 17.
    putBigEndian(file, static_cast<uint32_t>(frame.size() + 2), 2);
    file += frame;
    const std::string scan{3, 1, 0, 2, 0, 3, 0, 0, 63, 0};
    file += "\xFF\xDA";
    putBigEndian(file, static_cast<uint32_t>(scan.size() + 2), 2);
    file += scan;
    file += "\xFF\xD9";
    writeBytes(path, file);
}

} // namespace lumo::testing
