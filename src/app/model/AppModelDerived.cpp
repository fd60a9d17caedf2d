// The selected app's costly derived values: the scores and the two upload plans. A change of an input drops the value at once; the values dropped in one turn
// of the event loop are worked out together on the worker pool from copies of their inputs, and a
// result whose inputs changed meanwhile is dropped. Readers never work anything out: a reader that
// misses asks for the run, and the audit tells "not worked out yet" apart from "no score".
#include "app/model/AppModel.h"
#include "app/model/runtime/WorkerPool.h"

#include <memory>

namespace lumo {

namespace {

template <typename T>
const T& keptOrEmpty(const std::optional<ScoreCache>& cache, std::optional<T> ScoreCache::*member) {
    static const T empty{};
    if (!cache) return empty;
    const std::optional<T>& kept = (*cache).*member;
    return kept ? *kept : empty;
}

} // namespace

ScoreInputs AppModel::scoreInputs() const {
    return ScoreInputs{statuses_, listing_, proposals_, reviews_, rivals_, selectedApp()};
}

std::vector<ListingText> AppModel::listingTexts() const {
    return DerivedValues::listingTexts(scoreInputs());
}

const std::vector<BoardRow>& AppModel::board() {
    return *sharedBoard();
}

std::shared_ptr<const std::vector<BoardRow>> AppModel::sharedBoard() const {
    static const auto empty = std::make_shared<const std::vector<BoardRow>>();
    return scoreCache_ && scoreCache_->board ? scoreCache_->board : empty;
}

const AuditSummary* AppModel::audit() {
    if (scoreCache_ && scoreCache_->audit) return &*scoreCache_->audit;
    queueDerived();
    return nullptr;
}

const std::map<int64_t, KeywordAdvice>& AppModel::advice() {
    return keptOrEmpty(scoreCache_, &ScoreCache::advice);
}

const std::map<std::string, int64_t>& AppModel::previousScores() {
    return keptOrEmpty(scoreCache_, &ScoreCache::previousScores);
}

const std::vector<Proposal>& AppModel::previewDrafts() {
    return keptOrEmpty(scoreCache_, &ScoreCache::previewDrafts);
}

const std::optional<AuditSummary>& AppModel::draftAudit() {
    return keptOrEmpty(scoreCache_, &ScoreCache::draftAudit);
}

const AuditCardFigures& AppModel::auditCard() {
    return keptOrEmpty(scoreCache_, &ScoreCache::auditCard);
}

std::shared_ptr<const std::vector<Rivals::Row>> AppModel::rivalRows() const {
    static const auto empty = std::make_shared<const std::vector<Rivals::Row>>();
    return scoreCache_ && scoreCache_->rivalRows ? scoreCache_->rivalRows : empty;
}

std::vector<Review> AppModel::reviewsForSubject(const std::string& subject) const {
    return DerivedValues::reviewsForSubject(reviews_, subject);
}

void AppModel::clearScoreCache() {
    scoreCache_.reset();
    ++scoreVersion_;
    queueDerived();
}

void AppModel::noteDerivedInput(Field field) {
    using F = Field;
    switch (field) {
    case F::apps: {
        // Of the apps, the scores read only the selected app's entry.
        const TrackedApp* app = selectedApp();
        if (scoredApp_ != (app ? std::optional(*app) : std::nullopt)) clearScoreCache();
        break;
    }
    case F::selectedAppID:
        clearScoreCache();
        break;
    default:
        break;
    }
    switch (field) {
    case F::apps:
    case F::selectedAppID:
    case F::listing:
    case F::proposals:
    case F::purchaseDrafts:
    case F::context:
    case F::savedPrices:
    case F::shotPlan:
    case F::shotSkipped:
        uploadPlans_.reset();
        ++uploadPlansVersion_;
        queueDerived();
        break;
    default:
        break;
    }
}

void AppModel::queueDerived() {
    if (derivedQueued_) return;
    derivedQueued_ = true;
    QMetaObject::invokeMethod(this, &AppModel::workOutDerived, Qt::QueuedConnection);
}

void AppModel::workOutDerived() {
    derivedQueued_ = false;
    // The all-apps view and a workspace-only product have nothing to derive; readers get empty values.
    if (!selectedApp()) return;
    if (!scoreCache_ && scoresRunning_ != scoreVersion_) workOutScores(scoreVersion_);
    if (!uploadPlans_ && uploadPlansRunning_ != uploadPlansVersion_) workOutUploadPlans(uploadPlansVersion_);
}

// Each frame keeps the copies of the inputs until its worker is done, and the work takes them by
// reference: a lambda capture that owns memory is destroyed twice by this compiler's coroutine
// temporaries.
QCoro::Task<> AppModel::workOutScores(uint64_t version) {
    scoresRunning_ = version;
    const TrackedApp* app = selectedApp();
    const ScoreSnapshot inputs{statuses_, listing_, proposals_, reviews_, rivals_,
                               app ? std::optional(*app) : std::nullopt};
    scoredApp_ = inputs.app;
    ScoreCache worked = co_await workers_->run([&inputs] { return DerivedValues::all(inputs.inputs()); });
    ++derivedRuns_;
    if (scoresRunning_ == version) scoresRunning_.reset();
    if (version != scoreVersion_) co_return;
    scoreCache_ = std::move(worked);
    takeListingScore();
    Q_EMIT changed(Field::derivedValues);
}

void AppModel::takeListingScore() {
    if (!listingScoreWanted_ || !listing_ || !selectedAppID_ || !scoreCache_ || !scoreCache_->audit) return;
    listingScoreWanted_ = false;
    if (const auto score = scoreCache_->audit->score)
        appScores_[*selectedAppID_] = *score;
    else
        appScores_.erase(*selectedAppID_);
    Q_EMIT changed(Field::appScores);
}

QCoro::Task<> AppModel::workOutUploadPlans(uint64_t version) {
    uploadPlansRunning_ = version;
    struct Inputs {
        std::optional<ASCListing> listing;
        std::optional<TrackedApp> app;
        std::vector<Proposal> proposals;
        std::vector<PurchaseDraft> purchaseDrafts;
        std::optional<ASCContext> context;
        std::map<std::string, SavedPricePlan> pricePlans;
        std::optional<ScreenshotUploadPlan> shotPlan;
        std::set<std::string> shotSkipped;
    };
    const TrackedApp* app = selectedApp();
    const Inputs inputs{listing_, app ? std::optional(*app) : std::nullopt, proposals_, purchaseDrafts_, context_,
                        currentPricePlans(), shotPlan_, shotSkipped_};
    UploadPlans worked = co_await workers_->run([&inputs] {
        UploadPlans plans;
        plans.text = planUpload(inputs.listing, inputs.app ? &*inputs.app : nullptr, inputs.proposals,
                                inputs.purchaseDrafts, inputs.context, inputs.pricePlans);
        plans.shots = narrowedShotPlan(inputs.shotPlan, inputs.shotSkipped);
        return plans;
    });
    ++derivedRuns_;
    if (uploadPlansRunning_ == version) uploadPlansRunning_.reset();
    if (version != uploadPlansVersion_) co_return;
    uploadPlans_ = std::move(worked);
    Q_EMIT changed(Field::derivedValues);
}

} // namespace lumo
