#pragma once

#include <QWidget>

class QVBoxLayout;

namespace lumo {

class ThemedLabel;
struct FunnelTexts;

// From seeing the app to downloading it: the stages with their figures a day and the shares
// between them, or the downloads sentence when a side has no days.
class FunnelStrip : public QWidget {
    Q_OBJECT
public:
    explicit FunnelStrip(QWidget* parent = nullptr);
    void show(const FunnelTexts& texts);

private:
    ThemedLabel* caption_;
    ThemedLabel* sentence_;
    QVBoxLayout* layout_;
    QWidget* stages_ = nullptr;
};

} // namespace lumo
