#include "fakes/ImageFixtures.h"

#include <fstream>
#include <zlib.h>

namespace lumo::testing {

namespace {

void putBigEndian(std::string& out, uint32_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

std::string pngChunk(const std::string& type, const std::string& data) {
    std::string chunk;
    putBigEndian(chunk, static_cast<uint32_t>(data.size()), 4);
    const std::string body = type + data;
    chunk += body;
    putBigEndian(chunk,
                 static_cast<uint32_t>(
                     crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))),
                 4);
    return chunk;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

void writePNGHeader(const std::string& path, uint32_t width, uint32_t height, int colorType,
                    bool transparency) {
    std::string header;
    putBigEndian(header, width, 4);
    putBigEndian(header, height, 4);
    header += std::string{8, static_cast<char>(colorType), 0, 0, 0};
    std::string file("\x89PNG\r\n\x1a\n", 8);
    file += pngChunk("IHDR", header);
    if (transparency) file += pngChunk("tRNS", std::string(6, '\0'));
    file += pngChunk("IDAT", std::string(4, '\0'));
    file += pngChunk("IEND", "");
    writeBytes(path, file);
}

void writeJPEGHeader(const std::string& path, uint16_t width, uint16_t height) {
    std::string file("\xFF\xD8", 2);
    std::string frame{8};
    putBigEndian(frame, height, 2);
    putBigEndian(frame, width, 2);
    frame += std::string{3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0};
    file += "\xFF\xC0";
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
