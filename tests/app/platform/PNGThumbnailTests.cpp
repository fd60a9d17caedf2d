// PNGs shrunk to the size shown, with the ordinary decoder left the cases it handles.
#include "app/platform/PNGThumbnail.h"
#include "fakes/ImageFixtures.h"

#include <QBuffer>
#include <QPainter>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Encodes in memory, so the tests need no files on disk.
QByteArray pngThumbnailBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The result has three meanings: no value leaves the picture to the ordinary decoder, a null image
// means the data is damaged, and any other image is the thumbnail. The bytes are copied first
// because QBuffer works on an array it can be given by non-const pointer.
std::optional<QImage> pngThumbnailOf(const QByteArray& bytes, QSize shown) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return decodePNGThumbnail(buffer, shown);
}

// Left half red, right half blue: averaging must keep the halves apart and the colours true.
QImage pngThumbnailHalves(QImage::Format format) {
    // The picture is painted once in RGB32 and converted afterwards, so each format starts from
    // the same pixels.
    QImage image(400, 800, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 200, 800, Qt::red);
    painter.fillRect(200, 0, 200, 800, Qt::blue);
    // Painting has to be finished before the image is read for the conversion.
    painter.end();
    return image.convertToFormat(format);
}

// Fitting 400 x 800 into 100 x 100 shrinks by 8 in both directions. The edge at column 200 falls
// on 200 / 8 = 25, a whole thumbnail column, so no pixel mixes the halves and the corners must be
// exactly red and blue.
TEST(PNGThumbnail, ShrinksEveryPixelFormatToTheShownSizeWithTrueColours) {
    struct Case {
        const char* name;
        QImage::Format format;
    };
    for (const Case& one :
         {Case{"rgb", QImage::Format_RGB32}, Case{"argb", QImage::Format_ARGB32},
          Case{"palette", QImage::Format_Indexed8}, Case{"16-bit", QImage::Format_RGBA64}}) {
        SCOPED_TRACE(one.name);
        const auto thumbnail = pngThumbnailOf(pngThumbnailBytes(pngThumbnailHalves(one.format)), {100, 100});
        ASSERT_TRUE(thumbnail.has_value());
        ASSERT_EQ(thumbnail->size(), QSize(50, 100)); // the aspect ratio kept
        EXPECT_EQ(thumbnail->pixelColor(0, 0), QColor(Qt::red));
        EXPECT_EQ(thumbnail->pixelColor(49, 99), QColor(Qt::blue));
    }
}

// Each thumbnail pixel covers a 20 x 20 block with 200 clear red and 200 solid blue pixels.
// Weighted by alpha, the red adds nothing and the blue stays at 255, while alpha averages 127.5. A
// plain average of the channels would leave about half of the red in the result.
TEST(PNGThumbnail, AveragesTranslucentPixelsPremultiplied) {
    QImage image(200, 200, QImage::Format_ARGB32);
    // Alpha is 0 but the red channel is full, so any colour taken from a clear pixel would show up
    // in the result.
    image.fill(QColor(255, 0, 0, 0));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; x += 2)
            image.setPixelColor(x, y, QColor(0, 0, 255, 255));
    // Half the pixels clear red, half solid blue: the clear ones add no colour.
    const auto thumbnail = pngThumbnailOf(pngThumbnailBytes(image), {10, 10});
    ASSERT_TRUE(thumbnail.has_value());
    // pixelColor gives the colour with the alpha multiplication undone, which can cost a step of
    // rounding, hence the tolerance of 1 below.
    const QColor average = thumbnail->pixelColor(5, 5);
    EXPECT_EQ(average.red(), 0);
    EXPECT_NEAR(average.blue(), 255, 1);
    EXPECT_NEAR(average.alpha(), 128, 1);
}

