#pragma once

#include "app/model/Tone.h"

#include <QAbstractButton>

namespace lumo {

// A plain button that is only a symbol in a theme colour, `size` pixels square, such as a card's
// close mark or a chip's remove mark. Its name is for screen readers; its tooltip says what it does.
class SymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    SymbolButton(QString symbol, ColorToken color, int size, const QString& name, QWidget* parent = nullptr);
    const QString& symbol() const { return symbol_; }
    ColorToken colorToken() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    ColorToken color_;
};

} // namespace lumo
