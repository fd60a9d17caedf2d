#include "app/ui/components/LiveDot.h"

#include "app/ui/components/Theme.h"

#include <QPainter>
#include <QVariantAnimation>
#include <cstdlib>

namespace lumo {

namespace {

bool& liveDotReduceMotion() {
    static bool reduce = std::getenv("LUMO_REDUCE_MOTION") != nullptr;
    return reduce;
}

} // namespace

// The ring, on the parent above the dot's neighbours, so it never takes layout room.
class LiveDot::Ring : public QWidget {
public:
    explicit Ring(LiveDot& dot) : QWidget(dot.parentWidget()), dot_(dot) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    void place() {
        const int extent = static_cast<int>(dot_.size_ * 2.4) + 2;
        const QPoint centre = dot_.geometry().center();
        setGeometry(centre.x() - extent / 2, centre.y() - extent / 2, extent + 1, extent + 1);
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor ring = Theme::color(dot_.tint_);
        ring.setAlphaF(static_cast<float>(0.35 * (1 - dot_.phase_)));
        const double scale = 1 + 1.4 * dot_.phase_;
        const double radius = dot_.size_ / 2 * scale;
        painter.setPen(Qt::NoPen);
        painter.setBrush(ring);
        painter.drawEllipse(QRectF(rect()).center(), radius, radius);
    }

private:
    LiveDot& dot_;
};

LiveDot::LiveDot(double size, bool active, ColorToken tint, QWidget* parent)
    : QWidget(parent), size_(size), active_(active), tint_(tint) {
    const int side = static_cast<int>(size + 0.5);
    setFixedSize(side, side);
    setAccessibleName(QString());
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

LiveDot::~LiveDot() {
    delete ring_.data();
}

void LiveDot::setReduceMotion(bool reduce) {
    liveDotReduceMotion() = reduce;
}

bool LiveDot::reduceMotion() {
    return liveDotReduceMotion();
}

void LiveDot::set(bool active, ColorToken tint) {
    active_ = active;
    tint_ = tint;
    syncRing();
    update();
}

bool LiveDot::ringShown() const {
    return active_ && !reduceMotion();
}

void LiveDot::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    syncRing();
}

void LiveDot::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (ring_) ring_->hide();
    if (pulse_) pulse_->stop();
}

void LiveDot::syncRing() {
    if (!ringShown() || !isVisible() || !parentWidget()) {
        if (ring_) ring_->hide();
        if (pulse_) pulse_->stop();
        return;
    }
    if (!pulse_) {
        pulse_ = new QVariantAnimation(this);
        pulse_->setStartValue(0.0);
        pulse_->setEndValue(1.0);
        pulse_->setDuration(1400);
        pulse_->setEasingCurve(QEasingCurve::OutCubic);
        pulse_->setLoopCount(-1);
        connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            phase_ = value.toDouble();
            if (ring_) {
                ring_->place();
                ring_->update();
            }
        });
    }
    if (!ring_) ring_ = new Ring(*this);
    ring_->place();
    ring_->show();
    // The ring goes behind the dot.
    raise();
    if (pulse_->state() != QAbstractAnimation::Running) pulse_->start();
}

void LiveDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(active_ ? tint_ : ColorToken::faintText));
    painter.drawEllipse(QRectF(rect()));
}

} // namespace lumo
