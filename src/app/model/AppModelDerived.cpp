// The selected app's costly derived values: the scores and the two upload plans. A change of an input
// drops the value at once; the values dropped in one turn of the event loop are worked out together on
// the worker pool from copies of their inputs (the keyword statuses shared, not copied), and a result
// whose inputs changed meanwhile is dropped. Readers never work anything out: a reader that misses asks
// for the run, and the audit tells "not worked out yet" apart from "no score".
#include "app/model/AppModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/PricingModel.h"
#include "app/model/ShipModel.h"
#include "app/model/runtime/WorkerPool.h"

#include <memory>

namespace lumo {

ScoreInputs AppModel::scoreInputs() const {
    return ScoreInputs{keywords_->statuses(), listing_,     keywords_->proposals(), keywords_->reviews(),
                       keywords_->rivals(),   selectedApp()};
}

std::vector<ListingText> AppModel::listingTexts() const {
    return DerivedValues::listingTexts(scoreInputs());
}

void AppModel::noteDerivedInput(Field field) {
    using F = Field;
    switch (field) {
    case F::apps: {
        // Of the apps, the scores read only the selected app's entry.
        const TrackedApp* app = selectedApp();
        if (scoredApp_ != (app ? std::optional(*app) : std::nullopt)) keywords_->dropScores();
        break;
    }
    case F::selectedAppID:
        keywords_->dropScores();
        break;
    default:
        break;
    }
    ship_->dropUploadPlansOn(field);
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
    if (!keywords_->scoreCache() && scoresRunning_ != keywords_->scoreVersion())
        workOutScores(keywords_->scoreVersion());
    if (!ship_->uploadPlans() && uploadPlansRunning_ != ship_->uploadPlansVersion())
        workOutUploadPlans(ship_->uploadPlansVersion());
}

// Each frame keeps its inputs (copies, and the statuses shared) until its worker is done, and the
// work takes them by reference: a lambda capture that owns memory is destroyed twice by this
// compiler's coroutine temporaries.
QCoro::Task<> AppModel::workOutScores(uint64_t version) {
    scoresRunning_ = version;
    const TrackedApp* app = selectedApp();
    const ScoreSnapshot inputs{keywords_->sharedStatuses(), listing_,
                               keywords_->proposals(),      keywords_->reviews(),
                               keywords_->rivals(),         app ? std::optional(*app) : std::nullopt};
    scoredApp_ = inputs.app;
    ScoreCache worked = co_await workers_->run([&inputs] { return DerivedValues::all(inputs.inputs()); });
    ++derivedRuns_;
    if (scoresRunning_ == version) scoresRunning_.reset();
    if (version != keywords_->scoreVersion()) co_return;
    keywords_->keepScores(std::move(worked));
    takeListingScore();
    keywords_->announce(Field::derivedValues);
}

void AppModel::takeListingScore() {
    if (!listingScoreWanted_ || !listing_ || !selectedAppID_ || !keywords_->scoreCache() ||
        !keywords_->scoreCache()->audit)
        return;
    listingScoreWanted_ = false;
    portfolio_->putScore(*selectedAppID_, keywords_->scoreCache()->audit->score);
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
    const Inputs inputs{listing_,
                        app ? std::optional(*app) : std::nullopt,
                        keywords_->proposals(),
                        pricing_->purchaseDrafts(),
                        pricing_->context(),
                        pricing_->currentPricePlans(),
                        ship_->shotPlan(),
                        ship_->shotSkipped()};
    UploadPlans worked = co_await workers_->run([&inputs] {
        UploadPlans plans;
        plans.text =
            ShipModel::planUpload(inputs.listing, inputs.app ? &*inputs.app : nullptr, inputs.proposals,
                                  inputs.purchaseDrafts, inputs.context, inputs.pricePlans);
        plans.shots = ShipModel::narrowedShotPlan(inputs.shotPlan, inputs.shotSkipped);
        return plans;
    });
    ++derivedRuns_;
    if (uploadPlansRunning_ == version) uploadPlansRunning_.reset();
    if (version != ship_->uploadPlansVersion()) co_return;
    ship_->keepUploadPlans(std::move(worked));
    ship_->announce(Field::derivedValues);
}

} // namespace lumo
