/*
 * Wires the impact model to its neighbours and holds the writes that touch a map entry or two
 * fields at once.
 */
#include "app/model/ImpactModel.h"

#include "app/model/impact/ImpactSummary.h"
#include "app/model/review/ReviewData.h"

namespace lumo {

ImpactModel::ImpactModel(const ModelContext& context, ConnectionsModel& connections,
                         PortfolioModel& portfolio, const VantorAccount& account)
    : ctx_(context), connections_(connections), portfolio_(portfolio), account_(account) {}

void ImpactModel::reset() {
    setVisibilityLoading(false);
    setPriceImpacts({});
}

void ImpactModel::putVantorVisibility(const std::string& appID, std::optional<FetchedVisibility> fetched) {
    if (fetched)
        vantorVisibility_[appID] = std::move(*fetched);
    else
        vantorVisibility_.erase(appID);
    // Announced on each call, even when there was no entry to erase.
    announce(ModelField::vantorVisibility);
}

void ImpactModel::setReviewValues(std::shared_ptr<const ReviewData> review,
                                  std::shared_ptr<const ImpactSummary> summary) {
    // Both pointers are stored before the single announcement, so a listener never reads a new
    // review beside an old summary.
    reviewData_ = std::move(review);
    impactSummary_ = std::move(summary);
    announce(ModelField::reviewValues);
}

} // namespace lumo
