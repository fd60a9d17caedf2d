#pragma once

#include "app/model/Tone.h"
#include "store/Review.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// The texts and colours of the shared components, decided without a display.
struct ComponentTexts {
    ComponentTexts() = delete;

    // A listing score against the last weekly check: "0", "▲3", "▼12"; none without a then.
    struct ScoreChange {
        std::string text;
        ColorToken color = ColorToken::secondaryText;
        std::string tooltip;
        bool operator==(const ScoreChange&) const = default;
    };
    static std::optional<ScoreChange> scoreChange(int64_t now, std::optional<int64_t> then);

    // "Listing score 72 / 100 (estimate)".
    static std::string scoreTooltip(int64_t score);

    // "24 / 30": bad over the limit, okay from 90 % of it, else secondary.
    static std::string charMeterText(int64_t count, int64_t limit);
    static ColorToken charMeterColor(int64_t count, int64_t limit);
    static std::string charMeterAccessibility(int64_t count, int64_t limit);

    // "-5 out of 100" for the bar; its fill is clamped to 0…100.
    static std::string barAccessibility(int64_t value);
    static double barFraction(int64_t value);

    // One pill per review ("<name> agrees" or "<name> flagged"), or the empty form.
    struct ReviewPill {
        std::string text;
        Tone tone = Tone::none;
        std::string tooltip;
        bool operator==(const ReviewPill&) const = default;
    };
    static std::vector<ReviewPill> reviewPills(const std::vector<Review>& reviews, bool showEmpty);
};

} // namespace lumo
