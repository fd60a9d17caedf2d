/*
 * Turns scores, character counts and reviews into the texts, colours and fill fractions that
 * components show. Each function works from its arguments alone, so they can be called in any
 * order. Colours and tones are returned as tokens, not as actual colour values.
 */
#include "app/model/ComponentTexts.h"

#include <algorithm>
#include <cstdlib>

namespace lumo {

std::optional<ComponentTexts::ScoreChange> ComponentTexts::scoreChange(int64_t now, std::optional<int64_t> then) {
    if (!then) return std::nullopt;
    const int64_t delta = now - *then;
    ScoreChange change;
    // The arrow carries the direction, so a fall is negated to drop its minus sign: 60 after 72
    // gives a delta of -12 and "▼12".
    change.text = delta == 0 ? "0" : delta > 0 ? "▲" + std::to_string(delta) : "▼" + std::to_string(-delta);
    // A move of one point stays in the secondary colour though its text still shows an arrow;
    // colour starts at two points either way.
    change.color = std::llabs(delta) <= 1 ? ColorToken::secondaryText
                   : delta >= 2           ? ColorToken::good
                                          : ColorToken::bad;
    if (delta == 0) {
        change.tooltip = "Same score as at the last weekly check";
    } else {
        const long long size = std::llabs(delta);
        change.tooltip = std::to_string(size) + " point" + (size == 1 ? "" : "s") + " " +
                         (delta > 0 ? "up" : "down") + " since the last weekly check (" + std::to_string(*then) +
                         " → " + std::to_string(now) + ")";
    }
    return change;
}

std::string ComponentTexts::scoreTooltip(int64_t score) {
    return "Listing score " + std::to_string(score) + " / 100 (estimate)";
}

std::string ComponentTexts::charMeterText(int64_t count, int64_t limit) {
    return std::to_string(count) + " / " + std::to_string(limit);
}

ColorToken ComponentTexts::charMeterColor(int64_t count, int64_t limit) {
    if (count > limit) return ColorToken::bad;
    // With a limit of 30 the colour turns at 27: 26 is secondary, 27 to 30 are okay and 31 is bad,
    // caught by the check above.
    if (static_cast<double>(count) >= 0.9 * static_cast<double>(limit)) return ColorToken::okay;
    return ColorToken::secondaryText;
}

std::string ComponentTexts::charMeterAccessibility(int64_t count, int64_t limit) {
    return std::to_string(count) + " of " + std::to_string(limit) + " characters";
}

std::string ComponentTexts::barAccessibility(int64_t value) {
    return std::to_string(value) + " out of 100";
}

double ComponentTexts::barFraction(int64_t value) {
    // Clamping comes before dividing, so -5 fills 0.0, 72 fills 0.72 and 130 fills 1.0, while
    // barAccessibility still speaks the raw value.
    return static_cast<double>(std::clamp<int64_t>(value, 0, 100)) / 100.0;
}

std::vector<ComponentTexts::ReviewPill> ComponentTexts::reviewPills(const std::vector<Review>& reviews,
                                                                    bool showEmpty) {
    std::vector<ReviewPill> pills;
    // No reviews give either one explanatory pill or an empty vector, as the caller chose with
    // `showEmpty`.
    if (reviews.empty()) {
        if (showEmpty)
            pills.push_back({"No second opinion", Tone::none,
                             "Ask a different agent to run get_review_queue and submit_review."});
        return pills;
    }
    for (const Review& review : reviews) {
        // Only the exact verdict "ok" counts as agreement; any other text is shown as flagged.
        const bool agrees = review.verdict == "ok";
        std::string tooltip = review.note.value_or("");
        if (review.backTranslation) {
            // The line break parts the note from the back translation; without a note the tooltip
            // starts directly with "Back in English".
            if (!tooltip.empty() || review.note) tooltip += "\n";
            tooltip += "Back in English: " + *review.backTranslation;
        }
        pills.push_back({review.reviewer + (agrees ? " agrees" : " flagged"), agrees ? Tone::good : Tone::okay,
                         tooltip});
    }
    return pills;
}

} // namespace lumo
