// The review step's and the impact summary's data: the rank moves of every tracked keyword, one
// row per country, the headline, tiles and movers. Too costly for a screen's refresh, they are
// worked out on the worker pool from copies of their fields (the keyword statuses shared), once per
// turn of the event loop in which one changed; a result whose fields changed meanwhile is dropped.
#include "app/model/AppModel.h"
#include "app/model/ImpactModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/impact/ImpactSummary.h"
#include "app/model/review/ReviewData.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"

namespace lumo {

void AppModel::noteReviewInput(Field field) {
    using F = Field;
    switch (field) {
    case F::apps:
    case F::selectedAppID:
        // Another app's review must never show, not even until the new one arrives.
        if (impact_->reviewData() || impact_->impactSummary()) {
            impact_->setReviewValues(nullptr, nullptr);
        }
        break;
    case F::cycles:
    case F::statuses:
    case F::trend:
    case F::impact:
    case F::visibility:
    case F::visibilityLoading:
    case F::visibilityError:
    case F::visibilityVantorNote:
        break;
    default:
        return;
    }
    ++reviewVersion_;
    if (reviewQueued_) return;
    reviewQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            reviewQueued_ = false;
            workOutReviewValues(reviewVersion_);
        },
        Qt::QueuedConnection);
}

QCoro::Task<> AppModel::workOutReviewValues(uint64_t version) {
    struct Inputs {
        Release release;
        std::string appName;
        std::shared_ptr<const std::vector<KeywordStatus>> statuses; // shared, not copied
        std::vector<TrendPoint> trend;
        std::optional<VisibilityImpact> visibility;
        std::optional<ReleaseImpact> sales;
        bool loading = false;
        std::optional<std::string> error;
        bool hasVantorNote = false;
        double now = 0;
    };
    struct Worked {
        std::shared_ptr<const ReviewData> review;
        std::shared_ptr<const ImpactSummary> summary;
    };
    const TrackedApp* app = selectedApp();
    const std::optional<Cycle> cycle = selectedCycle();
    if (!app || !cycle || !cycle->lastRelease) {
        if (!impact_->reviewData() && !impact_->impactSummary()) co_return;
        impact_->setReviewValues(nullptr, nullptr);
        co_return;
    }
    const Inputs inputs{*cycle->lastRelease,
                        app->name,
                        keywords_->sharedStatuses(),
                        keywords_->trend(),
                        impact_->visibility(),
                        impact_->impact(),
                        impact_->visibilityLoading(),
                        impact_->visibilityError(),
                        impact_->visibilityVantorNote().has_value(),
                        schedule_.now()};
    Worked worked = co_await workers_->run([&inputs] {
        Worked out;
        out.review = std::make_shared<const ReviewData>(
            ReviewData::of({inputs.release, *inputs.statuses, inputs.now, inputs.visibility, inputs.loading,
                            inputs.error.has_value(), inputs.hasVantorNote},
                           inputs.appName));
        out.summary = std::make_shared<const ImpactSummary>(
            ImpactSummary::of({inputs.release, *inputs.statuses, inputs.now, inputs.trend, inputs.visibility,
                               inputs.sales, inputs.loading, inputs.error},
                              inputs.appName));
        return out;
    });
    ++derivedRuns_;
    if (version != reviewVersion_) co_return;
    impact_->setReviewValues(std::move(worked.review), std::move(worked.summary));
}

} // namespace lumo
