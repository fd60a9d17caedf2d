#pragma once

#include "app/model/Tone.h"
#include "impact/CountryReview.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo {

struct VisibilityImpact;

// The texts of one country's detail pane on the review step.
struct CountryDetailTexts {
    struct Number {
        std::string label;
        std::string value;
        Tone tone = Tone::none;
        bool present = false; // a missing figure is "—" in regular weight

        bool operator==(const Number&) const = default;
    };
    struct MoveLine {
        int64_t keywordID = 0;
        std::string term;
        std::string ranks; // "#18 → —", "— → #40"

        bool operator==(const MoveLine&) const = default;
    };

    static constexpr std::size_t movesShown = 3;

    std::string title;
    std::string window;
    std::vector<Number> numbers; // seen, page opened, first downloads
    std::vector<MoveLine> gains;
    std::vector<MoveLine> drops;

    bool operator==(const CountryDetailTexts&) const = default;

    static CountryDetailTexts of(const CountryReview& row, const VisibilityImpact* analysis);
    // "1204 → 1530  (▲ 27%)", "12 → 30" for a small before, "—" without the figure.
    static Number number(const char* label, const std::optional<CountryReview::Change>& change);
};

} // namespace lumo
