#pragma once

#include "app/model/Tone.h"
#include "app/ui/components/Motion.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace lumo {

// A disclosure's chevron that turns between its closed and open angles with a spring: by default
// "chevron.right" turned a quarter clockwise while open, with the expand spring. Decorative: the
// row it sits in says whether it is open.
class TurningChevron : public QWidget {
    Q_OBJECT
public:
    TurningChevron(int size, ColorToken color, QWidget* parent = nullptr);
    TurningChevron(int size, ColorToken color, QFont::Weight weight, QWidget* parent = nullptr);
    void setSymbol(const QString& name);
    // Degrees clockwise, closed and open.
    void setAngles(double closed, double open);
    void setCurve(const MotionCurve& curve);
    // Turns from wherever it stands; without animation, or while it isn't shown, it jumps there.
    void setOpen(bool open, bool animated = true);
    bool isOpen() const { return open_; }
    double angle() const { return angle_; }
    QFont::Weight weight() const { return weight_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setAngle(double angle);

    ColorToken color_;
    QFont::Weight weight_ = QFont::Normal;
    QString symbol_ = QStringLiteral("chevron.right");
    double closedAngle_ = 0;
    double openAngle_ = 90;
    MotionCurve curve_ = Motion::springy();
    bool open_ = false;
    double angle_ = 0;
    QPointer<QVariantAnimation> turning_;
};

} // namespace lumo
