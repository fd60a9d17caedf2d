#pragma once

#include "research/KeywordAdvice.h"

#include <cstdint>
#include <vector>

namespace lumo {

// How many keywords got each verdict.
struct AdviceSummary {
    int64_t keep = 0;
    int64_t replace = 0;
    int64_t try_ = 0;
    int64_t watch = 0;

    bool operator==(const AdviceSummary&) const = default;

    static AdviceSummary tally(const std::vector<KeywordAdvice::Verdict>& verdicts);
};

} // namespace lumo
