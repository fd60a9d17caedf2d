#include "app/ui/components/FieldStyle.h"

#include "app/ui/components/Theme.h"

#include <QPlainTextEdit>
#include <QStyleOption>
#include <QTextEdit>

namespace lumo {

namespace {

// Fusion strokes a field's edge in the window colour darkened by this factor.
constexpr int fieldStyleDarkening = 140;

// The option with a window colour that the base style darkens into the field outline.
template <typename Option> Option fieldStyleOutlined(const Option& option) {
    Option outlined(option);
    outlined.palette.setColor(QPalette::Window,
                              Theme::color(ColorToken::fieldOutline).lighter(fieldStyleDarkening));
    return outlined;
}

bool fieldStyleIsTextBox(const QWidget* widget) {
    return qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

} // namespace

FieldStyle::FieldStyle()
    : outlinesFromWindow_(baseStyle()->name().compare("fusion", Qt::CaseInsensitive) == 0) {}

void FieldStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    if (outlinesFromWindow_) {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (frame && (element == PE_FrameLineEdit || (element == PE_Frame && fieldStyleIsTextBox(widget)))) {
            const QStyleOptionFrame outlined = fieldStyleOutlined(*frame);
            QProxyStyle::drawPrimitive(element, &outlined, painter, widget);
            return;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void FieldStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const {
    if (outlinesFromWindow_ && control == CC_ComboBox) {
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            const QStyleOptionComboBox outlined = fieldStyleOutlined(*combo);
            QProxyStyle::drawComplexControl(control, &outlined, painter, widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

} // namespace lumo
