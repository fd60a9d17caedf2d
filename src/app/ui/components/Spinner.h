#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace lumo {

// The small indeterminate progress mark: eight spokes whose brightness turns once a second. While
// motion is held it stands still at its first frame, so pictures of it are stable.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int size = 16, QWidget* parent = nullptr);
    // The spoke drawn brightest, 0 to 7.
    int phase() const { return phase_; }
    bool turning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int phase_ = 0;
    QPointer<QVariantAnimation> turn_;
};

} // namespace lumo
