#include "app/model/ModelRefresh.h"

#include "app/model/AppModel.h"

namespace lumo {

ModelRefresh::ModelRefresh(AppModel& model, std::initializer_list<ModelField> fields,
                           std::function<void()> refresh, QObject* owner)
    : QObject(owner), fields_(fields), refresh_(std::move(refresh)) {
    connect(&model, &AppModel::changed, this, &ModelRefresh::note);
}

void ModelRefresh::now() {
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
