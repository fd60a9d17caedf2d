#pragma once

#include "app/model/ConcernModel.h"
#include "app/model/ScoreCache.h"
#include "research/Rival.h"
#include "research/StoreApp.h"
#include "store/AdsPopularity.h"
#include "store/KeywordCheck.h"
#include "store/KeywordStatus.h"
#include "store/Proposal.h"
#include "store/Review.h"
#include "store/TrackedKeyword.h"
#include "store/TrendPoint.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <string>
#include <vector>

namespace lumo {

class PortfolioModel;
struct ModelContext;

// The selected app's keywords and listing work: its tracked keywords with their recent checks and
// the rank trend, the listing drafts with their reviews, the watched rivals and the competitors'
// screenshots of a country, and what the model works out of them (board, audit, advice). Screens
// read it and call its rival, history and country evidence operations; the AppModel's loads write the rest.
// Every write of an input of the worked-out values drops them.
class KeywordsModel : public ConcernModel {
    Q_OBJECT
public:
    // `askForScores` is called when the worked-out values are missed or dropped.
    KeywordsModel(const ModelContext& context, const PortfolioModel& portfolio,
                  std::function<void()> askForScores);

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
    // Rises with every drop of the worked-out values: a result worked out for an older version is
    // dropped.
    uint64_t scoreVersion() const { return scoreVersion_; }

    // --- Rivals (KeywordsModelRivals.cpp) ---
    QCoro::Task<> loadRivals();
    // True when the app is watched now (added, or already watched).
    QCoro::Task<bool> watchRival(int64_t storeID);
    QCoro::Task<> unwatchRival(int64_t storeID);
    // Reads the list of one country unless it is kept already; a list that failed is read again.
    QCoro::Task<> loadRivalShots(std::string country);

    // --- A keyword's history (KeywordsModelHistory.cpp) ---
    struct KeywordHistory {
        std::vector<KeywordCheck> checks; // the last 26, newest first
        std::vector<AdsPopularity> apple; // every stored week, oldest first
    };
    // Read on a worker; a list that cannot be read is empty.
    QCoro::Task<KeywordHistory> keywordHistory(TrackedKeyword keyword);

    // --- The review's country plan (KeywordsModelCountryEvidence.cpp) ---
    struct CountryEvidence {
        std::optional<std::set<std::string>> flagged; // the folded terms that break the local-word rule
        std::optional<std::string> error;             // why they could not be read
    };
    // Reads on a worker which of the app's terms in the country break the local-word rule of the
    // listing language. A newer read makes this one stale: it answers none, so a quick change of
    // language never shows the evidence of the one before.
    QCoro::Task<std::optional<CountryEvidence>> readCountryEvidence(std::string appID, std::string country,
                                                                    std::string locale);

    // The listing drafts; written by the AppModel's loads and by the upload run (ShipModel), which
    // shows them as the store holds them after it marked what it sent.
    void setProposals(std::vector<Proposal> value);
    // The selected app's reviews; written by the AppModel's loads and the catalog load (AppTextModel).
    void setReviews(std::vector<Review> value);

    // Drops the worked-out values and asks for them again, after an input outside the concern
    // changed (the listing, the selected app's entry).
    void dropScores();

Q_SIGNALS:
    // Every write of the reviews, also an equal one: what is judged against them is judged anew.
    void reviewsWritten();

private:
    friend class AppModel;
    friend class ModelStaging;

    void showStoredRivals(std::vector<Rival> list, uint64_t write);

    // What belongs to the app the owner leaves and is emptied at once: its listing drafts; the new
    // app's load replaces the rest.
    void reset() { setProposals({}); }
    // An equal list is stored silently. The statuses, drafts and reviews drop the worked-out values
    // with every write; the rivals only when they change.
    void setStatuses(std::vector<KeywordStatus> value);
    void setTrend(std::vector<TrendPoint> value) { assign(trend_, std::move(value), ModelField::trend); }
    void setRivals(std::vector<Rival> value);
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

    const ModelContext& ctx_;
    const PortfolioModel& portfolio_;
    std::function<void()> askForScores_;
    uint64_t scoreVersion_ = 0;
    uint64_t countryEvidenceRead_ = 0;         // the newest country evidence read is the one shown
    std::atomic<uint64_t> rivalListWrites_{0}; // counted inside the store's transactions
    uint64_t shownRivalListWrite_ = 0;
    bool unwatchFailure_ = false; // the message says an unwatch was refused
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
