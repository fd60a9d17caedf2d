#pragma once

#include "screenshots/ScreenshotCopy.h"

#include <QAbstractButton>

namespace lumo {

class StatusDot;
class SymbolView;
class ThemedLabel;

// A language's chip in the words card: its state's dot, its name and a chevron, filled while open.
// It is updated in place, so a press never takes away the chip being pressed.
class WordsChip : public QAbstractButton {
    Q_OBJECT
public:
    WordsChip(const ScreenshotCopy::Status& status, bool open, QWidget* parent = nullptr);

    void setStatus(const ScreenshotCopy::Status& status, bool open);
    bool isOpen() const { return open_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StatusDot* dot_;
    ThemedLabel* name_;
    SymbolView* chevron_;
    bool open_ = false;
};

} // namespace lumo
