#pragma once

#include <QRect>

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

    // The frame shrunk to the visible area and moved as little as needed to lie wholly inside it.
    static QRect clamped(const QRect& frame, const QRect& visible);
    // Places the window at its saved frame (or centred at the default size), clamped to its screen.
    static void restore(QWidget& window, QSettings& settings);
    static void save(const QWidget& window, QSettings& settings);
};

} // namespace lumo
