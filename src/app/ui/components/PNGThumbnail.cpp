/*
 * Shrinks a PNG while libpng decodes it, by summing stored rows into one thumbnail row at a time.
 * decodePNGThumbnail checks the signature, has the header read and judged, lays out the buffers,
 * and then runs the row loop, which adds each row and flushes the sums when a thumbnail row is
 * complete. PNGThumbnailRows carries the state between these steps. It lives in
 * decodePNGThumbnail, outside the functions that libpng jumps back into, so its buffers are still
 * released normally after an error.
 */
#include "app/ui/components/PNGThumbnail.h"

#include <QIODevice>
#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <png.h>
#include <vector>

namespace lumo {

namespace {

// Past this many decoded bytes the ordinary decoder's allocation limit refuses the image too.
constexpr std::uint64_t pngThumbnailMaxDecodedBytes = std::uint64_t{64} << 20;

struct PNGThumbnailRows {
    int width = 0;
    int height = 0;
    QImage out;
    std::vector<int> columnOf;         // the thumbnail column of each stored column
    std::vector<std::uint32_t> spanOf; // how many stored columns each thumbnail column averages
    // Premultiplied RGBA sums of the thumbnail row being built; the size cap keeps them within 32 bits.
    std::vector<std::uint32_t> sums;
    // One stored row after libpng's conversion, four bytes a pixel in the order red, green, blue,
    // alpha.
    std::vector<png_byte> row;
    bool opaque = true;
};

// Feeds libpng from the device. A short read counts as damage: png_error doesn't return but jumps
// to the setjmp of the function that is reading.
void pngThumbnailRead(png_structp png, png_bytep data, png_size_t length) {
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->read(reinterpret_cast<char*>(data), static_cast<qint64>(length)) !=
        static_cast<qint64>(length))
        png_error(png, "truncated");
}

// Writes the averages of the finished thumbnail row and clears the sums for the next; `band` is
// how many stored rows went into them.
void pngThumbnailFlush(PNGThumbnailRows& rows, int target, std::uint32_t band) {
    auto* line = reinterpret_cast<QRgb*>(rows.out.scanLine(target));
    for (int column = 0; column < rows.out.width(); ++column) {
        // A thumbnail column fed by 4 stored columns over 3 rows divides by 12. It is never 0,
        // because the thumbnail is no wider than the image and so each of its columns gets a
        // stored one.
        const std::uint32_t count = rows.spanOf[column] * band;
        const std::uint32_t* sum = &rows.sums[static_cast<std::size_t>(column) * 4];
        // The sums are already premultiplied, as the image's format wants, so qRgba only packs the
        // four averages.
        line[column] = qRgba(static_cast<int>(sum[0] / count), static_cast<int>(sum[1] / count),
                             static_cast<int>(sum[2] / count), static_cast<int>(sum[3] / count));
    }
    std::fill(rows.sums.begin(), rows.sums.end(), 0);
}

void pngThumbnailAdd(PNGThumbnailRows& rows) {
    const png_byte* pixel = rows.row.data();
    // Without transparency every alpha is 255 and premultiplying would change nothing, so the
    // multiplications are skipped.
    if (rows.opaque) {
        for (int column = 0; column < rows.width; ++column, pixel += 4) {
            std::uint32_t* sum = &rows.sums[static_cast<std::size_t>(rows.columnOf[column]) * 4];
            sum[0] += pixel[0];
            sum[1] += pixel[1];
            sum[2] += pixel[2];
            sum[3] += 255;
        }
        return;
    }
    for (int column = 0; column < rows.width; ++column, pixel += 4) {
        const std::uint32_t alpha = pixel[3];
        // Colour is weighted by alpha before averaging, so transparent pixels don't tint their
        // neighbours: a channel of 200 at alpha 128 adds 100.
        std::uint32_t* sum = &rows.sums[static_cast<std::size_t>(rows.columnOf[column]) * 4];
        sum[0] += pixel[0] * alpha / 255;
        sum[1] += pixel[1] * alpha / 255;
        sum[2] += pixel[2] * alpha / 255;
        sum[3] += alpha;
    }
}

// Holds no object with a destructor: libpng reports errors by jumping back here.
bool pngThumbnailReadRows(png_structp png, PNGThumbnailRows& rows) {
    // The jump point set while preparing ended with that function, so reading needs its own. After
    // a jump the locals changed since are unspecified, and this path reads none of them.
    if (setjmp(png_jmpbuf(png))) return false;
    const int targetHeight = rows.out.height();
    std::uint32_t band = 0;
    for (int stored = 0; stored < rows.height; ++stored) {
        png_read_row(png, rows.row.data(), nullptr);
        pngThumbnailAdd(rows);
        ++band;
        // Ten stored rows into four go to 0 0 0 1 1 2 2 2 3 3, so bands differ in size and `band`
        // has to be counted. The product is taken in 64 bits so that it can't overflow.
        const int target = static_cast<int>(std::int64_t{stored} * targetHeight / rows.height);
        const bool last =
            stored + 1 == rows.height || std::int64_t{stored + 1} * targetHeight / rows.height != target;
        if (last) {
            pngThumbnailFlush(rows, target, band);
            band = 0;
        }
    }
    return true;
}

// Reads the header and sets up 8-bit RGBA rows; none when this image is for the ordinary decoder.
std::optional<bool> pngThumbnailPrepare(png_structp png, png_infop info, const QSize& shown,
                                        PNGThumbnailRows& rows) {
    // An error in the header lands here; false means damaged, unlike the empty result, which means
    // the image is left to the ordinary decoder.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    rows.width = static_cast<int>(png_get_image_width(png, info));
    rows.height = static_cast<int>(png_get_image_height(png, info));
    const bool larger = rows.width > shown.width() || rows.height > shown.height();
    const std::uint64_t decodedBytes =
        std::uint64_t{png_get_image_width(png, info)} * png_get_image_height(png, info) * 4;
    // An interlaced image arrives in several passes over its whole area, so its rows can't be
    // averaged in one walk from top to bottom.
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE || !larger ||
        decodedBytes > pngThumbnailMaxDecodedBytes)
        return std::nullopt;
    // Taken from the stored format, before the conversions below give every row an alpha byte.
    rows.opaque = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) == 0 &&
                  png_get_valid(png, info, PNG_INFO_tRNS) == 0;
    // Together these turn palette, grey, 16-bit and transparent-colour images into 8-bit RGBA,
    // with 255 filled in where there is no alpha.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    // Has to follow the conversions, so that the row size checked next is the converted one.
    png_read_update_info(png, info);
    // The row buffer holds exactly this many bytes; any other size would not fit what libpng
    // writes.
    return png_get_rowbytes(png, info) == static_cast<png_size_t>(rows.width) * 4;
}

