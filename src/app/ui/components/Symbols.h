#pragma once

#include "app/model/Tone.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPainter;
class QSvgRenderer;

namespace lumo {

// The small symbols the window draws, by name ("info.circle", "arrow.up", "chevron.right", ...).
// Each is one of our SVG resources drawn in black on a 24-unit grid, white where a filled symbol is
// cut out; it is tinted in the colour asked for when painted. Its strokes take the weight asked
// for, as a font's stems do: heavier weights draw thicker lines, and no line of a small symbol
// thins below what its weight holds at one pixel, so an 8-pixel chevron stays as visible as its
// text. An unknown name paints a dashed box, so a missing symbol shows without breaking the screen.
struct Symbols {
    Symbols() = delete;
    // Every symbol there is, by name.
    static QStringList names();
    // The symbol's drawing at the regular weight, or null for an unknown name.
    static QSvgRenderer* renderer(const QString& name);
    // The width in pixels of the main stroke of a symbol `side` pixels square at `weight`.
    static double strokeWidth(double side, QFont::Weight weight);
    static void paint(QPainter& painter, const QString& name, const QRectF& box, const QColor& color,
                      QFont::Weight weight = QFont::Normal);
    // The symbol as an icon `size` pixels square (drawn at twice that for sharp screens), for
    // the platform's own buttons and tabs.
    static QIcon icon(const QString& name, const QColor& color, int size);

private:
    static QSvgRenderer* renderer(const QString& name, double strokeScale);
};

// One symbol in a theme colour, `size` pixels square, at a weight. Screen readers skip it unless it
// is given an accessible name.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(QString name, ColorToken color, int size, QWidget* parent = nullptr);
    SymbolView(QString name, ColorToken color, int size, QFont::Weight weight, QWidget* parent = nullptr);
    const QString& name() const { return name_; }
    QFont::Weight weight() const { return weight_; }
    void setName(const QString& name);
    void setColorToken(ColorToken color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    ColorToken color_;
    QFont::Weight weight_ = QFont::Normal;
};

} // namespace lumo
