/*
 * Paints placeholder blocks, four tiles over two cards, and fades the whole widget in and out
 * while it is shown. `followMotion` decides between pulsing and standing still; it runs at each
 * show and whenever the desktop's motion setting changes. The blocks are painted rather than built
 * as widgets, so the fixed height and the painting must both start from `blocksTop`.
 */
#include "app/ui/pricing/LoadingSkeleton.h"

#include "app/ui/components/DesktopMotion.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Spinner.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace lumo {

namespace {

constexpr int skeletonTilesHeight = 64;
constexpr int skeletonCardsHeight = 230;
constexpr double skeletonDimmed = 0.55;
constexpr int skeletonPulsePeriod = 1800;

// Splits the width left after the gaps evenly. At a width of 430 with 4 blocks and gaps of 10, a
// block is (430 - 30) / 4 = 100 wide and they start at 0, 110, 220 and 330.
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
    // Comes after the status row is filled, since `blocksTop` reads its size hint. Without a
    // status the height is 64 + 12 + 230 = 306.
    setFixedHeight(blocksTop() + skeletonTilesHeight + 12 + skeletonCardsHeight);
    // On the whole column, so the spinner and the status text dim with the blocks.
    fade_ = new QGraphicsOpacityEffect(this);
    fade_->setOpacity(1.0);
    setGraphicsEffect(fade_);
    connect(&DesktopMotion::shared(), &DesktopMotion::changed, this, &LoadingSkeleton::followMotion);
}

// `pulse_` is a `QPointer`, so it reads as null once the animation has been deleted, and that
// counts as not pulsing.
bool LoadingSkeleton::pulses() const {
    return pulse_ && pulse_->state() != QAbstractAnimation::Stopped;
}

double LoadingSkeleton::opacity() const {
    return fade_->opacity();
}

// Pulses while shown; with motion reduced it is dimmed at once and stays so. A held clock holds it
// at its first frame until someone sets its time.
void LoadingSkeleton::followMotion() {
    const bool still = Motion::reduced();
    if (!isVisible() || still) {
        if (pulse_) pulse_->stop();
        fade_->setOpacity(still ? skeletonDimmed : 1.0);
        return;
    }
    // A running pulse is left alone, so a second call does not restart it from full strength.
    if (pulses()) return;
    fade_->setOpacity(1.0);
    pulse_ = Motion::pulse(this, skeletonPulsePeriod, skeletonDimmed,
                           [this](const QVariant& value) { fade_->setOpacity(value.toDouble()); });
}

int LoadingSkeleton::blocksTop() const {
    return statusRow_ ? statusRow_->sizeHint().height() + 12 : 0;
}

void LoadingSkeleton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int top = blocksTop();
    // The 12 between the rows here is the same 12 as in the constructor's fixed height; change
    // them together.
    paintSkeletonRow(painter, top, width(), 4, 10, skeletonTilesHeight);
    paintSkeletonRow(painter, top + skeletonTilesHeight + 12, width(), 2, 12, skeletonCardsHeight);
}

// Qt marks a widget visible before its show event, so the visibility check in `followMotion`
// passes here.
void LoadingSkeleton::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followMotion();
}

void LoadingSkeleton::hideEvent(QHideEvent* event) {
    // Stops the animation so it does not run unseen. The opacity stays where it was until the next
    // show, when `followMotion` sets it again.
    if (pulse_) pulse_->stop();
    QWidget::hideEvent(event);
}

} // namespace lumo
