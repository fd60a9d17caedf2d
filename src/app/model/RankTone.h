#pragma once

#include "app/model/Tone.h"

#include <cstdint>
#include <optional>

namespace lumo {

// The colour rule of a rank wherever one is shown: 1 to 10 good, 11 to 50 okay, worse than 50 or not
// in the results bad.
Tone toneOfRank(std::optional<int64_t> rank);

} // namespace lumo
