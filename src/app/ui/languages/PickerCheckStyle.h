#pragma once

#include <QProxyStyle>

namespace lumo {

// A list's tick boxes drawn in the theme's colours, read at paint time so they follow a light/dark
// switch: the platform style outlines an unticked box too faintly on the dark surface.
class PickerCheckStyle : public QProxyStyle {
    Q_OBJECT
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace lumo
