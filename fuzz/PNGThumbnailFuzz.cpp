// Screenshot folders and downloaded competitor screenshots hand the thumbnail decoder any bytes: it
// never reads past them, and what it returns is a premultiplied thumbnail no larger than asked.
#include "FuzzText.h"
#include "app/platform/PNGThumbnail.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const auto thumbnail = lumo::decodePNGThumbnail(buffer, QSize(7, 9));
    if (!thumbnail || thumbnail->isNull()) return 0;
    lumo::fuzz::require(thumbnail->width() <= 7 && thumbnail->height() <= 9,
                        "a thumbnail fits the size asked");
    for (int y = 0; y < thumbnail->height(); ++y)
        for (int x = 0; x < thumbnail->width(); ++x) {
            const QRgb pixel = reinterpret_cast<const QRgb*>(thumbnail->constScanLine(y))[x];
            lumo::fuzz::require(qRed(pixel) <= qAlpha(pixel) && qGreen(pixel) <= qAlpha(pixel) &&
                                    qBlue(pixel) <= qAlpha(pixel),
                                "no colour exceeds its pixel's alpha");
        }
    return 0;
}
