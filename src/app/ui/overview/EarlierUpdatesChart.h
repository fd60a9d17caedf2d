#pragma once

#include "app/ui/charts/ChartDescription.h"
#include "pricing/ReleaseImpact.h"

#include <QWidget>
#include <vector>

namespace lumo {

class ChartView;

// How first-time downloads changed after each earlier update, one bar per version.
class EarlierUpdatesChart : public QWidget {
    Q_OBJECT
public:
    explicit EarlierUpdatesChart(QWidget* parent = nullptr);
    void show(const std::vector<ReleaseImpact>& history);
    static ChartDescription chartDescription(const std::vector<ReleaseImpact>& history);

private:
    ChartView* view_ = nullptr;
};

} // namespace lumo
