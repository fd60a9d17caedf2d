/*
 * Stores the inputs and serves the values derived from them out of one cache. A setter replaces
 * its input and then calls dropScores, which empties the cache, raises the version and asks for
 * new values. Readers fall back to an empty value while their part of the cache is missing.
 */
#include "app/model/KeywordsModel.h"

#include "app/model/DerivedValues.h"

namespace lumo {

KeywordsModel::KeywordsModel(const ModelContext& context, const PortfolioModel& portfolio,
                             std::function<void()> askForScores)
    : ctx_(context), portfolio_(portfolio), askForScores_(std::move(askForScores)) {}

namespace {

template <typename T>
const T& keptOrEmpty(const std::optional<ScoreCache>& cache, std::optional<T> ScoreCache::*member) {
    // Static, so the returned reference stays valid when there is nothing cached.
    static const T empty{};
    if (!cache) return empty;
    const std::optional<T>& kept = (*cache).*member;
    return kept ? *kept : empty;
}

} // namespace

std::shared_ptr<const std::vector<BoardRow>> KeywordsModel::sharedBoard() const {
    static const auto empty = std::make_shared<const std::vector<BoardRow>>();
    return scoreCache_ && scoreCache_->board ? scoreCache_->board : empty;
}

const AuditSummary* KeywordsModel::audit() const {
    if (scoreCache_ && scoreCache_->audit) return &*scoreCache_->audit;
    // A read with a side effect: each miss asks again.
    askForScores_();
    return nullptr;
}

const std::map<int64_t, KeywordAdvice>& KeywordsModel::advice() const {
    return keptOrEmpty(scoreCache_, &ScoreCache::advice);
}

const std::map<std::string, int64_t>& KeywordsModel::previousScores() const {
    return keptOrEmpty(scoreCache_, &ScoreCache::previousScores);
}

const std::vector<Proposal>& KeywordsModel::previewDrafts() const {
    return keptOrEmpty(scoreCache_, &ScoreCache::previewDrafts);
}

const std::optional<AuditSummary>& KeywordsModel::draftAudit() const {
    return keptOrEmpty(scoreCache_, &ScoreCache::draftAudit);
}

const AuditCardFigures& KeywordsModel::auditCard() const {
    return keptOrEmpty(scoreCache_, &ScoreCache::auditCard);
}

std::shared_ptr<const std::vector<Rivals::Row>> KeywordsModel::rivalRows() const {
    static const auto empty = std::make_shared<const std::vector<Rivals::Row>>();
    return scoreCache_ && scoreCache_->rivalRows ? scoreCache_->rivalRows : empty;
}

std::vector<Review> KeywordsModel::reviewsForSubject(const std::string& subject) const {
    return DerivedValues::reviewsForSubject(reviews_, subject);
}

void KeywordsModel::setStatuses(std::vector<KeywordStatus> value) {
    // Compared before the move empties value. An equal list still gets a new pointer, so a worker
    // holding the old one is undisturbed.
    const bool same = value == *statuses_;
    statuses_ = std::make_shared<const std::vector<KeywordStatus>>(std::move(value));
    if (!same) announce(ModelField::statuses);
    dropScores();
}

void KeywordsModel::setProposals(std::vector<Proposal> value) {
    assign(proposals_, std::move(value), ModelField::proposals);
    dropScores();
}

void KeywordsModel::setReviews(std::vector<Review> value) {
    assign(reviews_, std::move(value), ModelField::reviews);
    dropScores();
    // Comes after the drop, so a directly connected slot finds no values derived from the former
    // reviews.
    Q_EMIT reviewsWritten();
}

void KeywordsModel::setRivals(std::vector<Rival> value) {
    // Returns before dropScores, so reloading an unchanged list keeps the cache.
    if (value == rivals_) return;
    assign(rivals_, std::move(value), ModelField::rivals);
    dropScores();
}

void KeywordsModel::dropScores() {
    scoreCache_.reset();
    ++scoreVersion_;
    // Asked last, so the callback already sees the empty cache and the raised version.
    askForScores_();
}

ScoreCache& KeywordsModel::scoreCacheForFilling() {
    // Starts with no part filled; readers treat each unfilled part as missing.
    if (!scoreCache_) scoreCache_.emplace();
    return *scoreCache_;
}

} // namespace lumo
