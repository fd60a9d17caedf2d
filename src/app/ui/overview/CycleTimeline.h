#pragma once

#include "store/Cycle.h"

#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

class QHBoxLayout;

namespace lumo {

class Bar;
class InfoTip;
class StatusDot;
class ThemedLabel;

// The cycle's stages as a strip with the current one marked, and one line on where it stands.
class CycleTimeline : public QWidget {
    Q_OBJECT
public:
    explicit CycleTimeline(const QStringList& stages, QWidget* parent = nullptr);
    void show(const std::optional<Cycle>& cycle, double now);

    // The strip's cells, in order.
    const std::vector<QWidget*>& cells() const { return cells_; }
    const ThemedLabel& detailText() const { return *detailText_; }
    QWidget& detailRow() const { return *detailRow_; }

private:
    class Cell;
    std::vector<QWidget*> cells_;
    QWidget* detailRow_;
    Bar* bar_;
    StatusDot* dot_;
    ThemedLabel* detailText_;
    InfoTip* settlingInfo_;
    InfoTip* cycleInfo_;
};

} // namespace lumo