// The first three pictures give no value, which hands them on. The truncated one gives a value
// holding a null image, so the caller can tell damage from a picture that is merely left to
// another decoder.
TEST(PNGThumbnail, LeavesWhatItCannotShrinkToTheOrdinaryDecoderAndRefusesDamage) {
    const QByteArray whole = pngThumbnailBytes(pngThumbnailHalves(QImage::Format_RGB32));
    EXPECT_FALSE(pngThumbnailOf(whole, {400, 800}).has_value()) << "not larger than shown";
    // A default QSize is -1 x -1, which is not a valid size.
    EXPECT_FALSE(pngThumbnailOf(whole, {}).has_value()) << "no size asked for";
    EXPECT_FALSE(pngThumbnailOf("GIF89a not a png", {10, 10}).has_value());
    // The uneven pattern keeps the PNG from compressing to almost nothing, because the cut at 2000
    // bytes has to fall before the end of the file.
    QImage noisy(300, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            noisy.setPixel(x, y, qRgb((x * 7) ^ y, y * 3, (x + y) & 255));
    const auto truncated = pngThumbnailOf(pngThumbnailBytes(noisy).left(2000), {30, 30});
    ASSERT_TRUE(truncated.has_value());
    EXPECT_TRUE(truncated->isNull());
    // The first 33 bytes are the 8-byte signature and the whole IHDR chunk: 4 for the length, 4
    // for the type, 13 of data and 4 for the checksum. The width is the first field of that data,
    // at bytes 16 to 19.
    QByteArray header = whole.left(33);
    header[16] = header[17] = header[18] = header[19] = '\x7f'; // a width of over two billion
    // Either answer is accepted, no value or a null image. What matters is that no picture comes
    // out of such a header.
    const auto hostile = pngThumbnailOf(header, {10, 10});
    EXPECT_TRUE(!hostile || hostile->isNull()) << "a hostile header is never decoded here";
}

// The fixtures build files as std::string, which may contain zero bytes; fromStdString keeps the
// full length.
std::optional<QImage> pngThumbnailOfFile(const std::string& file, QSize shown) {
    return pngThumbnailOf(QByteArray::fromStdString(file), shown);
}

// Pixels with every byte different from its neighbours and alpha from clear to solid, so that each
// filter predicts something of its own.
PNGPixels pngVariedPixels(int colorType, int bitDepth) {
    PNGPixels pixels;
    // 37 x 23 doesn't divide evenly into the 10 x 6 thumbnail, so the blocks differ in size and
    // mistakes at their edges show up.
    pixels.width = 37;
    pixels.height = 23;
    pixels.colorType = colorType;
    pixels.bitDepth = bitDepth;
    // The rows hold bare pixel bytes without filter bytes: width times height times this many
    // bytes.
    const int bytes = pixels.bytesPerPixel();
    for (std::uint32_t y = 0; y < pixels.height; ++y)
        for (std::uint32_t x = 0; x < pixels.width; ++x)
            for (int at = 0; at < bytes; ++at)
                pixels.rows.push_back(
                    static_cast<char>((x * 7 + y * 13 + at * 50 + (x * y) % 17) * (at % 2 + 1)));
    // The palette has 200 entries while the pixel bytes run up to 255, so some pixels point past
    // its end. Pixel 36 of the first row is 36 * 7 = 252, for example. Alpha is given for the
    // first 100 entries only, rising from 0 to 247.
    if (colorType == 3) {
        for (int entry = 0; entry < 200; ++entry)
            pixels.palette += std::string{static_cast<char>(entry), static_cast<char>(255 - entry),
                                          static_cast<char>(entry * 3)};
        for (int entry = 0; entry < 100; ++entry)
            pixels.paletteAlpha.push_back(static_cast<char>(entry * 5 / 2));
    }
    return pixels;
}

// One stored pixel's high bytes as red, green, blue and alpha.
std::array<std::uint32_t, 4> pngStoredPixel(const PNGPixels& pixels, std::uint32_t x, std::uint32_t y) {
    // One byte for 8-bit samples, two for 16-bit ones. PNG stores the high byte first, so stepping
    // by this size lands on the high byte of each sample.
    const int sample = pixels.bitDepth / 8;
    const auto* at = reinterpret_cast<const unsigned char*>(pixels.rows.data()) +
                     (std::size_t{y} * pixels.width + x) * pixels.bytesPerPixel();
    const auto byte = [&](int index) { return std::uint32_t{at[index * sample]}; };
    // The colour types are those of the PNG format: 0 is grey, 2 is RGB, 4 and 6 are the same two
    // with alpha, and 3, left to the default branch, is a palette index.
    switch (pixels.colorType) {
    case 0:
        return {byte(0), byte(0), byte(0), 255};
    case 4:
        return {byte(0), byte(0), byte(0), byte(1)};
    case 2:
        return {byte(0), byte(1), byte(2), 255};
    case 6:
        return {byte(0), byte(1), byte(2), byte(3)};
    default: {
        const std::size_t entry = at[0];
        // An index past the palette counts as opaque black, and the decoder is expected to agree.
        // Index 252 needs byte 756 of a palette that is 600 bytes long.
        if (entry * 3 >= pixels.palette.size()) return {0, 0, 0, 255};
        const auto colour = [&](std::size_t index) {
            return std::uint32_t{static_cast<unsigned char>(pixels.palette[index])};
        };
        // The alpha table may be shorter than the palette; entries beyond it are opaque.
        const std::uint32_t alpha =
            entry < pixels.paletteAlpha.size() ? static_cast<unsigned char>(pixels.paletteAlpha[entry]) : 255;
        return {colour(entry * 3), colour(entry * 3 + 1), colour(entry * 3 + 2), alpha};
    }
    }
}

// The thumbnail worked out from the unfiltered pixels: each of its pixels the rounded mean of the
// stored pixels that fall in it, colours weighted by alpha, premultiplied.
QImage pngExpectedThumbnail(const PNGPixels& pixels, QSize size) {
    // The size must not exceed that of the stored picture in either direction, or some thumbnail
    // pixel would receive no stored pixel and the mean would divide by zero.
    QImage expected(size, QImage::Format_ARGB32_Premultiplied);
    for (int ty = 0; ty < size.height(); ++ty)
        for (int tx = 0; tx < size.width(); ++tx) {
            std::uint64_t red = 0, green = 0, blue = 0, alpha = 0, count = 0;
            for (std::uint32_t y = 0; y < pixels.height; ++y)
                for (std::uint32_t x = 0; x < pixels.width; ++x) {
                    // A stored column belongs to thumbnail column x * 10 / 37, rounded down: x = 3
                    // gives 0 and x = 4 gives 1, so the first block is four columns wide. Rows are
                    // assigned the same way. Scanning the whole picture for each thumbnail pixel
                    // is slow but simple, and the test pictures are small.
                    if (int(x * size.width() / pixels.width) != tx ||
                        int(y * size.height() / pixels.height) != ty)
                        continue;
                    const auto pixel = pngStoredPixel(pixels, x, y);
                    // Weighting by alpha here keeps clear pixels from tinting the mean.
                    red += pixel[0] * pixel[3];
                    green += pixel[1] * pixel[3];
                    blue += pixel[2] * pixel[3];
                    alpha += pixel[3];
                    ++count;
                }
            // Adding half the divisor first makes the integer division round to nearest, with
            // halves going up.
            const auto mean = [](std::uint64_t sum, std::uint64_t of) { return int((sum + of / 2) / of); };
            // Dividing by 255 * count, not by the alpha sum, yields a premultiplied colour. A
            // solid pixel of 200 and a clear one give 200 * 255 / 510 = 100 with alpha 128. The
            // value is written straight into the scan line because it already has the form this
            // format stores.
            reinterpret_cast<QRgb*>(expected.scanLine(ty))[tx] =
                qRgba(mean(red, 255 * count), mean(green, 255 * count), mean(blue, 255 * count),
                      mean(alpha, count));
        }
    return expected;
}

// The decoder's result is compared with a mean worked out independently from the same unfiltered
// pixels. Nine layouts cover grey, RGB, both with alpha, their 16-bit forms and the 8-bit palette.
TEST(PNGThumbnail, UndoesEveryFilterForEveryLayoutItShrinks) {
    struct Case {
        const char* name;
        int colorType;
        int bitDepth;
    };
    for (const Case& one :
         {Case{"grey", 0, 8}, Case{"grey and alpha", 4, 8}, Case{"rgb", 2, 8}, Case{"rgba", 6, 8},
          Case{"16-bit grey", 0, 16}, Case{"16-bit grey and alpha", 4, 16}, Case{"16-bit rgb", 2, 16},
          Case{"16-bit rgba", 6, 16}, Case{"palette", 3, 8}}) {
        SCOPED_TRACE(one.name);
        const PNGPixels pixels = pngVariedPixels(one.colorType, one.bitDepth);
        const auto thumbnail = pngThumbnailOfFile(pngFile(pixels), {10, 10});
        ASSERT_TRUE(thumbnail.has_value());
        // Fitting 37 x 23 into 10 x 10 makes the width the limit, and 23 * 10 / 37 is about 6.2,
        // so the height is 6.
        ASSERT_EQ(thumbnail->size(), QSize(10, 6));
        const QImage expected = pngExpectedThumbnail(pixels, {10, 6});
        // The raw pixels are compared without any tolerance, so the decoder must round and
        // premultiply exactly as pngExpectedThumbnail does. A change of rounding in one needs the
        // same change in the other.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(reinterpret_cast<const QRgb*>(thumbnail->constScanLine(y))[x],
                          reinterpret_cast<const QRgb*>(expected.constScanLine(y))[x])
                    << "at " << x << "," << y;
    }
}

