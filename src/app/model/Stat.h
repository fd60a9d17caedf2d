#pragma once

#include "app/model/Tone.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo {

// One stat tile: a figure, what it counts, its verdict and an optional explanation.
struct Stat {
    std::string value;
    std::string label;
    Tone tone = Tone::none;
    std::optional<double> delta;
    std::vector<double> spark;
    std::optional<std::string> info;

    bool operator==(const Stat&) const = default;
};

} // namespace lumo
