#pragma once

#include "app/ui/components/Surfaces.h"
#include "pricing/PriceChangeEvent.h"
#include "store/Release.h"
#include "store/TrendPoint.h"

#include <optional>
#include <vector>

namespace lumo {

struct KeywordStatus;
class RankBands;
class TrendChart;

// Every tracked keyword in every country, grouped by its latest rank, over the top-10 count at
// each weekly check.
class KeywordRanksCard : public Card {
    Q_OBJECT
public:
    explicit KeywordRanksCard(QWidget* parent = nullptr);
    void show(const std::vector<KeywordStatus>& statuses, const std::vector<TrendPoint>& trend,
              const std::optional<Release>& release, const std::vector<PriceChangeEvent>& priceChanges,
              double now);
    const TrendChart& trendChart() const { return *trend_; }

private:
    RankBands* bands_;
    TrendChart* trend_;
};

} // namespace lumo
