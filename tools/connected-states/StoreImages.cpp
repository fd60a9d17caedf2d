#include "StoreImages.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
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
    // As large as the face holds the longest time, "15:00".
    painter.setFont(font(std::min(area.height() / 3, area.width() / 4), true));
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

std::array<std::string, 2> StoreImages::clockTimes(std::size_t index, int screen) {
    // The screen's time control, in minutes: the one the list of saved controls marks.
    static const std::array<int, screens> controls{3, 5, 10, 15};
    const int total = controls[static_cast<std::size_t>(screen % screens)] * 60;
    // Seconds each side has used, a different game on every screen of every app.
    const auto used = [&](std::size_t step, std::size_t offset) {
        return static_cast<int>((index * step + static_cast<std::size_t>(screen) * 37 + offset) %
                                static_cast<std::size_t>(total / 2));
    };
    const auto text = [](int seconds) {
        const std::string rest = std::to_string(seconds % 60);
        return std::to_string(seconds / 60) + ":" + (rest.size() < 2 ? "0" : "") + rest;
    };
    return {text(total - used(13, 0)), text(total - used(29, 11))};
}

std::string StoreImages::screenshot(const std::string& name, std::size_t index, int screen) {
    // Each app its own words and its own design: which set of headlines, and how the clocks sit.
    static const std::array<std::array<const char*, screens>, 4> headlineSets{{
        {"Every time control", "Tap to switch sides", "Fischer and delay", "Save your presets"},
        {"Play faster", "Built for clubs", "Never lose on time", "Your rules"},
        {"Blitz in one tap", "Big, clear numbers", "Bonus time each move", "Made for tournaments"},
        {"The calm clock", "Dark mode for late games", "Sounds when time runs low", "Share your setup"},
    }};
    const QColor colour = brand(index);
    const auto slot = static_cast<std::size_t>(screen % screens);
    const char* headline = headlineSets[(index * 3 + index / 4) % headlineSets.size()][slot];
    const std::array<std::string, 2> clocks = clockTimes(index, screen);
    const std::array<QString, 2> times{QString::fromStdString(clocks[0]), QString::fromStdString(clocks[1])};
    // Neighbours in the list get different designs, as do most apps far apart in it.
    const std::size_t layout = (index + index / 4) % 4;
    QImage image(300, 650, QImage::Format_RGB32);
    image.fill(layout == 1 ? colour.lighter(170) : colour.darker(260));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Apps of one design set their content at heights of their own.
    painter.translate(0, static_cast<int>(index / 4 % 3) * 20);
    const QColor ink = layout == 1 ? QColor(30, 30, 36) : QColor(Qt::white);
    const bool firstLit = screen % 2 == 0;
    if (layout == 0) {
        // Headline on top, the two clocks stacked below it.
        painter.setPen(ink);
        painter.setFont(font(26, true));
        painter.drawText(QRect(20, 40, 260, 70), Qt::AlignCenter | Qt::TextWordWrap, headline);
        painter.setFont(font(15, false));
        painter.drawText(QRect(20, 110, 260, 24), Qt::AlignCenter, QString::fromStdString(name));
        drawClock(painter, QRect(30, 160, 240, 200), times[0], firstLit, colour);
        drawClock(painter, QRect(30, 390, 240, 200), times[1], !firstLit, colour);
    } else if (layout == 1) {
        // A light page: the clocks side by side up top, the headline large below them.
        drawClock(painter, QRect(16, 70, 128, 260), times[0], firstLit, colour.darker(130));
        drawClock(painter, QRect(156, 70, 128, 260), times[1], !firstLit, colour.darker(130));
        painter.setPen(ink);
        painter.setFont(font(34, true));
        painter.drawText(QRect(20, 380, 260, 170), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                         headline);
        painter.setFont(font(15, false));
        painter.drawText(QRect(20, 580, 260, 24), Qt::AlignLeft, QString::fromStdString(name));
    } else if (layout == 3) {
        // The headline on top, the saved time controls as a list, one clock at the foot.
        painter.setPen(ink);
        painter.setFont(font(24, true));
        painter.drawText(QRect(20, 36, 260, 80), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                         headline);
        static const std::array<const char*, 4> controls{"3 + 2 blitz", "5 + 0 blitz", "10 + 5 rapid",
                                                         "15 + 10 rapid"};
        for (std::size_t row = 0; row < controls.size(); ++row) {
            const QRect line(20, 140 + static_cast<int>(row) * 62, 260, 50);
            painter.setPen(Qt::NoPen);
            painter.setBrush(row == slot ? colour : QColor(255, 255, 255, 40));
            painter.drawRoundedRect(line, 12, 12);
            painter.setPen(ink);
            painter.setFont(font(18, row == slot));
            painter.drawText(line.adjusted(16, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter, controls[row]);
        }
        drawClock(painter, QRect(30, 420, 240, 150), times[0], true, colour);
        painter.setFont(font(15, false));
        painter.drawText(QRect(20, 600, 260, 24), Qt::AlignCenter, QString::fromStdString(name));
    } else {
        // One round dial in the middle, the headline at the foot.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QRect(40, 120, 220, 220));
        painter.setBrush(QColor(40, 40, 46));
        painter.drawEllipse(QRect(60, 140, 180, 180));
        painter.setPen(ink);
        painter.setFont(font(40, true));
        painter.drawText(QRect(60, 140, 180, 180), Qt::AlignCenter, times[firstLit ? 0 : 1]);
        painter.setFont(font(24, true));
        painter.drawText(QRect(20, 430, 260, 100), Qt::AlignCenter | Qt::TextWordWrap, headline);
        painter.setFont(font(15, false));
        painter.drawText(QRect(20, 60, 260, 24), Qt::AlignCenter, QString::fromStdString(name));
    }
    painter.end();
    return pngBytes(image);
}

} // namespace lumo::sample
