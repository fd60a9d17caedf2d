// PNGs shrunk row by row to the size shown, with the ordinary decoder left the cases it handles.
#include "app/ui/components/PNGThumbnail.h"

#include <QBuffer>
#include <QPainter>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

QByteArray pngThumbnailBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Keeps two refusals apart: no value leaves the image to the ordinary decoder, while a null image
// means that it was taken on and failed. `QBuffer` needs an array it may modify, hence the copy.
std::optional<QImage> pngThumbnailOf(const QByteArray& bytes, QSize shown) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return decodePNGThumbnail(buffer, shown);
}

// Left half red, right half blue: averaging must keep the halves apart and the colours true.
QImage pngThumbnailHalves(QImage::Format format) {
    // Drawn as RGB and converted last, so each format starts from the same pixels.
    QImage image(400, 800, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 200, 800, Qt::red);
    painter.fillRect(200, 0, 200, 800, Qt::blue);
    painter.end();
    return image.convertToFormat(format);
}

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
        // 400 by 800 fits into 100 by 100 at one eighth, giving 50 by 100; the colour edge at 200
        // falls exactly between columns 24 and 25, so no column has to mix.
        ASSERT_EQ(thumbnail->size(), QSize(50, 100)); // the aspect ratio kept
        EXPECT_EQ(thumbnail->pixelColor(0, 0), QColor(Qt::red));
        EXPECT_EQ(thumbnail->pixelColor(49, 99), QColor(Qt::blue));
    }
}

TEST(PNGThumbnail, AveragesTranslucentPixelsPremultiplied) {
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0, 0));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; x += 2)
            image.setPixelColor(x, y, QColor(0, 0, 255, 255));
    // Half the pixels clear red, half solid blue: the clear ones add no colour.
    const auto thumbnail = pngThumbnailOf(pngThumbnailBytes(image), {10, 10});
    ASSERT_TRUE(thumbnail.has_value());
    // Each thumbnail pixel covers 20 by 20, half of it solid: alpha averages 127.5, and blue
    // weighted by alpha comes back as 255. Averaging the colours without alpha would give red and
    // blue near 128.
    const QColor average = thumbnail->pixelColor(5, 5);
    EXPECT_EQ(average.red(), 0);
    EXPECT_NEAR(average.blue(), 255, 1);
    EXPECT_NEAR(average.alpha(), 128, 1);
}

TEST(PNGThumbnail, LeavesWhatItCannotShrinkToTheOrdinaryDecoderAndRefusesDamage) {
    const QByteArray whole = pngThumbnailBytes(pngThumbnailHalves(QImage::Format_RGB32));
    EXPECT_FALSE(pngThumbnailOf(whole, {400, 800}).has_value()) << "not larger than shown";
    EXPECT_FALSE(pngThumbnailOf(whole, {}).has_value()) << "no size asked for";
    EXPECT_FALSE(pngThumbnailOf("GIF89a not a png", {10, 10}).has_value());
    // Noise compresses badly, so the 2000 bytes kept below hold only the beginning of the pixels,
    // while the signature and header are whole.
    QImage noisy(300, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            noisy.setPixel(x, y, qRgb((x * 7) ^ y, y * 3, (x + y) & 255));
    const auto truncated = pngThumbnailOf(pngThumbnailBytes(noisy).left(2000), {30, 30});
    ASSERT_TRUE(truncated.has_value());
    EXPECT_TRUE(truncated->isNull());
    // 33 bytes are the 8 of the signature and the 25 of the IHDR chunk, whose width field is at 16
    // to 19. The changed width no longer matches the chunk's checksum either; both kinds of
    // refusal are accepted.
    QByteArray header = whole.left(33);
    header[16] = header[17] = header[18] = header[19] = '\x7f'; // a width of over two billion
    const auto hostile = pngThumbnailOf(header, {10, 10});
    EXPECT_TRUE(!hostile || hostile->isNull()) << "a hostile header is never decoded here";
}

} // namespace
} // namespace lumo::testing
