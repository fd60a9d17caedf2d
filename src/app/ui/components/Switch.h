#pragma once

#include <QAbstractButton>
#include <QPointer>

class QVariantAnimation;

namespace lumo {

// An on/off switch with an optional label before it; the knob slides with the toggle spring.
class Switch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(const QString& label = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // Where the knob is, from 0 (off) to 1 (on).
    double position() const { return position_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void slideTo(bool on);

    double position_ = 0;
    QPointer<QVariantAnimation> slide_;
};

} // namespace lumo
