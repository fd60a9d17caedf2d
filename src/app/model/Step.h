#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// The workspace steps, in the order the step bar shows them. A step's raw text is its case name.
enum class Step { overview, english, languages, screenshots, appText, pricing, ship, review };

struct Steps {
    Steps() = delete;
    static constexpr std::array<Step, 8> all{Step::overview,    Step::english, Step::languages,
                                             Step::screenshots, Step::appText, Step::pricing,
                                             Step::ship,        Step::review};
    static std::string_view rawValue(Step step);
    // Only a case name gives a step.
    static std::optional<Step> named(std::string_view raw);
    // The title wherever a step is named on screen ("Main language" for english).
    static std::string_view title(Step step);
    // The glyph of the step bar's badge: "◷" for the overview, 1 to 6, "✓" for the review.
    static std::string_view badge(Step step);
    // The step after this one; the review has none.
    static std::optional<Step> next(Step step);
};

} // namespace lumo
