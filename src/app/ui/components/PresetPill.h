#pragma once

#include <QAbstractButton>

namespace lumo {

// A choice among presets drawn as a capsule: filled with the text colour while on, outlined while
// off (its title brighter under the pointer). The title never wraps or truncates; the whole
// capsule is the button.
class PresetPill : public QAbstractButton {
    Q_OBJECT
public:
    PresetPill(const QString& title, bool on, QWidget* parent = nullptr);
    bool isOn() const { return on_; }
    void setOn(bool on);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool on_;
};

} // namespace lumo
