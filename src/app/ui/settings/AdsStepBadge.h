#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace lumo {

class CheckDot;

// A guide step's mark: its number on a pale accent disc, or the done-mark once done. The mark
// comes and goes with the quick spring, growing from its centre as it fades in, while the number
// fades the other way.
class AdsStepBadge : public QWidget {
    Q_OBJECT
public:
    AdsStepBadge(int number, QWidget* parent = nullptr);
    void setDone(bool done);
    bool done() const { return done_; }
    // How far the done-mark has come in: 0 gone, 1 whole.
    double checkShown() const { return shown_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int number_;
    bool done_ = false;
    double shown_ = 0;
    CheckDot* check_;
    QPointer<QVariantAnimation> turn_;
};

} // namespace lumo
