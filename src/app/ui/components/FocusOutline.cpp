/*
 * Shows a focus ring as a sibling widget laid over the target's surroundings. An event filter on
 * the target drives it: gaining focus places, shows and raises the ring, moving or resizing refits
 * it while visible, and losing focus or hiding removes it.
 */
#include "app/ui/components/FocusOutline.h"

#include "app/ui/components/Accessibility.h"
#include "app/ui/components/FocusRing.h"

#include <QEvent>
#include <QPainter>

namespace lumo {

namespace {

// The ring's stroke reaches 2 px beyond the target, so 3 px leaves one to spare for its smoothed
// edge.
constexpr int ringRoom = 3;
constexpr const char* followedProperty = "lumoFocusOutline";

} // namespace

void FocusOutline::follow(QWidget& target) {
    // A target without a parent is left unmarked, so a later call can still give it a ring.
    if (target.property(followedProperty).toBool() || !target.parentWidget()) return;
    target.setProperty(followedProperty, true);
    new FocusOutline(target);
}

FocusOutline::FocusOutline(QWidget& target) : QWidget(target.parentWidget()), target_(&target) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    Accessibility::makeDecorative(*this);
    hide();
    target.installEventFilter(this);
}

bool FocusOutline::eventFilter(QObject* watched, QEvent* event) {
    if (watched != target_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        place();
        show();
        raise();
        break;
    case QEvent::FocusOut:
    case QEvent::Hide:
        hide();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (isVisible()) place();
        break;
    default:
        break;
    }
    // The event is passed on, so the target still handles it itself.
    return QWidget::eventFilter(watched, event);
}

void FocusOutline::place() {
    setGeometry(target_->geometry().adjusted(-ringRoom, -ringRoom, ringRoom, ringRoom));
}

void FocusOutline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFocusRing(painter, QRectF(rect()).adjusted(ringRoom, ringRoom, -ringRoom, -ringRoom));
}

} // namespace lumo
