#pragma once

#include "app/ui/components/Surfaces.h"
#include "pricing/PriceSuggestion.h"
#include "store/TrackedApp.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace lumo {

class ActionButton;
class AppModel;
class LoadingSkeleton;
class PriceChangesSection;
class PriceOverview;
class PriceTable;
class SegmentedPicker;
class Spinner;

// The pricing step: for one product of the app, today's price per country against a suggestion
// from the country's price level, and the countries the owner chooses to move, saved as the
// product's plan for the ship step. Nothing is sent from here.
class PricingScreen : public FilledArea {
    Q_OBJECT
public:
    PricingScreen(AppModel& model, const TrackedApp& app, QWidget* parent = nullptr);

    // The picked product, or the first one.
    std::optional<std::string> selectedProduct() const;
    void pick(const std::string& purchaseID);
    const std::set<std::string>& chosen() const { return chosen_; }
    void setChangesOnly(bool changesOnly);
    PriceTable& table() { return *table_; }
    QPushButton& saveButton();
    QPushButton& chooseAllButton();
    QPushButton& clearButton();
    // Where the section about price changes already sent stands, at the foot.
    PriceChangesSection& priceChanges() { return *priceChanges_; }

private:
    void buildProductArea(QVBoxLayout& column);
    QWidget* buildSuggestions();
    QWidget* buildSuggestCard();
    void refresh();
    void refreshPicker();
    void refreshProduct(const std::string& purchaseID);
    void refreshChoice();
    void startLoad(const std::string& purchaseID);
    void toggle(const std::string& territory, bool on);
    void save();
    const std::vector<PriceSuggestion>* rows() const;

    AppModel& model_;
    TrackedApp app_;
    std::optional<std::string> purchaseID_;
    std::set<std::string> chosen_;
    bool changesOnly_ = true;
    std::optional<std::string> loadKey_;
    std::optional<std::string> suggestKey_;
    std::vector<std::string> pickerIDs_;
    std::vector<PriceSuggestion> shownRows_;
    std::optional<std::string> shownProduct_;

    ScreenHeader* header_;
    QWidget* pickerHolder_;
    Card* stateCard_;
    ThemedLabel* stateText_;
    Card* nothingCard_;
    ThemedLabel* nothingText_;
    LoadingSkeleton* reading_;
    QWidget* productArea_;
    QWidget* suggestArea_;
    ThemedLabel* suggestTitle_;
    ActionButton* suggest_;
    QWidget* suggestStatus_;
    ThemedLabel* suggestStatusText_;
    LoadingSkeleton* suggestSkeleton_;
    QWidget* suggestions_;
    PriceOverview* overview_;
    ThemedLabel* summaryTitle_;
    ThemedLabel* summaryText_;
    ThemedLabel* subscriptionNote_;
    SegmentedPicker* filter_;
    ActionButton* chooseAll_;
    ActionButton* clear_;
    ActionButton* save_;
    PriceTable* table_;
    QWidget* fitting_;
    PriceChangesSection* priceChanges_ = nullptr;
};

} // namespace lumo
