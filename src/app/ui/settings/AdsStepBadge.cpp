#include "app/ui/settings/AdsStepBadge.h"

#include "app/ui/components/Accessibility.h"
#include "app/ui/components/CheckDot.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Theme.h"

#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>

namespace lumo {

AdsStepBadge::AdsStepBadge(int number, QWidget* parent) : QWidget(parent), number_(number) {
    setFixedSize(20, 20);
    check_ = new CheckDot(this);
    check_->hide(); // painted by the badge, scaled and faded
    // Painted, so a screen reader hears the step and whether it is done in words.
    setAccessibleName(tr("Step %1").arg(number));
    Accessibility::setValue(*this, {});
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void AdsStepBadge::setDone(bool done) {
    if (done == done_) return;
    done_ = done;
    Accessibility::setValue(*this, done ? tr("Done") : QString());
    delete turn_;
    if (!isVisible()) { // the state it opens in takes no animation
        shown_ = done ? 1 : 0;
        update();
        return;
    }
    turn_ = Motion::run(this, Motion::springy(), shown_, done ? 1.0 : 0.0, [this](const QVariant& value) {
        shown_ = value.toDouble();
        update();
    });
}

void AdsStepBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double check = std::clamp(shown_, 0.0, 1.0);
    if (check < 1) {
        painter.setOpacity(1 - check);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::translucent(ColorToken::accent, 0.15));
        painter.drawEllipse(QRectF(rect()));
        painter.setPen(Theme::color(ColorToken::text));
        painter.setFont(Theme::font(TextStyle::caption, QFont::Bold));
        painter.drawText(rect(), Qt::AlignCenter, QString::number(number_));
    }
    if (shown_ <= 0) return;
    // The spring may carry the scale a little past whole; the fade stops at opaque.
    const QPointF centre = QRectF(rect()).center();
    const double scale = std::max(shown_, 0.00001);
    painter.setOpacity(check);
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    check_->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
}

} // namespace lumo
