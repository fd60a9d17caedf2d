#pragma once

#include <QWidget>
#include <optional>

class QVariantAnimation;

namespace lumo {

class ThemedLabel;

// The pulsing placeholder shown while App Store Connect or prices are read: an optional status
// line, then blocks where the tiles and cards will be. With motion reduced it stays dimmed, still.
class LoadingSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit LoadingSkeleton(const std::optional<QString>& status, QWidget* parent = nullptr);

    bool pulses() const;
    double blocksOpacity() const { return opacity_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int blocksTop() const;
    void followMotion();

    QWidget* statusRow_ = nullptr;
    QVariantAnimation* pulse_;
    double opacity_ = 1.0;
};

} // namespace lumo
