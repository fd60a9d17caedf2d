#pragma once

#include "publish/UploadPlan.h"

#include <cstdint>
#include <vector>

namespace lumo {

struct ASCContext;
struct PurchaseDraft;

// The App Store Connect steps that send approved in-app purchase and subscription texts.
struct PurchaseDraftUpload {
    PurchaseDraftUpload() = delete;

    // Steps numbered from `firstStepID` in planning order (a version start before the text steps
    // that need it), with blockers, warnings and the drafts held back. Sends nothing, never throws.
    static UploadPlan uploadPlan(const ASCContext& context, const std::vector<PurchaseDraft>& drafts,
                                 std::int64_t firstStepID);
};

} // namespace lumo
