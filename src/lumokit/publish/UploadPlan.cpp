/*
 * Joins two upload plans and cuts a plan down to what a stopped run left. Both work on a copy and
 * renumber the steps, so a step's id stays equal to its position.
 */
#include "publish/UploadPlan.h"

#include <algorithm>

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

UploadPlan UploadPlan::remaining(const std::vector<UploadStep>& sent) const {
    const auto wasSent = [&](const UploadStep& step) {
        return std::find(sent.begin(), sent.end(), step) != sent.end();
    };
    // Collected in a pass of its own, so a sent start can be judged wherever the steps that need
    // its version stand in the list.
    std::set<std::string> versionsNeeded;
    for (const UploadStep& step : steps)
        if (step.kind != UploadStep::Kind::startPurchaseVersion && step.newVersionFor && !wasSent(step))
            versionsNeeded.insert(*step.newVersionFor);
    UploadPlan rest{{}, blockers, warnings, held};
    for (const UploadStep& step : steps) {
        const bool neededStart = step.kind == UploadStep::Kind::startPurchaseVersion && step.newVersionFor &&
                                 versionsNeeded.contains(*step.newVersionFor);
        // If start A and text B of one version went out and text C did not, A and C stay, numbered
        // 0 and 1.
        if (wasSent(step) && !neededStart) continue;
        UploadStep kept = step;
        kept.id = static_cast<std::int64_t>(rest.steps.size());
        rest.steps.push_back(std::move(kept));
    }
    return rest;
}

} // namespace lumo
