#pragma once

#include <QProxyStyle>

namespace lumo {

// The application's style: the platform's own, with the edges of text fields and pop-up buttons in
// the field outline colour. The platform style derives them from the window colour, which in dark
// comes out darker than the card a field sits on, so fields lost their edges.
class FieldStyle : public QProxyStyle {
    Q_OBJECT
public:
    FieldStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    // Whether the base style draws field edges from the palette's window colour (and so can be
    // given the outline through it).
    bool outlinesFromWindow_;
};

} // namespace lumo
