#include "StoreImages.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <array>

namespace lumo::sample {

namespace {

// Each app's brand colour, by its place in a list.
QColor brand(std::size_t index) {
    return QColor::fromHsv(static_cast<int>(index * 137 % 360), 150, 190);
}

std::string pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

QFont font(int pixels, bool bold) {
    QFont chosen;
    chosen.setPixelSize(pixels);
    chosen.setBold(bold);
    return chosen;
}

// One of two clock faces: the player's time left, the side to move lit.
void drawClock(QPainter& painter, const QRect& area, const QString& time, bool lit, const QColor& colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(lit ? colour : QColor(40, 40, 46));
    painter.drawRoundedRect(area, 28, 28);
    painter.setPen(lit ? Qt::white : QColor(190, 190, 196));
    painter.setFont(font(area.height() / 3, true));
    painter.drawText(area, Qt::AlignCenter, time);
}

} // namespace

std::string StoreImages::icon(const std::string& name, std::size_t index) {
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brand(index));
    painter.drawRoundedRect(image.rect(), 26, 26);
    painter.setPen(Qt::white);
    painter.setFont(font(64, true));
    painter.drawText(image.rect(), Qt::AlignCenter, QString::fromStdString(name).left(1));
    painter.end();
    return pngBytes(image);
}

std::string StoreImages::screenshot(const std::string& name, std::size_t index, int screen) {
    static const std::array<const char*, screens> headlines{"Every time control", "Tap to switch sides",
                                                            "Fischer and delay", "Save your presets"};
    static const std::array<std::array<const char*, 2>, screens> times{
        {{"5:00", "4:32"}, {"2:47", "3:05"}, {"0:58", "1:12"}, {"15:00", "14:21"}}};
    const QColor colour = brand(index);
    QImage image(300, 650, QImage::Format_RGB32);
    image.fill(colour.darker(260));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::white);
    painter.setFont(font(26, true));
    const auto slot = static_cast<std::size_t>(screen % screens);
    painter.drawText(QRect(20, 40, 260, 70), Qt::AlignCenter | Qt::TextWordWrap, headlines[slot]);
    painter.setFont(font(15, false));
    painter.setPen(QColor(220, 220, 228));
    painter.drawText(QRect(20, 110, 260, 24), Qt::AlignCenter, QString::fromStdString(name));
    drawClock(painter, QRect(30, 160, 240, 200), times[slot][0], screen % 2 == 0, colour);
    drawClock(painter, QRect(30, 390, 240, 200), times[slot][1], screen % 2 == 1, colour);
    painter.end();
    return pngBytes(image);
}

} // namespace lumo::sample
