// The review step's and the impact summary's data: the rank moves of every tracked keyword, one
// row per country, the headline, tiles and movers. Too costly for a screen's refresh, they are
// worked out on the worker pool from copies of their fields, once per turn of the event loop in
// which one changed; a result whose fields changed meanwhile is dropped.
#include "app/model/AppModel.h"
#include "app/model/review/ImpactSummary.h"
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
        if (reviewData_ || impactSummary_) {
            reviewData_.reset();
            impactSummary_.reset();
            Q_EMIT changed(Field::reviewValues);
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
        std::vector<KeywordStatus> statuses;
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
        if (!reviewData_ && !impactSummary_) co_return;
        reviewData_.reset();
        impactSummary_.reset();
        Q_EMIT changed(Field::reviewValues);
        co_return;
    }
    const Inputs inputs{*cycle->lastRelease,
                        app->name,
                        statuses_,
                        trend_,
                        visibility_,
                        impact_,
                        visibilityLoading_,
                        visibilityError_,
                        visibilityVantorNote_.has_value(),
                        schedule_.now()};
    Worked worked = co_await workers_->run([&inputs] {
        Worked out;
        out.review = std::make_shared<const ReviewData>(
            ReviewData::of({inputs.release, inputs.statuses, inputs.now, inputs.visibility, inputs.loading,
                            inputs.error.has_value(), inputs.hasVantorNote},
                           inputs.appName));
        out.summary = std::make_shared<const ImpactSummary>(
            ImpactSummary::of({inputs.release, inputs.statuses, inputs.now, inputs.trend, inputs.visibility,
                               inputs.sales, inputs.loading, inputs.error},
                              inputs.appName));
        return out;
    });
    ++derivedRuns_;
    if (version != reviewVersion_) co_return;
    reviewData_ = std::move(worked.review);
    impactSummary_ = std::move(worked.summary);
    Q_EMIT changed(Field::reviewValues);
}

} // namespace lumo
