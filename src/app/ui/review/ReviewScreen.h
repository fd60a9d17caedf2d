#pragma once

#include "app/model/review/ReviewData.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/review/CountrySummaryCard.h"
#include "store/TrackedApp.h"

#include <QPointer>
#include <memory>

class QPushButton;

namespace lumo {

class AppModel;
class CountryPlanSheet;
class ElsewhereBlock;
class ImpactHeadlineView;
class SearchShareBlock;
class Spinner;

// The review step: once an update is live, what it did in every country, with the verdict, the
// changed countries against the rest, the share from search, every country as a tile and the
// keyword that fell in many countries at once. Before any release, a placeholder. Refreshed in
// place; the metric, filter and selected country live as long as the screen.
class ReviewScreen : public FilledArea {
    Q_OBJECT
public:
    ReviewScreen(AppModel& model, const TrackedApp& app, QWidget* parent = nullptr);

    bool showsPlaceholder() const;
    const CountrySummaryCard::State& state() const { return state_; }
    CountrySummaryCard& summary() { return *summary_; }
    ImpactHeadlineView& headline() { return *headline_; }
    QWidget& sharedFallCard() { return *fallCard_; }
    QPushButton& biggestDropButton() { return *biggestDrop_; }
    // The keyword plan sheet last opened, while it is open.
    CountryPlanSheet* planSheet() const;

private:
    QWidget* placeholder();
    QWidget* content();
    QWidget* sharedFall();
    void refresh();
    void showData(std::shared_ptr<const ReviewData> kept);
    // `picked`: after a tap on a tile, whose selection moves with the quick spring.
    void showState(bool picked = false);
    void reviewBiggestDrop();
    void openPlan(const QString& code);

    AppModel& model_;
    TrackedApp app_;
    CountrySummaryCard::State state_;
    std::shared_ptr<const ReviewData> data_;
    QWidget* placeholder_ = nullptr;
    QWidget* content_ = nullptr;
    ScreenHeader* header_ = nullptr;
    Spinner* spinner_ = nullptr;
    ImpactHeadlineView* headline_ = nullptr;
    ElsewhereBlock* elsewhere_ = nullptr;
    SearchShareBlock* searchShare_ = nullptr;
    CountrySummaryCard* summary_ = nullptr;
    QWidget* fallCard_ = nullptr;
    ThemedLabel* fallTitle_ = nullptr;
    ThemedLabel* fallSentence_ = nullptr;
    QPushButton* biggestDrop_ = nullptr;
    QPointer<CountryPlanSheet> plan_;
};

} // namespace lumo
