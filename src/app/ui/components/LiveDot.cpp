/*
 * Draws a dot with a pulsing ring, either as a widget or straight into another painter. The widget
 * paints only its dot, while the ring is a separate widget on the same parent. Showing, hiding, a
 * new state and a change of the desktop's motion setting all lead to the ring being shown and
 * subscribed to the clock, or hidden and unsubscribed. Both ways of drawing read the phase from
 * the one shared clock, so all rings beat together.
 */
#include "app/ui/components/LiveDot.h"

#include "app/ui/components/Accessibility.h"
#include "app/ui/components/DesktopMotion.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/PulseClock.h"
#include "app/ui/components/Theme.h"

#include <QPainter>

namespace lumo {

namespace {

constexpr double liveDotRingScale = 2.4;

// The ring at the beat's phase: from the dot's size at 35 % to 2.4 times, gone.
void liveDotPaintRing(QPainter& painter, QPointF centre, double size, QColor tint) {
    // Halfway, at phase 0.5, a dot of size 10 has a ring of radius 5 × (1 + 1.4 × 0.5) = 8.5 at an
    // alpha of 0.175.
    const double phase = PulseClock::shared().phase();
    tint.setAlphaF(static_cast<float>(0.35 * (1 - phase)));
    const double radius = size / 2 * (1 + (liveDotRingScale - 1) * phase);
    painter.setBrush(tint);
    painter.drawEllipse(centre, radius, radius);
}

} // namespace

// The ring, on the parent above the dot's neighbours, so it never takes layout room.
class LiveDot::Ring : public QWidget {
public:
    explicit Ring(LiveDot& dot) : QWidget(dot.parentWidget()), dot_(dot) {
        // The ring lies over the neighbours, so clicks have to pass through it to them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        Accessibility::makeDecorative(*this);
    }
    void place() {
        const QRect bounds = ringBounds(QRectF(dot_.geometry()).center(), dot_.size_).toAlignedRect();
        // This runs on every beat of the clock, so the geometry is set only when the dot has
        // moved.
        if (bounds != geometry()) setGeometry(bounds);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QPointF centre = QRectF(rect()).center();
        // Only the ring: the dot itself paints on top of it.
        paintRing(painter, centre);
    }

private:
    void paintRing(QPainter& painter, QPointF centre) const {
        painter.setRenderHint(QPainter::Antialiasing);
        QColor ring = Theme::color(dot_.tint_);
        const double phase = LiveDot::phase();
        ring.setAlphaF(static_cast<float>(0.35 * (1 - phase)));
        const double radius = dot_.size_ / 2 * (1 + (liveDotRingScale - 1) * phase);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ring);
        painter.drawEllipse(centre, radius, radius);
    }

    // Stays valid because the dot deletes its ring in its own destructor.
    LiveDot& dot_;
};

LiveDot::LiveDot(double size, bool active, ColorToken tint, QWidget* parent)
    : QWidget(parent), size_(size), active_(active), tint_(tint) {
    // Rounds to the nearest whole pixel: 6.5 becomes 7.
    const int side = static_cast<int>(size + 0.5);
    setFixedSize(side, side);
    // Screen readers skip it: whatever it marks says so in words beside it.
    Accessibility::makeDecorative(*this);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    connect(&DesktopMotion::shared(), &DesktopMotion::changed, this, &LiveDot::syncRing);
}

LiveDot::~LiveDot() {
    // The pointer is null when the parent has already deleted the ring, and deleting null does
    // nothing.
    delete ring_.data();
}

void LiveDot::setReduceMotion(bool reduce) {
    Motion::setReduced(reduce);
}

bool LiveDot::reduceMotion() {
    return Motion::reduced();
}

double LiveDot::phase() {
    return PulseClock::shared().phase();
}

QRectF LiveDot::ringBounds(QPointF centre, double size) {
    // Half the largest ring plus 1 px of room for its soft edge: size 10 reaches 13 px, a square
    // of 26.
    const double reach = size * liveDotRingScale / 2 + 1;
    return {centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach};
}

void LiveDot::paint(QPainter& painter, QPointF centre, double size, bool active, const QColor& tint, bool pulsing) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (active && pulsing && !reduceMotion()) liveDotPaintRing(painter, centre, size, tint);
    // An inactive dot ignores the tint.
    painter.setBrush(active ? tint : Theme::color(ColorToken::faintText));
    painter.drawEllipse(centre, size / 2, size / 2);
    painter.restore();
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
    // The ring is a sibling, so hiding the dot alone would leave it on screen.
    if (ring_) ring_->hide();
    PulseClock::shared().unsubscribe(this);
}

// Brings ring and clock in line with the current state, and can be called at any time. The ring
// needs a parent to lie on and a visible dot to surround.
void LiveDot::syncRing() {
    if (!ringShown() || !isVisible() || !parentWidget()) {
        if (ring_) ring_->hide();
        PulseClock::shared().unsubscribe(this);
        return;
    }
    if (!ring_) ring_ = new Ring(*this);
    ring_->place();
    ring_->show();
    // The ring goes behind the dot.
    raise();
    PulseClock::shared().subscribe(this, [this] {
        if (!ring_) return;
        // Placed again on each beat, so the ring follows a dot that its layout has moved.
        ring_->place();
        ring_->update();
    });
}

void LiveDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Pulsing is off here because the ring widget draws the ring, which would be cut off at this
    // widget's edge.
    paint(painter, QRectF(rect()).center(), size_, active_, Theme::color(tint_), false);
}

} // namespace lumo
