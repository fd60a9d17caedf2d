/*
 * Renders the SVG built into the program onto transparent pixmaps, singly or as the set of sizes a
 * QIcon picks from.
 */
#include "app/ui/components/ProgramIcon.h"

#include <QPainter>
#include <QSvgRenderer>
#include <string_view>

namespace lumo {

namespace resources {
extern const std::string_view programIconSVG;
}

QIcon ProgramIcon::icon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(pixmap(size, 1));
    return icon;
}

QPixmap ProgramIcon::pixmap(int size, qreal pixelRatio) {
    const int pixels = qRound(size * pixelRatio);
    QPixmap drawn(pixels, pixels);
    drawn.fill(Qt::transparent);
    QSvgRenderer renderer(
        QByteArray::fromRawData(resources::programIconSVG.data(), static_cast<qsizetype>(resources::programIconSVG.size())));
    QPainter painter(&drawn);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    painter.end();
    // Set after drawing, so that the render above counts in device pixels: size 16 at ratio 1.5
    // fills 24.
    drawn.setDevicePixelRatio(pixelRatio);
    return drawn;
}

} // namespace lumo
