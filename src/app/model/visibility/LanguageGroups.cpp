/*
 * Splits the countries' impressions into two totals, those with a new language and the rest, and
 * turns a group's relative change into a bar width.
 */
#include "app/model/visibility/LanguageGroups.h"

#include "impact/VisibilityImpact.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace lumo {
namespace {

constexpr double smallestComparedChange = 0.01;

// Falls count like rises. Callers check first that before is above zero.
double relativeGroupChange(const LanguageGroups::Group& group) {
    return std::fabs(group.after - group.before) / group.before;
}

} // namespace

std::vector<LanguageGroups::Group> LanguageGroups::of(const VisibilityImpact& analysis) {
    Group added;
    Group elsewhere{"Everywhere else"};
    int64_t addedCount = 0;
    for (const auto& country : analysis.countries) {
        Group& group = country.newLanguage ? added : elsewhere;
        group.before += country.before.impressions;
        group.after += country.after.impressions;
        if (country.newLanguage) ++addedCount;
    }
    added.label =
        std::to_string(addedCount) + (addedCount == 1 ? " country" : " countries") + " with a new language";
    return {added, elsewhere};
}

double LanguageGroups::barFraction(const std::vector<Group>& groups, const Group& group) {
    if (!(group.before > 0)) return group.after > 0 ? 1 : 0;
    std::optional<double> top;
    for (const auto& other : groups)
        if (other.before > 0) top = std::max(top.value_or(0), relativeGroupChange(other));
    // Changes of 20 % and 5 % fill 1 and 0.25 of the width. If the largest is 0.5 %, the floor
    // makes it 0.5, and it prevents a division by zero when nothing changed.
    return relativeGroupChange(group) / std::max(top.value_or(0), smallestComparedChange);
}

} // namespace lumo
