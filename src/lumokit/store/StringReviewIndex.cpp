#include "store/StringReviewIndex.h"

#include "store/StringDraft.h"

namespace lumo {

StringReviewIndex::StringReviewIndex(const std::vector<Review>& reviews) {
    for (const auto& review : reviews)
        bySubject[review.subject].push_back(review);
}

const std::vector<Review>& StringReviewIndex::reviews(const std::string& subject) const {
    static const std::vector<Review> none;
    const auto found = bySubject.find(subject);
    return found == bySubject.end() ? none : found->second;
}

StringReviewState StringReviewIndex::state(const StringDraft& draft) const {
    bool anyOther = false;
    for (const auto& review : reviews(Review::stringSubject(draft.language, draft.key))) {
        if (review.reviewer == draft.createdBy) continue;
        if (!review.isOK()) return StringReviewState::flagged;
        anyOther = true;
    }
    return anyOther ? StringReviewState::passed : StringReviewState::waiting;
}

} // namespace lumo
