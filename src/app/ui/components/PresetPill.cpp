#include "app/ui/components/PresetPill.h"

#include "app/ui/components/Theme.h"

#include <QPainter>

namespace lumo {

PresetPill::PresetPill(const QString& title, bool on, QWidget* parent) : QAbstractButton(parent), on_(on) {
    setText(title);
    setFont(Theme::font(TextStyle::callout, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void PresetPill::setOn(bool on) {
    if (on == on_) return;
    on_ = on;
    update();
}

QSize PresetPill::sizeHint() const {
    return {fontMetrics().horizontalAdvance(text()) + 22, fontMetrics().height() + 8};
}

void PresetPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = capsule.height() / 2;
    ColorToken textColor = ColorToken::surface;
    if (on_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(ColorToken::text));
    } else {
        painter.setPen(QPen(Theme::color(ColorToken::border), 1));
        painter.setBrush(Qt::NoBrush);
        textColor = underMouse() ? ColorToken::text : ColorToken::secondaryText;
    }
    painter.drawRoundedRect(capsule, radius, radius);
    painter.setPen(Theme::color(textColor));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace lumo
