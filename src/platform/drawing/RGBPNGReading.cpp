#include "RGBPNGReading.h"

#include "base/PNGHeader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace lumo {

namespace {

uint32_t chunkNumber(const unsigned char* at) {
    return (static_cast<uint32_t>(at[0]) << 24) | (static_cast<uint32_t>(at[1]) << 16) |
           (static_cast<uint32_t>(at[2]) << 8) | static_cast<uint32_t>(at[3]);
}

// The Paeth predictor without branches: on a noisy capture a branch on it is mispredicted about
// every other byte, which made unfiltering a third of decoding.
inline int paethPredicted(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    const int notA = pb <= pc ? b : c;
    return pa <= std::min(pb, pc) ? a : notA;
}

// Unfilters one row's high bytes (every byte at 8 bits; the first of each sample at 16, since a byte
// is predicted only from bytes at the same place in neighbouring pixels) and writes the pixels.
// `row` and `above` start at the first sample (past the filter byte); `above` is zeros for row 0.
template <int sampleBytes, int filter>
void unfilterRow(unsigned char* row, const unsigned char* above, uint32_t* out, int width) {
    constexpr int pixelBytes = 3 * sampleBytes;
    for (int x = 0; x < width; ++x) {
        unsigned char* pixel = row + static_cast<ptrdiff_t>(x) * pixelBytes;
        const unsigned char* up = above + static_cast<ptrdiff_t>(x) * pixelBytes;
        for (int at = 0; filter != 0 && at < pixelBytes; at += sampleBytes) {
            const int a = x > 0 ? pixel[at - pixelBytes] : 0, b = up[at], c = x > 0 ? up[at - pixelBytes] : 0;
            int predicted = 0;
            if constexpr (filter == 1) predicted = a;
            else if constexpr (filter == 2) predicted = b;
            else if constexpr (filter == 3) predicted = (a + b) >> 1;
            else predicted = paethPredicted(a, b, c);
            pixel[at] = static_cast<unsigned char>(pixel[at] + predicted);
        }
        out[x] = 0xFF000000u | (static_cast<uint32_t>(pixel[0]) << 16) |
                 (static_cast<uint32_t>(pixel[sampleBytes]) << 8) | pixel[2 * sampleBytes];
    }
}

template <int sampleBytes>
bool unfilteredRow(int filter, unsigned char* row, const unsigned char* above, uint32_t* out, int width) {
    switch (filter) {
    case 0: unfilterRow<sampleBytes, 0>(row, above, out, width); return true;
    case 1: unfilterRow<sampleBytes, 1>(row, above, out, width); return true;
    case 2: unfilterRow<sampleBytes, 2>(row, above, out, width); return true;
    case 3: unfilterRow<sampleBytes, 3>(row, above, out, width); return true;
    case 4: unfilterRow<sampleBytes, 4>(row, above, out, width); return true;
    default: return false;
    }
}

// The image data as it is inflated, a row at a time.
struct RowInflation {
    z_stream stream{};
    std::vector<unsigned char> row, above;
    size_t filled = 0;
    int y = 0;
    bool ended = false;
};

struct RGBTarget {
    unsigned char* pixels;
    int stride, width, height, sampleBytes;
};

bool finishRow(RowInflation& inflation, const RGBTarget& target) {
    auto* out = reinterpret_cast<uint32_t*>(target.pixels + static_cast<ptrdiff_t>(inflation.y) * target.stride);
    const int filter = inflation.row[0];
    const bool done = target.sampleBytes == 1
                          ? unfilteredRow<1>(filter, inflation.row.data() + 1, inflation.above.data() + 1, out, target.width)
                          : unfilteredRow<2>(filter, inflation.row.data() + 1, inflation.above.data() + 1, out, target.width);
    inflation.row.swap(inflation.above);
    inflation.filled = 0;
    ++inflation.y;
    return done;
}

// Feeds one IDAT chunk's bytes through, finishing every row they complete.
bool inflateChunk(RowInflation& inflation, const RGBTarget& target, const unsigned char* data, uint32_t length) {
    inflation.stream.next_in = const_cast<unsigned char*>(data);
    inflation.stream.avail_in = length;
    while (inflation.stream.avail_in > 0 && !inflation.ended) {
        if (inflation.y >= target.height) return false; // data past the last row
        inflation.stream.next_out = inflation.row.data() + inflation.filled;
        inflation.stream.avail_out = static_cast<uInt>(inflation.row.size() - inflation.filled);
        const int status = inflate(&inflation.stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) return false;
        inflation.ended = status == Z_STREAM_END;
        inflation.filled = inflation.row.size() - inflation.stream.avail_out;
        if (inflation.filled == inflation.row.size() && !finishRow(inflation, target)) return false;
    }
    return true;
}

// Walks the chunks after the header; true once IEND ends a stream that filled every row.
bool readChunks(const std::string& bytes, RowInflation& inflation, const RGBTarget& target) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t at = 8;
    while (bytes.size() - at >= 12) {
        const uint32_t length = chunkNumber(data + at);
        if (length > bytes.size() - at - 12) return false;
        const unsigned char* type = data + at + 4;
        const unsigned char* body = type + 4;
        if (static_cast<uint32_t>(crc32(0, type, length + 4)) != chunkNumber(body + length)) return false;
        if (std::memcmp(type, "IEND", 4) == 0) return inflation.ended && inflation.y == target.height;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            if (!inflateChunk(inflation, target, body, length)) return false;
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            return false;
        } else if ((type[0] & 0x20) == 0 && std::memcmp(type, "IHDR", 4) != 0 && std::memcmp(type, "PLTE", 4) != 0) {
            return false; // a critical chunk we don't know
        }
        at += 12 + static_cast<size_t>(length);
    }
    return false;
}

} // namespace

bool readRGBPNG(const std::string& bytes, unsigned char* pixels, int stride, int width, int height) {
    const auto header = PNGHeader::read(bytes);
    if (!header || header->colourType != 2 || (header->bitDepth != 8 && header->bitDepth != 16) ||
        header->compression != 0 || header->filter != 0 || header->interlace != 0)
        return false;
    const RGBTarget target{pixels, stride, width, height, header->bitDepth / 8};
    RowInflation inflation;
    const size_t rowBytes = 1 + 3 * static_cast<size_t>(target.sampleBytes) * static_cast<size_t>(width);
    inflation.row.assign(rowBytes, 0);
    inflation.above.assign(rowBytes, 0);
    if (inflateInit(&inflation.stream) != Z_OK) return false;
    const bool read = readChunks(bytes, inflation, target);
    inflateEnd(&inflation.stream);
    return read;
}

} // namespace lumo
