#pragma once

#include "app/model/review/ReviewMetric.h"
#include "app/model/Tone.h"

#include <array>
#include <optional>
#include <string>

namespace lumo {

struct CountryReview;

// What one country's tile on the review grid shows for the chosen metric: its names, the metric's
// before/after bar, four number lines and the frame's fill and border. The grid paints it.
struct CountryTileFace {
    struct Line {
        std::string label;
        std::string value;
        Tone tone = Tone::none; // the value's colour; none is the secondary text colour
        bool emphasised = false;

        bool operator==(const Line&) const = default;
    };
    struct Bars {
        double before = 0;
        double after = 0;
        Tone tone = Tone::none;

        bool operator==(const Bars&) const = default;
    };
    struct Border {
        double width = 1;
        ColorToken color = ColorToken::border;
        double opacity = 1;
        bool dashed = false;

        bool operator==(const Border&) const = default;
    };

    std::string code;
    std::string name;
    std::optional<Bars> bars;
    std::array<Line, 4> lines;
    bool unchanged = false; // the surface fill instead of the tone's soft fill
    Border border;

    static CountryTileFace of(const CountryReview& row, ReviewMetric metric, Tone tone, bool selected);
    // The frame's border: the selected one whatever the tone, else the tone's, dashed when unchanged.
    static Border borderOf(Tone tone, bool unchanged, bool selected);
    // The tile's texts as one sentence for a screen reader: "DE, Germany, Seen ▲ 12%, …, Ranks +3 net".
    std::string accessibleText() const;
    // "+3 net", "0 net", "-2 net"; "—" without ranks.
    static std::string netRanksText(const CountryReview& row);
};

} // namespace lumo
