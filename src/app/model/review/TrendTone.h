#pragma once

#include "app/model/Tone.h"
#include "impact/CountryReview.h"

#include <optional>

namespace lumo {

// The tone of a before/after change wherever one is coloured: up good, down bad, the same or no
// comparison uncoloured.
Tone toneOfTrend(std::optional<CountryReview::Trend> trend);

} // namespace lumo
