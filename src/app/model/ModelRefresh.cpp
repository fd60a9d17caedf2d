/*
 * Joins `note`, `run` and `now` through `queued_`: the first watched change sets it and posts
 * `run`, later ones are ignored while it is set, and `now` clears it before refreshing.
 */
#include "app/model/ModelRefresh.h"

#include "app/model/ConcernModel.h"

namespace lumo {

ModelRefresh::ModelRefresh(const ConcernModel& source, std::initializer_list<ModelField> fields,
                           std::function<void()> refresh, QObject* owner)
    : ModelRefresh({&source}, fields, std::move(refresh), owner) {}

ModelRefresh::ModelRefresh(std::initializer_list<const ConcernModel*> sources,
                           std::initializer_list<ModelField> fields, std::function<void()> refresh,
                           QObject* owner)
    : QObject(owner), fields_(fields), refresh_(std::move(refresh)) {
    for (const ConcernModel* source : sources)
        connect(source, &ConcernModel::changed, this, &ModelRefresh::note);
}

void ModelRefresh::now() {
    // Cleared before the refresh runs, so a watched change made during the refresh queues another
    // run instead of being dropped.
    queued_ = false;
    refresh_();
}

void ModelRefresh::note(ModelField field) {
    if (queued_ || !fields_.contains(field)) return;
    queued_ = true;
    QMetaObject::invokeMethod(this, &ModelRefresh::run, Qt::QueuedConnection);
}

void ModelRefresh::run() {
    // A refresh run by `now` meanwhile already showed these changes.
    if (!queued_) return;
    now();
}

} // namespace lumo
