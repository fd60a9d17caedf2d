#pragma once

#include "app/model/pricing/PriceMoves.h"
#include "pricing/PriceSuggestion.h"

#include <QWidget>
#include <vector>

class QVBoxLayout;

namespace lumo {

class Card;
class ChartView;
class StatGroup;
class ThemedLabel;

// What one product's price suggestions would do: how many countries get cheaper, dearer, stay or
// keep a hand-set price; the countries by buying power coloured by their move; the biggest moves.
class PriceOverview : public QWidget {
    Q_OBJECT
public:
    explicit PriceOverview(QWidget* parent = nullptr);
    void setSuggestions(const std::vector<PriceSuggestion>& suggestions);
    const ChartView& chart() const { return *chart_; }
    // The moves card; hidden when nothing moves.
    const Card& moves() const { return *moves_; }

private:
    void showMoves(const PriceMoves::Figures& figures);

    QVBoxLayout* layout_;
    StatGroup* stats_ = nullptr;
    ChartView* chart_;
    // What the chart shows, drawn again when the appearance changes the colour of a kept price.
    std::vector<PriceSuggestion> suggestions_;
    Card* moves_;
    QWidget* moveRows_;
    ThemedLabel* tieNote_;
};

} // namespace lumo
