#pragma once

#include "app/model/ImpactLists.h"
#include "app/ui/charts/ChartDescription.h"

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QHBoxLayout;
class QStackedLayout;

namespace lumo {

class ChartView;
class FilledArea;
class Spinner;
class ThemedLabel;

// First-time downloads day by day around a go-live day, with the old and new daily averages, or
// why there is nothing to draw (a spinner while it is still being read).
class DownloadsChart : public QWidget {
    Q_OBJECT
public:
    explicit DownloadsChart(QWidget* parent = nullptr);
    void show(const std::vector<ImpactLists::DayDownloads>& days, const std::string& version,
              std::optional<double> liveDay, int64_t windowDays, const std::optional<std::string>& missing);

    static ChartDescription chartDescription(const std::vector<ImpactLists::DayDownloads>& days,
                                             const std::string& version, std::optional<double> liveDay,
                                             int64_t windowDays);
    const ThemedLabel& missingLabel() const { return *missing_; }
    // The box in place of the chart while there is nothing to draw.
    const QWidget& placeholder() const;
    bool showsChart() const;

private:
    void showLegend(const std::string& version, bool hasExcluded);

    QStackedLayout* stack_ = nullptr;
    ChartView* view_ = nullptr;
    FilledArea* placeholder_ = nullptr;
    ThemedLabel* missing_ = nullptr;
    Spinner* spinner_ = nullptr;
    QHBoxLayout* legend_ = nullptr;
};

} // namespace lumo
