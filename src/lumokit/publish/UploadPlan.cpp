#include "publish/UploadPlan.h"

namespace lumo {

UploadPlan UploadPlan::appending(const UploadPlan& other) const {
    UploadPlan joined = *this;
    for (UploadStep step : other.steps) {
        step.id = static_cast<std::int64_t>(joined.steps.size());
        joined.steps.push_back(std::move(step));
    }
    joined.blockers.insert(joined.blockers.end(), other.blockers.begin(), other.blockers.end());
    joined.warnings.insert(joined.warnings.end(), other.warnings.begin(), other.warnings.end());
    joined.held.insert(other.held.begin(), other.held.end());
    return joined;
}

} // namespace lumo
