/*
 * Turns review figures into short texts and a tone, and passes country and day names on to the
 * shared text helpers. Each function depends on its arguments alone and keeps no state. Percent
 * changes and rounding go through a few helpers here, so equal figures read the same wherever they
 * appear.
 */
#include "app/model/review/ReviewTexts.h"

#include "app/model/PlaceNames.h"
#include "app/model/TimeTexts.h"
#include "app/model/ValueTexts.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "impact/VisibilityImpact.h"
#include "store/Release.h"

#include <algorithm>
#include <cmath>

namespace lumo {
namespace {

// A fraction, not a percent: 100 to 103 gives exactly 0.03 and stays uncoloured, 100 to 104 takes
// a tone.
constexpr double neutralBand = 0.03;

// Rounds half away from zero; values beyond a 64-bit integer are clamped rather than overflowing.
long long roundedWhole(double value) {
    // Clamping passes NaN through, and casting NaN to an integer is undefined.
    if (std::isnan(value)) return 0;
    // Just under 2^63 (about 9.22e18), so the cast below always fits.
    constexpr double limit = 9.2e18;
    return static_cast<long long>(std::round(std::clamp(value, -limit, limit)));
}

std::string removingPointZero(std::string text) {
    for (auto at = text.find(".0"); at != std::string::npos; at = text.find(".0", at))
        text.erase(at, 2);
    return text;
}

} // namespace

ReviewTexts::ChangeLabel ReviewTexts::changeLabel(double before, double after) {
    if (before > 0) {
        const double change = (after - before) / before;
        const std::string text = ValueTexts::percentChangeText(change);
        // Negated rather than written as <=, so that a NaN change also ends up without a tone.
        if (!(std::fabs(change) > neutralBand)) return {text, Tone::none};
        return {text, change > 0 ? Tone::good : Tone::bad};
    }
    if (after > 0) return {"up from 0", Tone::good};
    return {"—", Tone::none};
}

std::string ReviewTexts::perDayText(double value) {
    if (value == 0) return "0";
    if (value > 0 && value < 0.05) return "<0.1";
    if (value >= 10) return std::to_string(roundedWhole(value));
    if (!std::isfinite(value)) return "—";
    // Rounding can reach the next whole number: 9.96 becomes "10.0" and then "10".
    return removingPointZero(NumberText::fixed(value, 1));
}

std::string ReviewTexts::wholeNumberText(double value) {
    return std::to_string(roundedWhole(value));
}

std::string ReviewTexts::shortAppName(std::string_view name) {
    std::size_t start = 0;
    // Empty pieces before leading colons are skipped: "::Lumo: Notes" gives "Lumo".
    while (start < name.size()) {
        const std::size_t end = std::min(name.find(':', start), name.size());
        if (end > start) return Text::trimmedSpaces(name.substr(start, end - start));
        start = end + 1;
    }
    return std::string(name);
}

std::string ReviewTexts::countryDisplayName(const std::string& code) {
    return PlaceNames::countryName(code);
}

std::string ReviewTexts::shortDayText(std::string_view day) {
    return TimeTexts::shortDay(day);
}

std::string ReviewTexts::dayRangeText(const std::vector<std::string>& days) {
    if (days.empty()) return {};
    return TimeTexts::dayRange(days.front(), days.back());
}

// The pointer refers into the optional passed in, so it is valid only while that optional lives
// and keeps its value.
const VisibilityImpact* ReviewTexts::matchingVisibility(const std::optional<VisibilityImpact>& analysis,
                                                        const Release& release) {
    if (!analysis) return nullptr;
    if (analysis->version == release.version) return &*analysis;
    if (analysis->combinedWith && analysis->combinedWith->version == release.version) return &*analysis;
    return nullptr;
}

} // namespace lumo
