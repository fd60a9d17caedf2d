#include "app/ui/pricing/LoadingSkeleton.h"

#include "app/ui/components/DesktopMotion.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Spinner.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace lumo {

namespace {

constexpr int skeletonTilesHeight = 64;
constexpr int skeletonCardsHeight = 230;

void paintSkeletonRow(QPainter& painter, int top, int width, int count, int gap, int height) {
    const double blockWidth = (width - gap * (count - 1)) / static_cast<double>(count);
    for (int i = 0; i < count; ++i) {
        QPainterPath block;
        block.addRoundedRect(QRectF(i * (blockWidth + gap), top, blockWidth, height), 8, 8);
        painter.fillPath(block, Theme::color(ColorToken::subtleFill));
    }
}

} // namespace

LoadingSkeleton::LoadingSkeleton(const std::optional<QString>& status, QWidget* parent) : QWidget(parent) {
    setAccessibleName(status.value_or(tr("Loading")));
    if (status) {
        statusRow_ = new QWidget(this);
        auto* row = new QHBoxLayout(statusRow_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(new Spinner(16, statusRow_));
        row->addWidget(new ThemedLabel(*status, ColorToken::secondaryText, statusRow_), 1);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(statusRow_);
        column->addStretch(1);
    }
    setFixedHeight(blocksTop() + skeletonTilesHeight + 12 + skeletonCardsHeight);
    pulse_ = new QVariantAnimation(this);
    pulse_->setDuration(900);
    pulse_->setStartValue(1.0);
    pulse_->setEndValue(0.55);
    pulse_->setEasingCurve(QEasingCurve::InOutSine);
    connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        opacity_ = value.toDouble();
        update();
    });
    // There and back, for as long as it shows.
    connect(pulse_, &QVariantAnimation::finished, this, [this] {
        pulse_->setDirection(pulse_->direction() == QAbstractAnimation::Forward
                                 ? QAbstractAnimation::Backward
                                 : QAbstractAnimation::Forward);
        pulse_->start();
    });
    connect(&DesktopMotion::shared(), &DesktopMotion::changed, this, &LoadingSkeleton::followMotion);
}

bool LoadingSkeleton::pulses() const {
    return pulse_->state() == QAbstractAnimation::Running;
}

// Pulses while shown; with motion reduced it is dimmed at once and stays so.
void LoadingSkeleton::followMotion() {
    const bool still = Motion::reduced();
    if (!isVisible() || still) {
        pulse_->stop();
        if (still) opacity_ = pulse_->endValue().toDouble();
        update();
        return;
    }
    if (!pulses()) pulse_->start();
}

int LoadingSkeleton::blocksTop() const {
    return statusRow_ ? statusRow_->sizeHint().height() + 12 : 0;
}

void LoadingSkeleton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    const int top = blocksTop();
    paintSkeletonRow(painter, top, width(), 4, 10, skeletonTilesHeight);
    paintSkeletonRow(painter, top + skeletonTilesHeight + 12, width(), 2, 12, skeletonCardsHeight);
}

void LoadingSkeleton::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followMotion();
}

void LoadingSkeleton::hideEvent(QHideEvent* event) {
    pulse_->stop();
    QWidget::hideEvent(event);
}

} // namespace lumo
