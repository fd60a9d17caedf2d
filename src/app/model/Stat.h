#pragma once

#include "app/model/Tone.h"

#include <optional>
#include <string>
#include <string_view>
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
    // A tile of a fixed set shows its 0 too, so the set keeps its shape.
    bool showsZero = false;

    bool operator==(const Stat&) const = default;

    // Whether the value counts nothing: it has number characters (of any script) and all are "0"
    // ("0", "0%", "0.0"; not "0 of 5", a dash or the empty text). Such a tile is left out.
    static bool isZeroValue(std::string_view value);
    // "▲3" for a rise, "▼12" for a fall; empty for none or 0.
    static std::string deltaText(std::optional<double> delta);
    // Secondary for a change of 1 or less, good for a rise of 2 or more, bad for such a fall.
    static ColorToken deltaColor(double delta);
};

} // namespace lumo
