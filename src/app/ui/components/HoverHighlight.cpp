/*
 * Paints an accent fill whose opacity follows the pointer. An event filter on the widget turns
 * enter, leave and hide into a target strength, and an animation moves strength_ towards it,
 * asking for a repaint at each step. The widget's own paint event then draws the fill at the
 * current strength, so painting only reads state and never starts a fade.
 */
#include "app/ui/components/HoverHighlight.h"

#include "app/ui/components/Motion.h"
#include "app/ui/components/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>

namespace lumo {

namespace {

constexpr int hoverFadeMilliseconds = 120;

} // namespace

void paintHoverFill(QPainter& painter, const QRectF& shape, double cornerRadius, double strength) {
    if (strength <= 0) return;
    QColor fill = Theme::color(ColorToken::accentFill);
    // This replaces the alpha of the theme colour rather than multiplying it, and a strength above
    // 1 counts as 1.
    fill.setAlphaF(static_cast<float>(std::min(strength, 1.0)));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (cornerRadius <= 0) {
        painter.fillRect(shape, fill);
    } else {
        QPainterPath path;
        path.addRoundedRect(shape, cornerRadius, cornerRadius);
        painter.fillPath(path, fill);
    }
    painter.restore();
}

// The fade is a child of the widget it refers to, so the two are destroyed together.
HoverFade::HoverFade(QWidget& widget, double cornerRadius)
    : QObject(&widget), widget_(widget), cornerRadius_(cornerRadius) {
    widget_.setAttribute(Qt::WA_Hover);
    widget_.installEventFilter(this);
}

void HoverFade::paint(QPainter& painter, const QRectF& shape) const {
    paintHoverFill(painter, shape, cornerRadius_, strength_);
}

bool HoverFade::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &widget_) {
        const QEvent::Type type = event->type();
        // The flag lets a repeated enter or leave pass without restarting the fade.
        if (type == QEvent::Enter && !hovering_) {
            hovering_ = true;
            fadeTo(1);
        } else if ((type == QEvent::Leave || type == QEvent::Hide) && hovering_) {
            hovering_ = false;
            fadeTo(0);
        }
    }
    return QObject::eventFilter(watched, event);
}

// Starts from the present strength, not from an end: leaving when the fill has reached 0.4 fades
// from 0.4 to 0 without a jump. The earlier fade is stopped first, or both would write strength_
// in turn.
void HoverFade::fadeTo(double strength) {
    if (fade_) fade_->stop();
    fade_ = Motion::run(this, Motion::easeOut(hoverFadeMilliseconds), strength_, strength,
                        [this](const QVariant& value) {
                            strength_ = value.toDouble();
                            widget_.update();
                        });
}

HoverHighlight::HoverHighlight(int cornerRadius, QWidget* parent)
    : QWidget(parent), fade_(new HoverFade(*this, cornerRadius)) {}

void HoverHighlight::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    fade_->paint(painter, QRectF(rect()));
}

} // namespace lumo
