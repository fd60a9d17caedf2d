#pragma once

#include "app/model/Tone.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

struct Release;
struct VisibilityImpact;

// The change, number, name and day texts that the impact summary, the review step and the
// visibility card share, so that thresholds, arrows and rounding never differ between them.
struct ReviewTexts {
    ReviewTexts() = delete;

    struct ChangeLabel {
        std::string text;
        Tone tone = Tone::none;

        bool operator==(const ChangeLabel&) const = default;
    };

    // Within 3 % either way the percent is still written but takes no tone; from nothing it is
    // "up from 0" or "—". Never okay.
    static ChangeLabel changeLabel(double before, double after);
    // A per-day figure: "0", "<0.1", one decimal below 10 (without a trailing ".0"), else whole.
    static std::string perDayText(double value);
    // A count rounded half away from zero, without grouping.
    static std::string wholeNumberText(double value);
    // The app's name up to its first colon; a name with nothing but colons stays as it is.
    static std::string shortAppName(std::string_view name);
    static std::string countryDisplayName(const std::string& code);
    // "Mar 5" for a report day; a text that is no day comes back unchanged.
    static std::string shortDayText(std::string_view day);
    // The first to the last day as given (never sorted), written as the kit writes every day range.
    static std::string dayRangeText(const std::vector<std::string>& days);
    // The analysis when it measures the release, alone or together with an earlier one.
    static const VisibilityImpact* matchingVisibility(const std::optional<VisibilityImpact>& analysis,
                                                      const Release& release);
};

} // namespace lumo
