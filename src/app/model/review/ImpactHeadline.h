#pragma once

#include "app/model/Tone.h"

#include <optional>
#include <string>

namespace lumo {

struct RankImpact;
struct VisibilityImpact;

// The verdict on a release, worded once for the impact summary and the review step: a tone dot
// with a short tag, one sentence and an optional smaller line.
struct ImpactHeadline {
    Tone tone = Tone::none; // never okay
    std::string tag;
    std::string sentence;
    std::optional<std::string> detail;

    bool operator==(const ImpactHeadline&) const = default;

    // `analysis` only when it measures this release; `appName` already shortened.
    static ImpactHeadline of(const VisibilityImpact* analysis, const RankImpact& ranks,
                             const std::string& version, const std::string& appName);
};

} // namespace lumo
