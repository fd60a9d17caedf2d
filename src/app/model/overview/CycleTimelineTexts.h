#pragma once

#include "app/model/Tone.h"
#include "store/Cycle.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lumo {

// The cycle strip's current stage and the one line of detail under it, worked out from the cycle.
struct CycleTimelineTexts {
    CycleTimelineTexts() = delete;

    enum class CellState { done, now, toCome };

    // The cell of the stage the cycle is in; the last cell ("Adjust") is never current.
    static size_t currentCell(const std::optional<Cycle>& cycle);
    static CellState cellState(size_t cell, size_t current);
    // "done", "now" or empty: how a screen reader names a cell.
    static std::string accessibilityValue(CellState state);

    struct Detail {
        enum class Kind { settling, inReview, nextCheck, notLive };
        Kind kind = Kind::notLive;
        std::string text;
        // The settling bar's fill, 0 to 100.
        std::optional<int64_t> progress;
        // The in-review dot: its tone, or the chart blue when none.
        Tone tone = Tone::none;
        // The in-review row's hover text: what App Store Connect said and when.
        std::string help;
        bool operator==(const Detail&) const = default;
    };
    // None without a cycle or when nothing worth a line is known.
    static std::optional<Detail> detail(const std::optional<Cycle>& cycle, double now);
};

} // namespace lumo
