/*
 * Shrinks a PNG by averaging each block of stored pixels into one thumbnail pixel.
 * decodePNGThumbnail() turns away what it can't or needn't handle, has PNGFile::read() collect the
 * chunks, and passes them to pngShrink(). That inflates the data, undoes the row filters from top
 * to bottom, and adds each row to the sums in PNGShrink, which are written out and cleared
 * whenever a thumbnail row is complete. Throughout, no value means that another decoder should
 * try, and a null image means damage.
 */
#include "app/platform/PNGThumbnail.h"

#include "app/platform/PNGFile.h"
#include "app/platform/PNGUnfilter.h"
#include "app/platform/WholeInflate.h"
#include "base/PNGHeader.h"

#include <QIODevice>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace lumo {

namespace {

// A file larger than its pixels could ever need (stored blocks cost a little over the raw size).
constexpr qint64 pngMaxFileBytes = qint64{80} << 20;

// The thumbnail's columns and rows as spans of stored ones, and the running alpha-weighted sums
// of the thumbnail row being built.
struct PNGShrink {
    QImage out;
    // How many stored columns fall into each thumbnail column; together they add up to the image's
    // width.
    std::vector<std::uint32_t> columnSpan;
    // Four sums per thumbnail column: red, green, blue, alpha. One block can cover up to 16777216
    // pixels under the size cap, each adding up to 255 × 255, which 32 bits couldn't hold.
    std::vector<std::uint64_t> sums;
    std::uint32_t weight = 1; // 255 when the sums are weighted by alpha
};

PNGShrink pngShrinkFor(const PNGFile& image, const QSize& shown) {
    PNGShrink shrink;
    const QSize stored(static_cast<int>(image.width), static_cast<int>(image.height));
    // Very long images can round to nothing on one side: 10000 × 10 fitted into 100 × 100 gives
    // 100 × 0, which is raised to 100 × 1.
    const QSize target = stored.scaled(shown, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    shrink.out = QImage(target, QImage::Format_ARGB32_Premultiplied);
    shrink.columnSpan.assign(static_cast<std::size_t>(target.width()), 0);
    // Ten columns into four map to 0 0 0 1 1 2 2 2 3 3, so the spans are 3, 2, 3 and 2. As the
    // target is never wider than the image, no span is 0, which pngFlushRow() needs because it
    // divides by them.
    for (std::uint32_t column = 0; column < image.width; ++column)
        ++shrink.columnSpan[std::uint64_t{column} * target.width() / image.width];
    shrink.sums.assign(static_cast<std::size_t>(target.width()) * 4, 0);
    shrink.weight = image.hasAlpha() ? 255 : 1;
    return shrink;
}

// Reads one pixel's high bytes as red, green, blue and alpha sums: alpha-weighted when the image
// has alpha, plain otherwise.
template <int Channels, int SampleBytes> struct PNGPixel {
    static constexpr std::size_t bytes = std::size_t{Channels} * SampleBytes;
    std::array<std::uint32_t, 4> operator()(const std::uint8_t* at) const {
        if constexpr (Channels == 1) {
            // The 255 only fills the slot: without alpha the weight is 1, and pngFlushRow() writes
            // opaque pixels without reading this sum.
            return {at[0], at[0], at[0], 255};
        } else if constexpr (Channels == 2) {
            // PNG stores the high byte of a 16-bit sample first, so a sample's offset is its
            // number times SampleBytes: here alpha is at 1 or 2. Weighting by alpha keeps the
            // hidden colour of transparent pixels out of the average.
            const std::uint32_t alpha = at[SampleBytes];
            return {at[0] * alpha, at[0] * alpha, at[0] * alpha, alpha};
        } else if constexpr (Channels == 3) {
            return {at[0], at[SampleBytes], at[2 * SampleBytes], 255};
        } else {
            const std::uint32_t alpha = at[3 * SampleBytes];
            return {at[0] * alpha, at[SampleBytes] * alpha, at[2 * SampleBytes] * alpha, alpha};
        }
    }
};

// The palette's sums were weighted when the file was read, so a pixel is just a lookup. Its
// one-byte index can't leave the 256 entries.
struct PNGPalettePixel {
    static constexpr std::size_t bytes = 1;
    const PNGFile* image;
    const std::array<std::uint32_t, 4>& operator()(const std::uint8_t* at) const {
        return image->paletteSums[*at];
    }
};

template <typename Pixel> void pngAddPixels(const std::uint8_t* row, const Pixel& pixel, PNGShrink& shrink) {
    std::uint64_t* sums = shrink.sums.data();
    // `row` runs on from one span to the next, and since the spans add up to the width, it stops
    // at the end of the row's pixels.
    for (const std::uint32_t span : shrink.columnSpan) {
        std::uint64_t red = 0, green = 0, blue = 0, alpha = 0;
        for (std::uint32_t column = 0; column < span; ++column, row += Pixel::bytes) {
            const auto& value = pixel(row);
            red += value[0];
            green += value[1];
            blue += value[2];
            alpha += value[3];
        }
        sums[0] += red;
        sums[1] += green;
        sums[2] += blue;
        sums[3] += alpha;
        sums += 4;
    }
}

void pngAddRow(const std::uint8_t* row, const PNGFile& image, PNGShrink& shrink) {
    const bool wide = image.bitDepth == 16;
    // The type and depth are chosen once per row, so the loop over the pixels is compiled for each
    // layout without a branch inside.
    switch (image.colorType) {
    case PNGFile::gray:
        return wide ? pngAddPixels(row, PNGPixel<1, 2>{}, shrink)
                    : pngAddPixels(row, PNGPixel<1, 1>{}, shrink);
    case PNGFile::grayAlpha:
        return wide ? pngAddPixels(row, PNGPixel<2, 2>{}, shrink)
                    : pngAddPixels(row, PNGPixel<2, 1>{}, shrink);
    case PNGFile::rgb:
        return wide ? pngAddPixels(row, PNGPixel<3, 2>{}, shrink)
                    : pngAddPixels(row, PNGPixel<3, 1>{}, shrink);
    case PNGFile::rgba:
        return wide ? pngAddPixels(row, PNGPixel<4, 2>{}, shrink)
                    : pngAddPixels(row, PNGPixel<4, 1>{}, shrink);
    default:
        // Only palette images get here, as PNGFile::read() refuses unknown colour types, and at 8
        // bits, as smaller depths go to Qt.
        return pngAddPixels(row, PNGPalettePixel{&image}, shrink);
    }
}

// Writes the block means of `band` stored rows into thumbnail row `target`. With alpha, colours
// are divided by count × 255, which gives the premultiplied values the image format wants. One
// opaque pixel of red 200 and one transparent pixel give a red of (51000 + 255) / 510 = 100 and an
// alpha of (255 + 1) / 2 = 128.
void pngFlushRow(PNGShrink& shrink, int target, std::uint32_t band) {
    auto* line = reinterpret_cast<QRgb*>(shrink.out.scanLine(target));
    const std::uint64_t* sums = shrink.sums.data();
    for (std::size_t column = 0; column < shrink.columnSpan.size(); ++column, sums += 4) {
        const std::uint64_t count = std::uint64_t{shrink.columnSpan[column]} * band;
        const std::uint64_t colour = count * shrink.weight;
        const auto mean = [](std::uint64_t sum, std::uint64_t of) {
            return static_cast<int>((sum + of / 2) / of);
        };
        line[column] = qRgba(mean(sums[0], colour), mean(sums[1], colour), mean(sums[2], colour),
                             shrink.weight == 1 ? 255 : mean(sums[3], count));
    }
    std::fill(shrink.sums.begin(), shrink.sums.end(), 0);
}

// Inflates the whole image at once (twice as fast as zlib's streaming inflate), then undoes each
// row's filter and adds it to the thumbnail row it falls in while it is still in the cache. More
// data than the pixels need is left to the ordinary decoder, which reads past it.
std::optional<QImage> pngShrink(const PNGFile& image, const QSize& shown) {
    const std::size_t rowBytes = image.rowBytes(), stride = rowBytes + 1;
    const std::size_t inflatedBytes = stride * image.height;
    const std::size_t padding = pngUnfilterPadding;
    // Not throwing on a failed allocation lets the image fall back to the ordinary decoder.
    const std::unique_ptr<std::uint8_t[]> inflated(new (std::nothrow) std::uint8_t[inflatedBytes + padding]);
    if (!inflated) return std::nullopt;
    // The unfilter reads past the end of the last row, and `new` leaves these bytes unset.
    std::memset(inflated.get() + inflatedBytes, 0, padding);
    const WholeInflate whole =
        WholeInflate::zlib(image.compressed.data(), image.compressed.size(), inflated.get(), inflatedBytes);
    if (whole.result == WholeInflate::Result::tooLarge) return std::nullopt;
    // Too few bytes count as damage. The check also ensures that the loop below reads no part of
    // the buffer that was left unwritten.
    if (whole.result != WholeInflate::Result::done || whole.written != inflatedBytes) return QImage();
    PNGShrink shrink = pngShrinkFor(image, shown);
    // The row being undone and the one above it, undone already (none above the first: zeros).
    std::vector<std::uint8_t> undone(2 * (rowBytes + padding), 0);
    std::uint8_t* row = undone.data();
    std::uint8_t* above = row + rowBytes + padding;
    const int targetHeight = shrink.out.height();
    const auto targetOf = [&](std::uint32_t stored) {
        return static_cast<int>(std::uint64_t{stored} * targetHeight / image.height);
    };
    std::uint32_t band = 0;
    for (std::uint32_t stored = 0; stored < image.height; ++stored) {
        const std::uint8_t* raw = inflated.get() + stride * stored;
        // The first byte of each stored row names its filter; the pixels follow it.
        if (!pngUnfilterRow(raw[0], raw + 1, above, row, rowBytes, image.bytesPerPixel())) return QImage();
        pngAddRow(row, image, shrink);
        ++band;
        // A thumbnail row is complete when the next stored row maps to another one, or when there
        // is no next row. Ten rows into four flush after bands of 3, 2, 3 and 2.
        if (stored + 1 == image.height || targetOf(stored + 1) != targetOf(stored)) {
            pngFlushRow(shrink, targetOf(stored), band);
            band = 0;
        }
        // The row just undone becomes the one above for the next filter; the older buffer is
        // overwritten.
        std::swap(row, above);
    }
    return std::move(shrink.out);
}

} // namespace

std::optional<QImage> decodePNGThumbnail(QIODevice& device, const QSize& shown) {
    if (!shown.isValid() || shown.isEmpty()) return std::nullopt;
    // Peeking leaves the device where it was, so data of another format can still be read by the
    // caller.
    if (!PNGHeader::hasSignature(device.peek(8).toStdString())) return std::nullopt;
    if (device.isSequential() || device.size() - device.pos() > pngMaxFileBytes) return std::nullopt;
    // From here on the device has been read to its end, even if the answer is none: a caller that
    // then decodes it another way has to seek back first.
    const QByteArray file = device.readAll();
    PNGFile image;
    switch (PNGFile::read(reinterpret_cast<const std::uint8_t*>(file.constData()),
                          static_cast<std::size_t>(file.size()), image)) {
    case PNGFile::Read::damaged:
        return QImage();
    case PNGFile::Read::forQt:
        return std::nullopt;
    case PNGFile::Read::ok:
        break;
    }
    // One side larger than `shown` is enough to go on: 300 × 50 into 100 × 100 becomes 100 × 16.
    // This guarantees that the image really shrinks, on which the spans and bands above rely.
    if (image.width <= static_cast<std::uint32_t>(shown.width()) &&
        image.height <= static_cast<std::uint32_t>(shown.height()))
        return std::nullopt;
    return pngShrink(image, shown);
}

} // namespace lumo
