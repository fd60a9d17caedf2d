#pragma once

#include "app/model/Tone.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo {

struct RankImpact;

// The keywords whose rank moved most since a release, as the impact summary lists them: up to four
// that climbed and four that fell, or one sentence when nothing moved.
struct KeywordMovers {
    struct Row {
        std::string country; // lower case, as tracked
        std::string idea;
        std::optional<std::string> term; // only when it differs from the idea beyond letter case
        std::string ranks;               // "#12 → #5", "#8 → —"
        std::string change;              // "▲7", "▼3", "new", "lost"
        Tone tone = Tone::none;

        bool operator==(const Row&) const = default;
    };

    static constexpr std::size_t perColumn = 4;

    std::string title;
    std::vector<Row> climbed;
    std::vector<Row> slipped;
    std::optional<std::string> sentence; // set exactly when both columns are empty

    bool operator==(const KeywordMovers&) const = default;

    static KeywordMovers of(const RankImpact& ranks);
};

} // namespace lumo
