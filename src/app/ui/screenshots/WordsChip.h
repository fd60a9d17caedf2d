#pragma once

#include "screenshots/ScreenshotCopy.h"

#include <QAbstractButton>
#include <QPointer>

class QVariantAnimation;

namespace lumo {

class StatusDot;
class ThemedLabel;
class TurningChevron;

// A language's chip in the words card: its state's dot, its name and a chevron, filled while open.
// It is updated in place, so a press never takes away the chip being pressed.
class WordsChip : public QAbstractButton {
    Q_OBJECT
public:
    WordsChip(const ScreenshotCopy::Status& status, bool open, QWidget* parent = nullptr);

    void setStatus(const ScreenshotCopy::Status& status, bool open);
    bool isOpen() const { return open_; }
    // How far the open fill has come in, 0 to 1, and the chevron, moving with the spring.
    double fill() const { return fill_; }
    const TurningChevron& chevron() const { return *chevron_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StatusDot* dot_;
    ThemedLabel* name_;
    void setFill(double fill);

    TurningChevron* chevron_;
    bool open_ = false;
    double fill_ = 0;
    QPointer<QVariantAnimation> filling_;
};

} // namespace lumo
