#pragma once

#include <QPushButton>

namespace lumo {

// The window's push buttons, painted from the theme: `prominent`, filled with the accent, for the
// one primary action of a view; `bordered` for the others; `link`, accent text alone, for quiet
// actions inside text. A push button, so a sheet's default and Return work as usual. Any style may
// lead with a symbol in the text's colour, and be destructive (the bad colour instead of the accent).
class ActionButton : public QPushButton {
    Q_OBJECT
public:
    enum class Style { prominent, bordered, link };

    ActionButton(const QString& text, Style style, QWidget* parent = nullptr);
    Style style() const { return style_; }
    // A symbol of the kit's Symbols before the text; empty for none.
    void setSymbol(const QString& name);
    const QString& symbol() const { return symbol_; }
    void setDestructive(bool destructive);
    bool isDestructive() const { return destructive_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int symbolSize() const;

    Style style_;
    QString symbol_;
    bool destructive_ = false;
};

// A link-style button in the caption font (or another).
class LinkButton : public ActionButton {
    Q_OBJECT
public:
    explicit LinkButton(const QString& text, QWidget* parent = nullptr);
    LinkButton(const QString& text, const QFont& font, QWidget* parent = nullptr);
};

} // namespace lumo
