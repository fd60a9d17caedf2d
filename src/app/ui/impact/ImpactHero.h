#pragma once

#include "app/ui/components/Surfaces.h"
#include "store/Release.h"
#include "store/TrackedApp.h"

#include <memory>
#include <vector>

class QHBoxLayout;
class QPushButton;

namespace lumo {

class ImpactModel;
class ElsewhereBlock;
class ExpandBox;
class ImpactHeadlineView;
class MetricTileView;
class RanksTileView;
class Spinner;
struct ImpactSummary;

// Whether the latest update worked, on the overview: the title row with where the numbers come
// from, the verdict, the number tiles, the changed countries against the rest and the keywords that
// moved most. Refreshed in place from the impact's fields; its one action asks for the review step.
class ImpactHero : public CardSurface {
    Q_OBJECT
public:
    ImpactHero(const ImpactModel& impact, const TrackedApp& app, const Release& release,
               QWidget* parent = nullptr);

    ImpactHeadlineView& headline() { return *headline_; }
    QPushButton& openReviewButton() { return *openReview_; }
    // The labels of the number tiles, left to right.
    QStringList tileLabels() const { return tileLabels_; }
    // The row of number tiles, which a new set of tiles fades in over.
    QWidget& numbersRow();
    // The verdict's and the comparisons' blocks, which fade over their old look when the analysis
    // reaches another day, and the box of everything under the title row, whose height then moves.
    QWidget& headlineArea() { return *headlineArea_; }
    QWidget& comparisonArea() { return *comparisonArea_; }
    ExpandBox& body() { return *body_; }

Q_SIGNALS:
    void reviewRequested();

private:
    QWidget* titleRow();
    void refresh();
    void showSummary(std::shared_ptr<const ImpactSummary> kept);
    void showNumbers(const ImpactSummary& summary, const ImpactSummary* before);
    void switchNumbers(const ImpactSummary& summary, bool animated);
    void remakeNumbers(const ImpactSummary& summary);
    void showMovers(const ImpactSummary& summary, const ImpactSummary* before);

    const ImpactModel& impact_;
    TrackedApp app_;
    Release release_;
    ThemedLabel* title_ = nullptr;
    ThemedLabel* live_ = nullptr;
    ThemedLabel* source_ = nullptr;
    QWidget* sourceTip_ = nullptr;
    Spinner* spinner_ = nullptr;
    QPushButton* openReview_ = nullptr;
    ImpactHeadlineView* headline_ = nullptr;
    QWidget* headlineArea_ = nullptr;
    QWidget* comparisonArea_ = nullptr;
    ExpandBox* body_ = nullptr;
    QHBoxLayout* numbers_ = nullptr;
    std::vector<MetricTileView*> tiles_;
    RanksTileView* ranks_ = nullptr;
    ElsewhereBlock* elsewhere_ = nullptr;
    QWidget* moversArea_ = nullptr;
    QStringList tileLabels_;
    std::shared_ptr<const ImpactSummary> shown_;
};

} // namespace lumo
