/*
 * Paints short transitions as an overlay widget on the target's parent, whose opacity follows an
 * animated strength. A fade begins at strength 1, covering the new content with the old picture,
 * and each animation step first refits the overlay to the target and then lowers the strength,
 * which schedules a repaint. The plain form lets the live target show through, while the covering
 * form paints an opaque blend of two pictures. When the animation finishes, the overlay is queued
 * for deletion.
 */
#include "app/ui/components/Fades.h"

#include "app/ui/components/Motion.h"
#include "app/ui/components/Theme.h"

#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>

namespace lumo {

Veil::Veil(ColorToken backdrop, QWidget* parent) : QWidget(parent), backdrop_(backdrop) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void Veil::setStrength(double strength) {
    strength_ = std::clamp(strength, 0.0, 1.0);
    update();
}

void Veil::paintEvent(QPaintEvent*) {
    if (strength_ <= 0) return;
    QColor fill = Theme::color(backdrop_);
    // The strength becomes the fill's alpha, so 0.25 leaves three quarters of what lies beneath
    // visible.
    fill.setAlphaF(static_cast<float>(strength_));
    QPainter(this).fillRect(rect(), fill);
}

CrossFade::CrossFade(QWidget& target, const QPixmap& before, const QRect& beforeRect, ColorToken backdrop)
    : Veil(backdrop, target.parentWidget()), target_(&target), before_(before), beforeRect_(beforeRect) {
    // Full strength and the right geometry come before show(), so the first frame hides the new
    // content instead of flashing it.
    setStrength(1);
    follow();
    show();
    raise();
}

QPixmap CrossFade::snapshot(QWidget& widget) {
    const qreal ratio = widget.devicePixelRatioF();
    // The pixmap is sized in device pixels: a 100 by 40 widget at ratio 2 gives 200 by 80, which
    // still draws as 100 by 40 once the ratio is set.
    QPixmap shot(widget.size() * ratio);
    shot.setDevicePixelRatio(ratio);
    shot.fill(Qt::transparent);
    widget.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    return shot;
}

CrossFade* CrossFade::over(const QWidget& target) {
    if (!target.parentWidget()) return nullptr;
    for (CrossFade* fade : target.parentWidget()->findChildren<CrossFade*>(Qt::FindDirectChildrenOnly))
        if (fade->target_ == &target) return fade;
    return nullptr;
}

CrossFade* CrossFade::start(QWidget& target, const QPixmap& before, const QRect& beforeRect, ColorToken backdrop,
                            const MotionCurve& curve) {
    if (!target.parentWidget()) return nullptr;
    // The running fade is deleted at once rather than later, so over() can't find two for one
    // target.
    delete over(target);
    auto* fade = new CrossFade(target, before, beforeRect, backdrop);
    fade->animation_ = Motion::run(fade, curve, 1.0, 0.0, [fade](const QVariant& value) {
        fade->follow();
        fade->setStrength(value.toDouble());
    });
    connect(fade->animation_, &QAbstractAnimation::finished, fade, &QObject::deleteLater);
    return fade;
}

CrossFade* CrossFade::startCovering(QWidget& target, const QPixmap& before, const QRect& beforeRect,
                                    ColorToken backdrop, const MotionCurve& curve, int rise) {
    if (!target.parentWidget()) return nullptr;
    delete over(target);
    auto* fade = new CrossFade(target, before, beforeRect, backdrop);
    fade->covering_ = true;
    fade->rise_ = rise;
    // Qt no longer clears the area before painting, which obliges paintCovering to fill the whole
    // rectangle on each paint.
    fade->setAttribute(Qt::WA_OpaquePaintEvent);
    fade->animation_ = Motion::run(fade, curve, 1.0, 0.0, [fade](const QVariant& value) {
        fade->follow();
        fade->setStrength(value.toDouble());
    });
    connect(fade->animation_, &QAbstractAnimation::finished, fade, &QObject::deleteLater);
    return fade;
}

// The veil covers the target where it is now and the old content where it was.
void CrossFade::follow() {
    const QRect cover = target_ ? target_->geometry().united(beforeRect_) : beforeRect_;
    if (cover != geometry()) setGeometry(cover);
}

void CrossFade::paintEvent(QPaintEvent*) {
    const double strength = this->strength();
    if (covering_) {
        QPainter painter(this);
        paintCovering(painter);
        return;
    }
    if (strength <= 0) return;
    QPainter painter(this);
    if (target_) {
        QColor fill = Theme::color(backdrop());
        fill.setAlphaF(static_cast<float>(strength));
        // Geometry is kept in the parent's coordinates; subtracting the overlay's own position
        // turns it into local ones.
        painter.fillRect(target_->geometry().translated(-pos()), fill);
    }
    if (!before_.isNull()) {
        painter.setOpacity(strength);
        painter.drawPixmap(beforeRect_.translated(-pos()), before_);
    }
}

// The new content's picture is taken when it first shows through, a turn after the change, when its
// layout has settled; again only if the target is resized meanwhile.
void CrossFade::paintCovering(QPainter& painter) {
    const double strength = this->strength();
    painter.fillRect(rect(), Theme::color(backdrop()));
    if (target_ && strength < 1) {
        if (after_.isNull() || after_.deviceIndependentSize().toSize() != target_->size())
            after_ = snapshot(*target_);
        // The two pictures have complementary opacities: at strength 0.25 the new one is drawn at
        // 0.75 and the old one at 0.25, and a rise of 8 leaves the new one 2 px below its place.
        painter.setOpacity(1 - strength);
        painter.drawPixmap(QPointF(target_->geometry().translated(-pos()).topLeft()) + QPointF(0, lift()),
                           after_);
    }
    if (!before_.isNull() && strength > 0) {
        painter.setOpacity(strength);
        painter.drawPixmap(beforeRect_.translated(-pos()), before_);
    }
}

} // namespace lumo
