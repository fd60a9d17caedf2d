/*
 * Keeps the list of passed string drafts in step with its two inputs, the drafts and an index
 * built from the reviews. A write to either ends in judgeDrafts, which rebuilds the list from
 * both, so they may arrive in any order.
 */
#include "app/model/AppTextModel.h"

#include "app/model/KeywordsModel.h"

namespace lumo {

AppTextModel::AppTextModel(const ModelContext& context, const ConnectionsModel& connections,
                           PortfolioModel& portfolio, KeywordsModel& keywords, ShipModel& ship,
                           std::string developerFolder)
    : ctx_(context), connections_(connections), portfolio_(portfolio), keywords_(keywords), ship_(ship),
      developerFolder_(std::move(developerFolder)) {
    // The string drafts' judgement follows the app's reviews, whoever wrote them.
    connect(&keywords_, &KeywordsModel::reviewsWritten, this,
            [this] { reviewsChanged(keywords_.reviews()); });
}

void AppTextModel::setStringDrafts(std::vector<StringDraft> value) {
    assign(stringDrafts_, std::move(value), ModelField::stringDrafts);
    // The index itself is unchanged here; announcing it lets readers that look up draft states in
    // it do so for the new drafts.
    announce(ModelField::stringReviewIndex);
    judgeDrafts();
}

void AppTextModel::reviewsChanged(const std::vector<Review>& reviews) {
    replace(stringReviewIndex_, StringReviewIndex(reviews), ModelField::stringReviewIndex);
    judgeDrafts();
}

void AppTextModel::judgeDrafts() {
    std::vector<StringDraft> passed;
    for (const StringDraft& draft : stringDrafts_)
        if (stringReviewIndex_.state(draft) == StringReviewState::passed) passed.push_back(draft);
    assign(passedStringDrafts_, std::move(passed), ModelField::passedStringDrafts);
}

} // namespace lumo
