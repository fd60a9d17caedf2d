#include "app/ui/components/FieldStyle.h"

#include "app/ui/components/Theme.h"

#include <QPlainTextEdit>
#include <QStyleOption>
#include <QTextEdit>
#include <algorithm>
#include <vector>

namespace lumo {

namespace {

// Fusion strokes a field's edge in the window colour darkened by this factor.
constexpr int fieldStyleDarkening = 140;

// The palette with a window colour that the base style darkens into the field outline. The same
// palette comes back for the same source, so the base style's cache of drawn fields, keyed by the
// palette, keeps working.
QPalette fieldStyleOutlinedPalette(const QPalette& source) {
    struct Made {
        qint64 source;
        bool dark;
        QPalette outlined;
    };
    static std::vector<Made> made;
    const bool dark = Appearance::shared().isDark();
    const auto found = std::find_if(made.begin(), made.end(), [&](const Made& entry) {
        return entry.source == source.cacheKey() && entry.dark == dark;
    });
    if (found != made.end()) return found->outlined;
    // Palettes change only with the appearance or a widget of its own colours: a handful in all.
    if (made.size() >= 16) made.clear();
    QPalette outlined(source);
    outlined.setColor(QPalette::Window, Theme::color(ColorToken::fieldOutline).lighter(fieldStyleDarkening));
    made.push_back({source.cacheKey(), dark, outlined});
    return outlined;
}

template <typename Option> Option fieldStyleOutlined(const Option& option) {
    Option outlined(option);
    outlined.palette = fieldStyleOutlinedPalette(option.palette);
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
