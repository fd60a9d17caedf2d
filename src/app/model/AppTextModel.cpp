#include "app/model/AppTextModel.h"

namespace lumo {

void AppTextModel::setStringDrafts(std::vector<StringDraft> value) {
    assign(stringDrafts_, std::move(value), ModelField::stringDrafts);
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
