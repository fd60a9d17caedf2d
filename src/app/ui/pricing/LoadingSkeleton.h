#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

class QGraphicsOpacityEffect;

namespace lumo {

// The pulsing placeholder shown while App Store Connect or prices are read: an optional status
// line, then blocks where the tiles and cards will be. The whole column, status line included,
// pulses between full strength and 0.55; with motion reduced it stays at 0.55, still.
class LoadingSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit LoadingSkeleton(const std::optional<QString>& status, QWidget* parent = nullptr);

    bool pulses() const;
    double opacity() const;
    // The pulse while it pulses, there and back over 1.8 s, for pictures of a moment and held clocks.
    QVariantAnimation& pulse() { return *pulse_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int blocksTop() const;
    void followMotion();

    QWidget* statusRow_ = nullptr;
    QGraphicsOpacityEffect* fade_;
    QPointer<QVariantAnimation> pulse_;
};

} // namespace lumo
