#pragma once

#include "app/model/Tone.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace lumo {

// The dot that marks agent activity: in its tint with a ring that grows from the dot to 2.4 times
// its size while fading from 35 % to nothing, every 1.4 s (the shared PulseClock), while active; a
// faint still dot when not. The ring spills over the neighbours without changing the layout (it
// is drawn on a sibling overlay). Reduced motion (Motion::reduced, the desktop's setting) keeps the
// ring off, from the moment it changes. Painted rows draw the same dot with `paint`.
class LiveDot : public QWidget {
    Q_OBJECT
public:
    LiveDot(double size, bool active, ColorToken tint, QWidget* parent = nullptr);
    ~LiveDot() override;

    void set(bool active, ColorToken tint);
    bool active() const { return active_; }
    ColorToken tint() const { return tint_; }
    bool ringShown() const;
    // The ring's phase from 0 (dot size, full strength) to 1 (2.4 times, gone).
    static double phase();
    static void setReduceMotion(bool reduce);
    static bool reduceMotion();
    // Draws a dot centred on `centre`, with its ring behind it at the current phase when `pulsing`
    // (and motion is not reduced).
    static void paint(QPainter& painter, QPointF centre, double size, bool active, const QColor& tint, bool pulsing);
    // The square the ring covers at its largest, around the dot's centre.
    static QRectF ringBounds(QPointF centre, double size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class Ring;
    void syncRing();

    double size_;
    bool active_;
    ColorToken tint_;
    // A sibling, which the parent may delete first.
    QPointer<Ring> ring_;
};

} // namespace lumo
