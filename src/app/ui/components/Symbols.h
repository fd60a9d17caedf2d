#pragma once

#include "app/model/Tone.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

namespace lumo {

// The small symbols the window draws, by name ("info.circle", "star", "star.fill", "arrow.up",
// "arrow.down", "clock.arrow.circlepath", "square.grid.2x2", "square.stack",
// "exclamationmark.triangle.fill", "sparkles"), painted as vector shapes in any colour and size.
struct Symbols {
    Symbols() = delete;
    static void paint(QPainter& painter, const QString& name, const QRectF& box, const QColor& color);
};

// One symbol in a theme colour, `size` pixels square.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(QString name, ColorToken color, int size, QWidget* parent = nullptr);
    void setName(const QString& name);
    void setColorToken(ColorToken color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    ColorToken color_;
};

} // namespace lumo
