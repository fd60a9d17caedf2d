/*
 * Turns a step into its raw text, title, badge or successor, and raw text back into a step.
 * Titles, badges and successors are looked up by the enum's numeric value, so those arrays must
 * keep the enum's order, while named searches through rawValue.
 */
#include "app/model/Step.h"

namespace lumo {

std::string_view Steps::rawValue(Step step) {
    switch (step) {
    case Step::overview:
        return "overview";
    case Step::english:
        return "english";
    case Step::languages:
        return "languages";
    case Step::screenshots:
        return "screenshots";
    case Step::appText:
        return "appText";
    case Step::pricing:
        return "pricing";
    case Step::ship:
        return "ship";
    case Step::review:
        return "review";
    }
    // Reached only by a value outside the enum.
    return "overview";
}

// The match is exact, including case: "apptext" gives no step.
std::optional<Step> Steps::named(std::string_view raw) {
    for (const Step step : all)
        if (rawValue(step) == raw) return step;
    return std::nullopt;
}

std::string_view Steps::title(Step step) {
    static constexpr std::array<std::string_view, 8> titles{
        "Overview", "Main language", "Languages", "Screenshots", "App text", "Pricing", "Ship", "Review"};
    return titles[static_cast<size_t>(step)];
}

std::string_view Steps::badge(Step step) {
    static constexpr std::array<std::string_view, 8> badges{"◷", "1", "2", "3", "4", "5", "6", "✓"};
    return badges[static_cast<size_t>(step)];
}

std::optional<Step> Steps::next(Step step) {
    const auto index = static_cast<size_t>(step) + 1;
    // Review has index 7, so 8 reaches the array's size and ends the sequence.
    if (index >= all.size()) return std::nullopt;
    return all[index];
}

} // namespace lumo
