/*
 * Restores a window's saved geometry and writes it back, moving it onto a visible screen area when
 * needed.
 */
#include "app/ui/WindowFrame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>

namespace lumo {

QRect WindowFrame::clamped(const QRect& frame, const QRect& visible) {
    const int width = std::min(frame.width(), visible.width());
    const int height = std::min(frame.height(), visible.height());
    // The size is cut first, so the far-edge limit is never left of the near edge. With a visible
    // width of 1440 from 0, a 1280 wide frame at x 300 moves to 160.
    const int x = std::min(visible.x() + visible.width() - width, std::max(frame.x(), visible.x()));
    const int y = std::min(visible.y() + visible.height() - height, std::max(frame.y(), visible.y()));
    return {x, y, width, height};
}

void WindowFrame::restore(QWidget& window, QSettings& settings) {
    const QRect saved = settings.value(settingsKey).toRect();
    QScreen* screen = nullptr;
    // No screen is found when the saved centre lies on none, as after a monitor is unplugged.
    if (saved.isValid()) screen = QGuiApplication::screenAt(saved.center());
    if (screen == nullptr) screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    QRect frame = saved;
    if (!frame.isValid()) {
        frame = QRect(0, 0, defaultWidth, defaultHeight);
        if (screen) frame.moveCenter(screen->availableGeometry().center());
    }
    if (screen) frame = clamped(frame, screen->availableGeometry());
    window.setGeometry(frame);
}

void WindowFrame::save(const QWidget& window, QSettings& settings) {
    // Skipping these states keeps the last normal frame stored.
    if (window.isMinimized() || window.isMaximized() || window.isFullScreen()) return;
    settings.setValue(settingsKey, window.geometry());
}

} // namespace lumo
