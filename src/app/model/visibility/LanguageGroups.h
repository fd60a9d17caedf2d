#pragma once

#include <string>
#include <vector>

namespace lumo {

struct VisibilityImpact;

// The people a day who saw the app in the countries whose main language the update added, against
// every other country.
struct LanguageGroups {
    struct Group {
        std::string label;
        double before = 0;
        double after = 0;

        bool operator==(const Group&) const = default;
    };

    // The new-language countries first, then "Everywhere else"; every country counts.
    static std::vector<Group> of(const VisibilityImpact& analysis);
    // The share of the width a group's bar fills: the larger relative change fills it, and changes
    // under 1 % are measured against 1 %.
    static double barFraction(const std::vector<Group>& groups, const Group& group);
};

} // namespace lumo
