#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QScreen;
class QSettings;
class QWidget;

namespace lumo {

// Keeps the main window's frame across launches under "LumoMainWindow", always inside the visible
// area of a screen.
struct WindowFrame {
    WindowFrame() = delete;

    static constexpr const char* settingsKey = "LumoMainWindow";
    static constexpr int defaultWidth = 1280;
    static constexpr int defaultHeight = 820;
    static constexpr int leastWidth = 1100;
    static constexpr int leastHeight = 720;

    // The frame shrunk to the visible area and moved as little as needed to lie wholly inside it.
    static QRect clamped(const QRect& frame, const QRect& visible);
    // The window's least size, capped so that the window with its frame's edges fits the visible area.
    static QSize minimumSize(const QRect& visible, const QMargins& frame);
    // Sets the window's least size for the screen it is on, or the one given, and moves a shown
    // window's whole frame inside that screen's visible area.
    static void fitToScreen(QWidget& window, const QScreen* screen = nullptr);
    // Places the window at its saved frame (or centred at the default size), clamped to its screen.
    static void restore(QWidget& window, QSettings& settings);
    static void save(const QWidget& window, QSettings& settings);
};

} // namespace lumo
