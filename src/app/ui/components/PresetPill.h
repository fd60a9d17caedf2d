#pragma once

#include <QAbstractButton>
#include <QPointer>

class QVariantAnimation;

namespace lumo {

// A choice among presets drawn as a capsule: filled with the text colour while on, outlined while
// off (its title brighter under the pointer). The title never wraps or truncates; the whole
// capsule is the button.
class PresetPill : public QAbstractButton {
    Q_OBJECT
public:
    PresetPill(const QString& title, bool on, QWidget* parent = nullptr);
    bool isOn() const { return on_; }
    // Jumps to the state; `animated` moves there with the quick spring instead (a shown choice
    // that changed).
    void setOn(bool on, bool animated = false);
    // How far the look is from off (0) to on (1).
    double shade() const { return shade_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setShade(double shade);

    bool on_;
    double shade_;
    QPointer<QVariantAnimation> turn_;
};

} // namespace lumo