void pngThumbnailLayout(PNGThumbnailRows& rows, const QSize& shown) {
    // A 1000 × 2000 image shown in 100 × 100 becomes 50 × 100. A 4000 × 10 one would come out 100
    // × 0, so each side is kept at 1 or more.
    const QSize target =
        QSize(rows.width, rows.height).scaled(shown, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    rows.out = QImage(target, QImage::Format_ARGB32_Premultiplied);
    rows.columnOf.resize(static_cast<std::size_t>(rows.width));
    rows.spanOf.assign(static_cast<std::size_t>(target.width()), 0);
    for (int column = 0; column < rows.width; ++column) {
        // Five stored columns into two map to 0 0 0 1 1, giving spans of 3 and 2.
        rows.columnOf[column] = static_cast<int>(std::int64_t{column} * target.width() / rows.width);
        ++rows.spanOf[rows.columnOf[column]];
    }
    rows.sums.assign(static_cast<std::size_t>(target.width()) * 4, 0);
    rows.row.resize(static_cast<std::size_t>(rows.width) * 4);
}

} // namespace

std::optional<QImage> decodePNGThumbnail(QIODevice& device, const QSize& shown) {
    if (!shown.isValid() || shown.isEmpty()) return std::nullopt;
    // Peeked, not read: libpng expects to read the signature itself, and data that isn't a PNG
    // stays untouched for the caller.
    const QByteArray signature = device.peek(8);
    if (signature.size() < 8 ||
        png_sig_cmp(reinterpret_cast<png_const_bytep>(signature.constData()), 0, 8) != 0)
        return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    std::optional<QImage> result;
    if (info != nullptr) {
        png_set_read_fn(png, &device, pngThumbnailRead);
        PNGThumbnailRows rows;
        const std::optional<bool> prepared = pngThumbnailPrepare(png, info, shown, rows);
        // The header has been consumed by now, so decoding the image another way has to start from
        // the beginning of the data again.
        if (!prepared) {
            result = std::nullopt;
        } else if (!*prepared) {
            result = QImage();
        } else {
            // Needs the size read from the header. It makes no libpng call, so no jump can cut
            // across its allocations.
            pngThumbnailLayout(rows, shown);
            result = pngThumbnailReadRows(png, rows) ? std::move(rows.out) : QImage();
        }
    }
    // Reached after success, refusal and damage alike, since the jumps end inside the helper
    // functions.
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    return result;
}

} // namespace lumo
