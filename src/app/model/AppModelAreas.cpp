// The upload run, not part of this build yet. The workspace's button already calls it; it returns
// at once and leaves the model as it is.
#include "app/model/AppModel.h"

namespace lumo {

QCoro::Task<> AppModel::upload() {
    co_return;
}

} // namespace lumo
