#pragma once

#include "app/model/overview/ImpactLists.h"
#include "app/ui/charts/ChartDescription.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QHBoxLayout;
class QStackedLayout;
class QVariantAnimation;

namespace lumo {

class ChartView;
class FilledArea;
class Spinner;
class ThemedLabel;

// First-time downloads day by day around a go-live day, with the old and new daily averages, or
// why there is nothing to draw (a spinner while it is still being read). A new series springs in:
// each day's bar, the scale and the averages move from what is drawn to the new values.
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

    // The spring moving the bars to a new series, while it runs.
    QVariantAnimation* arrival() const;

private:
    // The numbers a frame plots: each day's bar, in the order of the days, the top of the scale and
    // the two daily averages.
    struct Plotted {
        std::vector<double> bars;
        double top = 0;
        double beforeAverage = 0;
        double afterAverage = 0;
        bool operator==(const Plotted&) const = default;
    };
    static Plotted plotted(const std::vector<ImpactLists::DayDownloads>& days);
    static ChartDescription chartDescription(const std::vector<ImpactLists::DayDownloads>& days,
                                             const std::string& version, std::optional<double> liveDay,
                                             int64_t windowDays, const Plotted& frame);
    // What is drawn now, day by day, as the start of a move to `days`; a day not drawn starts at zero.
    Plotted drawnFor(const std::vector<ImpactLists::DayDownloads>& days, const Plotted& target) const;
    void showChart(const std::vector<ImpactLists::DayDownloads>& days);
    void drawFrame(const Plotted& frame);
    void showLegend(const std::string& version, bool hasExcluded);

    QStackedLayout* stack_ = nullptr;
    ChartView* view_ = nullptr;
    FilledArea* placeholder_ = nullptr;
    ThemedLabel* missing_ = nullptr;
    Spinner* spinner_ = nullptr;
    QHBoxLayout* legend_ = nullptr;
    std::vector<ImpactLists::DayDownloads> days_;
    std::string version_;
    std::optional<double> liveDay_;
    int64_t windowDays_ = 0;
    Plotted drawn_;
    Plotted target_;
    QPointer<QVariantAnimation> arrival_;
};

} // namespace lumo