// Damaged and hostile files give a null image, files Qt reads better go to it, and the few
// departures the ordinary decoder accepts are accepted here too.
TEST(PNGThumbnail, TellsDamageFromWhatTheOrdinaryDecoderReads) {
    // These map onto the three results of the decoder: shrunk is a real image, ordinary is no
    // value, and damaged is a value holding a null image.
    enum class Verdict { shrunk, ordinary, damaged };
    const PNGPixels rgb = pngVariedPixels(2, 8);
    const std::string whole = pngFile(rgb);
    // A chunk is a 4-byte length, a 4-byte type, its data and a checksum. Skipping the type name
    // gives the first data byte, and firstData - 8 is the top byte of the length, where 0x70
    // claims more than 1.8 billion bytes.
    const std::size_t firstData = whole.find("IDAT") + 4;
    // Changes a single byte and leaves the checksums as they were, which is what the case of the
    // image data checksum relies on.
    const auto withByte = [&](std::size_t at, char value) {
        std::string file = whole;
        file[at] = value;
        return file;
    };
    // The image data is a lone letter and can't be inflated. Headers that belong to the ordinary
    // decoder must therefore be recognised before any data is read, and the plain 8-bit RGB header
    // gets as far as the data and fails there.
    const auto withHeader = [](uint32_t width, int bitDepth, int colorType, int interlace) {
        return pngSignature + pngChunk("IHDR", pngHeaderData(width, 23, bitDepth, colorType, interlace)) +
               pngChunk("IDAT", "x") + pngChunk("IEND", "");
    };
    // Both tables are cleared, so the file has the palette colour type but no colours to look up.
    PNGPixels noPalette = pngVariedPixels(3, 8);
    noPalette.palette.clear();
    noPalette.paletteAlpha.clear();
    // For RGB a tRNS chunk names one colour to be clear, as three 2-byte samples, hence 6 bytes.
    // The remainder is taken from 4 bytes before the IDAT name so that the chunk keeps its length
    // field.
    const std::string colourKey = pngSignature + pngChunk("IHDR", pngHeaderData(37, 23, 8, 2)) +
                                  pngChunk("tRNS", std::string(6, '\0')) +
                                  whole.substr(whole.find("IDAT") - 4);
    struct Case {
        const char* name;
        std::string file;
        Verdict verdict;
    };
    // Several cases rest on sizes in the format. The end marker is an empty chunk of 12 bytes, new
    // chunks go in at byte 33 right after the header, and one row is 1 filter byte plus 37 * 3 =
    // 112 bytes. The case of a chunk name's first letter decides its fate: lower case may be
    // skipped, while an unknown upper-case one has to be refused.
    const Case cases[] = {
        {"whole", whole, Verdict::shrunk},
        {"no end marker", whole.substr(0, whole.size() - 12), Verdict::shrunk},
        {"a private ancillary chunk", whole.substr(0, 33) + pngChunk("prVt", "anything") + whole.substr(33),
         Verdict::shrunk},
        {"interlaced", withHeader(37, 8, 2, 1), Verdict::ordinary},
        {"4-bit palette", withHeader(37, 4, 3, 0), Verdict::ordinary},
        {"colour key on rgb", colourKey, Verdict::ordinary},
        {"more data than pixels", pngFile(rgb, [](std::string& rows) { rows += "extra"; }),
         Verdict::ordinary},
        {"image data checksum", withByte(firstData + 10, '\x55'), Verdict::damaged},
        {"cut inside image data", whole.substr(0, firstData + 200), Verdict::damaged},
        {"chunk longer than the file", withByte(firstData - 8, '\x70'), Verdict::damaged},
        {"unknown critical chunk", whole.substr(0, 33) + pngChunk("QxYz", "?") + whole.substr(33),
         Verdict::damaged},
        {"palette image without a palette", pngFile(noPalette), Verdict::damaged},
        {"unknown filter", pngFile(rgb, [](std::string& rows) { rows[0] = 7; }), Verdict::damaged},
        {"fewer rows than the header says",
         pngFile(rgb, [](std::string& rows) { rows.resize(rows.size() - 112); }), Verdict::damaged},
        {"not deflate", withHeader(37, 8, 2, 0), Verdict::damaged},
        {"width of zero", withHeader(0, 8, 2, 0), Verdict::damaged},
        {"3-bit rgb", withHeader(37, 3, 2, 0), Verdict::damaged},
        {"header not first", pngSignature + pngChunk("IDAT", "x") + whole.substr(8), Verdict::damaged},
    };
    // Each file is asked for at 10 x 10, smaller than the 37 x 23 picture, so size alone is no
    // reason to pass a good file on to the ordinary decoder.
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        const auto thumbnail = pngThumbnailOfFile(one.file, {10, 10});
        switch (one.verdict) {
        case Verdict::shrunk:
            ASSERT_TRUE(thumbnail.has_value());
            EXPECT_EQ(thumbnail->size(), QSize(10, 6));
            break;
        case Verdict::ordinary:
            EXPECT_FALSE(thumbnail.has_value());
            break;
        case Verdict::damaged:
            // The value must be there before it is looked into: without one the file would have
            // been handed to the ordinary decoder, a different verdict from damage.
            ASSERT_TRUE(thumbnail.has_value());
            EXPECT_TRUE(thumbnail->isNull());
            break;
        }
    }
}

} // namespace
} // namespace lumo::testing
