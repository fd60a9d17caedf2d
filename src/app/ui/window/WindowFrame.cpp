/*
 * Fits a window to a screen's available area, and restores and saves its rectangle. The saved
 * value is geometry(), the area inside the frame's edges; the edges themselves count once
 * fitToScreen runs on a shown window.
 */
#include "app/ui/window/WindowFrame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>

namespace lumo {

QRect WindowFrame::clamped(const QRect& frame, const QRect& visible) {
    const int width = std::min(frame.width(), visible.width());
    const int height = std::min(frame.height(), visible.height());
    // In an area 1920 wide from 0, a width of 1280 lets x reach 640: 900 becomes 640 and -50
    // becomes 0. The size is cut first, so the upper bound never falls below the area's start.
    const int x = std::min(visible.x() + visible.width() - width, std::max(frame.x(), visible.x()));
    const int y = std::min(visible.y() + visible.height() - height, std::max(frame.y(), visible.y()));
    return {x, y, width, height};
}

QSize WindowFrame::minimumSize(const QRect& visible, const QMargins& frame) {
    const int width = visible.width() - frame.left() - frame.right();
    const int height = visible.height() - frame.top() - frame.bottom();
    // An area 1000 wide with edges of 1 at each side gives 998 instead of 1100; the outer max
    // keeps 1 if the edges use up the area.
    return {std::max(1, std::min(leastWidth, width)), std::max(1, std::min(leastHeight, height))};
}

void WindowFrame::fitToScreen(QWidget& window, const QScreen* screen) {
    if (screen == nullptr) screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        window.setMinimumSize(leastWidth, leastHeight);
        return;
    }
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const QRect visible = screen->availableGeometry();
    window.setMinimumSize(minimumSize(visible, frame));
    if (!window.isVisible() || window.isMaximized() || window.isFullScreen()) return;
    // The frame's edges are known only once the window is shown: the whole frame goes inside.
    const QRect fitted = clamped(outer, visible);
    // setGeometry takes the inner rectangle, so the edges come off again.
    if (fitted != outer) window.setGeometry(fitted.marginsRemoved(frame));
}

void WindowFrame::restore(QWidget& window, QSettings& settings) {
    const QRect saved = settings.value(settingsKey).toRect();
    QScreen* screen = nullptr;
    // A centre on no screen, as after a monitor was unplugged, falls back to the window's own
    // screen, and the clamping below brings the frame there.
    if (saved.isValid()) screen = QGuiApplication::screenAt(saved.center());
    if (screen == nullptr) screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    QRect frame = saved;
    if (!frame.isValid()) {
        frame = QRect(0, 0, defaultWidth, defaultHeight);
        if (screen) frame.moveCenter(screen->availableGeometry().center());
    }
    // Before the size: a least size larger than the screen would grow the frame past it again.
    fitToScreen(window, screen);
    if (screen) frame = clamped(frame, screen->availableGeometry());
    window.setGeometry(frame);
}

void WindowFrame::save(const QWidget& window, QSettings& settings) {
    // In these states the settings keep the last ordinary frame.
    if (window.isMinimized() || window.isMaximized() || window.isFullScreen()) return;
    settings.setValue(settingsKey, window.geometry());
}

} // namespace lumo
