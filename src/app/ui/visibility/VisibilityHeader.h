#pragma once

#include <QWidget>

namespace lumo {

class ThemedLabel;
class StatusDot;
struct VisibilityHeaderTexts;

// The top of the visibility card: the question and headline on the left, the verdict figure with
// the impressions a day before and after on the right. Updated in place.
class VisibilityHeader : public QWidget {
    Q_OBJECT
public:
    explicit VisibilityHeader(QWidget* parent = nullptr);
    void show(const VisibilityHeaderTexts& texts);

private:
    ThemedLabel* question_;
    ThemedLabel* headline_;
    ThemedLabel* window_;
    ThemedLabel* jointRelease_;
    QWidget* spikeRow_;
    ThemedLabel* spikeNote_;
    ThemedLabel* figure_;
    ThemedLabel* verdictLines_[2];
};

} // namespace lumo
