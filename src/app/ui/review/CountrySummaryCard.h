#pragma once

#include "app/model/review/ReviewFilter.h"
#include "app/model/review/ReviewMetric.h"
#include "app/ui/components/Surfaces.h"

#include <optional>
#include <string>
#include <vector>

class QVBoxLayout;

namespace lumo {

class CountryDetailPane;
class CountryGridView;
class ExpandBox;
class SegmentedPicker;
class WideSplit;
struct CountryReview;
struct VisibilityImpact;

// "Every country at a glance": the sentence that counts better and worse countries, the metric and
// filter controls, the colour legend, and the region grid beside one country's detail. The metric,
// filter and selection belong to the review screen; the card reports a change and shows what it is
// given.
class CountrySummaryCard : public Card {
    Q_OBJECT
public:
    explicit CountrySummaryCard(QWidget* parent = nullptr);

    struct State {
        ReviewMetric metric = ReviewMetric::downloads;
        ReviewFilter filter = ReviewFilter::all;
        std::optional<std::string> selected;
    };
    // `picked`: the selection changed by a tap on a tile, which moves it with the quick spring.
    void set(const std::vector<CountryReview>& rows, const VisibilityImpact* analysis, const State& state,
             bool picked = false);

    CountryGridView& grid() { return *grid_; }
    SegmentedPicker& metricPicker() { return *metricPicker_; }
    SegmentedPicker& filterPicker() { return *filterPicker_; }
    QString sentence() const;
    // The code of the country in the detail pane, empty without one.
    QString detailCode() const { return detailCode_; }

Q_SIGNALS:
    void metricPicked(ReviewMetric metric);
    void filterPicked(ReviewFilter filter);
    void countryPicked(const QString& code);
    void planRequested(const QString& code);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class LegendSwatch;
    QWidget* controls();
    QWidget* legend();
    void arrangeControls();
    void showDetail(const CountryReview* row, const VisibilityImpact* analysis, bool picked);

    ThemedLabel* sentence_;
    SegmentedPicker* metricPicker_;
    SegmentedPicker* filterPicker_;
    QWidget* controls_ = nullptr;
    std::vector<ThemedLabel*> legendTexts_;
    CountryGridView* grid_;
    QWidget* detailArea_;
    ExpandBox* detailBox_;
    QVBoxLayout* detailLayout_;
    CountryDetailPane* detail_ = nullptr;
    QString detailCode_;
    // What the pane shows, to remake it only when that changes.
    const std::vector<CountryReview>* detailRows_ = nullptr;
    const CountryReview* detailRow_ = nullptr;
};

} // namespace lumo
