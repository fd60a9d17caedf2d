#include "RGBPNGWriting.h"

#include <algorithm>
#include <cstdint>
#include <future>
#include <optional>
#include <vector>
#include <zlib.h>

namespace lumo {

namespace {

// The rows are always cut into the same bands for a given height, so the file's bytes never depend on
// how many threads deflated them. Bands shorter than this gain nothing from a thread of their own.
constexpr int shortestBand = 256;
constexpr int mostBands = 8;
// The compressed stream is cut into IDAT chunks of at most this many bytes.
constexpr size_t largestDataChunk = 1 << 20;

void appendNumber(std::string& bytes, uint32_t number) {
    for (const int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<char>((number >> shift) & 0xFF));
}

void appendChunk(std::string& png, const char* type, const char* data, size_t length) {
    appendNumber(png, static_cast<uint32_t>(length));
    const size_t typeAt = png.size();
    png.append(type, 4);
    png.append(data, length);
    const auto* checked = reinterpret_cast<const unsigned char*>(png.data() + typeAt);
    appendNumber(png, static_cast<uint32_t>(crc32(0, checked, static_cast<uInt>(length + 4))));
}

struct PixelRows {
    const unsigned char* pixels;
    int stride, width, height;

    const uint32_t* row(int y) const {
        return reinterpret_cast<const uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * stride);
    }
};

// Row y as the filter byte 2 ("up") and each sample less the one above it.
void filterRowUp(const PixelRows& rows, int y, std::vector<unsigned char>& out) {
    const uint32_t* in = rows.row(y);
    const uint32_t* above = y > 0 ? rows.row(y - 1) : nullptr;
    out[0] = 2;
    for (int x = 0; x < rows.width; ++x) {
        const uint32_t pixel = in[x], up = above != nullptr ? above[x] : 0;
        unsigned char* sample = out.data() + 1 + 3 * static_cast<size_t>(x);
        sample[0] = static_cast<unsigned char>((pixel >> 16) - (up >> 16));
        sample[1] = static_cast<unsigned char>((pixel >> 8) - (up >> 8));
        sample[2] = static_cast<unsigned char>(pixel - up);
    }
}

// One band's rows as raw deflate data and the Adler-32 of what went in; none when zlib fails.
struct DeflatedBand {
    std::string data;
    uLong adler = 1;
    size_t length = 0;
};

std::optional<DeflatedBand> deflatedBand(const PixelRows& rows, int first, int end, bool last) {
    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
    DeflatedBand band;
    std::vector<unsigned char> filtered(1 + 3 * static_cast<size_t>(rows.width));
    std::vector<unsigned char> out(64 * 1024);
    bool failed = false;
    for (int y = first; y < end && !failed; ++y) {
        filterRowUp(rows, y, filtered);
        band.adler = adler32(band.adler, filtered.data(), static_cast<uInt>(filtered.size()));
        band.length += filtered.size();
        stream.next_in = filtered.data();
        stream.avail_in = static_cast<uInt>(filtered.size());
        const int flush = y + 1 < end ? Z_NO_FLUSH : (last ? Z_FINISH : Z_SYNC_FLUSH);
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            const int status = deflate(&stream, flush);
            failed = status == Z_STREAM_ERROR;
            band.data.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
        } while (!failed && stream.avail_out == 0);
    }
    deflateEnd(&stream);
    if (failed) return std::nullopt;
    return band;
}

} // namespace

std::string writtenRGBPNG(const unsigned char* pixels, int stride, int width, int height, int threads) {
    const PixelRows rows{pixels, stride, width, height};
    const int bands = std::clamp(height / shortestBand, 1, mostBands);
    std::vector<std::future<std::optional<DeflatedBand>>> deflating;
    for (int band = 0; band < bands; ++band) {
        const int first = static_cast<int>(static_cast<int64_t>(height) * band / bands);
        const int end = static_cast<int>(static_cast<int64_t>(height) * (band + 1) / bands);
        const bool last = band + 1 == bands;
        // The first band, and those past the threads allowed, are deflated on this thread.
        const bool aside = band > 0 && band < threads;
        deflating.push_back(std::async(aside ? std::launch::async | std::launch::deferred : std::launch::deferred,
                                       [&rows, first, end, last] { return deflatedBand(rows, first, end, last); }));
    }
    std::string stream("\x78\x01", 2); // deflate, 32 KB window, fastest level
    uLong adler = 1;
    bool deflated = true;
    for (auto& band : deflating) {
        const auto done = band.get();
        if (!done) {
            deflated = false;
            continue;
        }
        stream += done->data;
        adler = adler32_combine(adler, done->adler, static_cast<z_off_t>(done->length));
    }
    if (!deflated) return {};
    appendNumber(stream, static_cast<uint32_t>(adler));

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    appendNumber(header, static_cast<uint32_t>(width));
    appendNumber(header, static_cast<uint32_t>(height));
    header.append({8, 2, 0, 0, 0}); // 8-bit RGB, deflate, adaptive filtering, not interlaced
    png.reserve(stream.size() + stream.size() / largestDataChunk * 12 + 64);
    appendChunk(png, "IHDR", header.data(), header.size());
    for (size_t at = 0; at < stream.size(); at += largestDataChunk)
        appendChunk(png, "IDAT", stream.data() + at, std::min(largestDataChunk, stream.size() - at));
    appendChunk(png, "IEND", "", 0);
    return png;
}

} // namespace lumo
