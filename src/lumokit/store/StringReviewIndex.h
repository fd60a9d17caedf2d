#pragma once

#include "store/Review.h"
#include "store/StringReviewState.h"

#include <map>
#include <string>
#include <vector>

namespace lumo {

struct StringDraft;

// An app's reviews grouped by subject for lookup; each group keeps the order of its input.
struct StringReviewIndex {
    std::map<std::string, std::vector<Review>> bySubject;

    StringReviewIndex() = default;
    explicit StringReviewIndex(const std::vector<Review>& reviews);

    // The reviews of the subject, or none.
    const std::vector<Review>& reviews(const std::string& subject) const;

    // Only verdicts of agents other than the writer count: none is waiting, any that is not
    // exactly "ok" is flagged, otherwise passed.
    StringReviewState state(const StringDraft& draft) const;
};

} // namespace lumo
