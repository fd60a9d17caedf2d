#pragma once

#include "app/model/ConcernModel.h"
#include "app/model/ScoreCache.h"
#include "research/Rival.h"
#include "research/StoreApp.h"
#include "store/KeywordStatus.h"
#include "store/Proposal.h"
#include "store/Review.h"
#include "store/TrendPoint.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// The selected app's keywords and listing work: its tracked keywords with their recent checks and
// the rank trend, the listing drafts with their reviews, the watched rivals and the competitors'
// screenshots of a country, and what the model works out of them (board, audit, advice). Screens
// read it; the AppModel's operations write it.
class KeywordsModel : public ConcernModel {
    Q_OBJECT
public:
    // `askForScores` is called when a reader misses the worked-out values.
    explicit KeywordsModel(std::function<void()> askForScores) : askForScores_(std::move(askForScores)) {}

    const std::vector<KeywordStatus>& statuses() const { return *statuses_; }
    // The same statuses, kept alive for the workers that derive values from them.
    const std::shared_ptr<const std::vector<KeywordStatus>>& sharedStatuses() const { return statuses_; }
    const std::vector<TrendPoint>& trend() const { return trend_; }
    const std::vector<Proposal>& proposals() const { return proposals_; }
    const std::vector<Review>& reviews() const { return reviews_; }
    std::vector<Review> reviewsForSubject(const std::string& subject) const;
    const std::vector<Rival>& rivals() const { return rivals_; }
    const std::optional<std::string>& rivalError() const { return rivalError_; }
    const std::vector<StoreApp>& rivalShots() const { return rivalShots_; }
    const std::optional<std::string>& rivalShotsKey() const { return rivalShotsKey_; }
    bool rivalShotsLoading() const { return rivalShotsLoading_; }
    // Why the list of `rivalShotsKey` couldn't be read; none once a read succeeds.
    const std::optional<std::string>& rivalShotsError() const { return rivalShotsError_; }

    // What is worked out of the statuses, the listing, the drafts, reviews and rivals, once per
    // turn of the event loop in which one of them changed; `derivedValues` announces its arrival.
    // Until then a reader gets an empty value (the audit: none). A returned reference holds until
    // the next change.
    const std::optional<ScoreCache>& scoreCache() const { return scoreCache_; }
    const std::vector<BoardRow>& board() const { return *sharedBoard(); }
    // The same rows, kept alive for as long as the caller holds them.
    std::shared_ptr<const std::vector<BoardRow>> sharedBoard() const;
    // None until worked out: "no score yet" is not "no score".
    const AuditSummary* audit() const;
    const std::map<int64_t, KeywordAdvice>& advice() const;
    const std::map<std::string, int64_t>& previousScores() const;
    const std::vector<Proposal>& previewDrafts() const;
    const std::optional<AuditSummary>& draftAudit() const;
    const AuditCardFigures& auditCard() const;
    // `Rivals::rows` of the statuses and the watched rivals.
    std::shared_ptr<const std::vector<Rivals::Row>> rivalRows() const;

private:
    friend class AppModel;
    friend class ModelStaging;

    // What belongs to the app the owner leaves and is emptied at once: its listing drafts; the new
    // app's load replaces the rest.
    void reset() { setProposals({}); }
    // An equal list is stored silently.
    void setStatuses(std::vector<KeywordStatus> value);
    void setTrend(std::vector<TrendPoint> value) { assign(trend_, std::move(value), ModelField::trend); }
    void setProposals(std::vector<Proposal> value) { assign(proposals_, std::move(value), ModelField::proposals); }
    void setReviews(std::vector<Review> value) { assign(reviews_, std::move(value), ModelField::reviews); }
    void setRivals(std::vector<Rival> value) { assign(rivals_, std::move(value), ModelField::rivals); }
    void setRivalError(std::optional<std::string> value) {
        assign(rivalError_, std::move(value), ModelField::rivalError);
    }
    void setRivalShots(std::vector<StoreApp> value) { assign(rivalShots_, std::move(value), ModelField::rivalShots); }
    void setRivalShotsKey(std::optional<std::string> value) {
        assign(rivalShotsKey_, std::move(value), ModelField::rivalShotsKey);
    }
    void setRivalShotsLoading(bool value) { assign(rivalShotsLoading_, value, ModelField::rivalShotsLoading); }
    void setRivalShotsError(std::optional<std::string> value) {
        assign(rivalShotsError_, std::move(value), ModelField::rivalShotsError);
    }
    // The worked-out values, or none while they are worked out anew.
    void keepScores(std::optional<ScoreCache> value) { scoreCache_ = std::move(value); }
    ScoreCache& scoreCacheForFilling();

    std::function<void()> askForScores_;
    // Shared with the workers that derive values from them, which then need no copy of their own.
    std::shared_ptr<const std::vector<KeywordStatus>> statuses_ = std::make_shared<const std::vector<KeywordStatus>>();
    std::vector<TrendPoint> trend_;
    std::vector<Proposal> proposals_;
    std::vector<Review> reviews_;
    std::vector<Rival> rivals_;
    std::optional<std::string> rivalError_;
    std::vector<StoreApp> rivalShots_;
    std::optional<std::string> rivalShotsKey_;
    bool rivalShotsLoading_ = false;
    std::optional<std::string> rivalShotsError_;
    std::optional<ScoreCache> scoreCache_;
};

} // namespace lumo
