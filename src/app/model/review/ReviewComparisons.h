#pragma once

#include "app/model/Tone.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumo {

struct CountryVisibility;
struct VisibilityImpact;

// The two small comparisons beside a release's verdict: the countries the update changed against
// everywhere else, and how much of the app's visibility comes from App Store search.
struct ReviewComparisons {
    ReviewComparisons() = delete;

    using Pair = std::pair<double, double>; // before, after, per day

    struct Cell {
        std::string text;
        Tone tone = Tone::none;
        std::string tooltip; // "3.2 → 4 a day"

        bool operator==(const Cell&) const = default;
    };
    struct Group {
        std::string name;
        Pair seen;
        Pair views;
        Pair downloads;
        bool fewDownloads = false;

        bool operator==(const Group&) const = default;
        std::array<Cell, 3> cells() const;
    };
    // The table's rows, or the sentence that stands in for it.
    struct Elsewhere {
        std::vector<Group> groups;
        std::optional<std::string> sentence;

        bool operator==(const Elsewhere&) const = default;
    };

    static Elsewhere elsewhere(const VisibilityImpact* analysis);
    // The two groups: the service's ready groups, else the split by new language.
    static std::vector<Group> groups(const VisibilityImpact& analysis);
    static Cell cell(Pair value, bool fewDownloads);

    struct SearchShare {
        double share = 0; // unrounded, for the bar
        std::string sentence;
        std::string searchLegend;
        std::string otherLegend;

        bool operator==(const SearchShare&) const = default;
    };
    // None while there are no after-release impressions ("Waiting for Apple's numbers.").
    static std::optional<SearchShare> searchShare(const VisibilityImpact* analysis);
};

} // namespace lumo
