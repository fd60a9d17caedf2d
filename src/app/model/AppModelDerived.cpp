// The selected app's derived values, each worked out on its first read after an input changed and
// kept in the unobserved score cache until the next change. Nothing here runs while painting
// unless a view reads a value the cache does not hold yet.
#include "app/model/AppModel.h"

namespace lumo {

ScoreInputs AppModel::scoreInputs() const {
    return ScoreInputs{statuses_, listing_, proposals_, reviews_, selectedApp()};
}

std::vector<ListingText> AppModel::listingTexts() const {
    return DerivedValues::listingTexts(scoreInputs());
}

const std::vector<BoardRow>& AppModel::board() {
    ScoreCache& cache = scoreCacheForFilling();
    if (!cache.board) cache.board = DerivedValues::board(statuses_);
    return *cache.board;
}

const AuditSummary& AppModel::audit() {
    ScoreCache& cache = scoreCacheForFilling();
    if (!cache.audit) cache.audit = DerivedValues::audit(scoreInputs());
    return *cache.audit;
}

const std::map<int64_t, KeywordAdvice>& AppModel::advice() {
    ScoreCache& cache = scoreCacheForFilling();
    if (!cache.advice) cache.advice = DerivedValues::advice(scoreInputs());
    return *cache.advice;
}

const std::map<std::string, int64_t>& AppModel::previousScores() {
    ScoreCache& cache = scoreCacheForFilling();
    if (!cache.previousScores) cache.previousScores = DerivedValues::previousScores(scoreInputs());
    return *cache.previousScores;
}

const std::vector<Proposal>& AppModel::previewDrafts() {
    ScoreCache& cache = scoreCacheForFilling();
    if (!cache.previewDrafts) cache.previewDrafts = DerivedValues::previewDrafts(proposals_, reviews_);
    return *cache.previewDrafts;
}

const std::optional<AuditSummary>& AppModel::draftAudit() {
    ScoreCache& cache = scoreCacheForFilling();
    if (!cache.draftAudit) cache.draftAudit = DerivedValues::draftAudit(scoreInputs(), previewDrafts());
    return *cache.draftAudit;
}

std::vector<Review> AppModel::reviewsForSubject(const std::string& subject) const {
    return DerivedValues::reviewsForSubject(reviews_, subject);
}

} // namespace lumo
