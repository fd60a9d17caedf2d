#pragma once

#include "app/model/AppStats.h"
#include "app/model/Tone.h"
#include "pricing/ReleaseImpact.h"
#include "store/Cycle.h"
#include "store/LumoWork.h"
#include "store/TrackedApp.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// The columns of the all-apps table after the App column, in order.
enum class AllAppsColumn { stage, score, top10, moves, downloads, next };

// The widths of the all-apps table's columns, which follow the table's width.
struct AllAppsWidths {
    static constexpr std::array<AllAppsColumn, 6> columns{AllAppsColumn::stage, AllAppsColumn::score,
                                                          AllAppsColumn::top10, AllAppsColumn::moves,
                                                          AllAppsColumn::downloads, AllAppsColumn::next};
    static constexpr int appMinimum = 170;
    static constexpr int spacing = 8;
    static constexpr int inset = 14;

    std::map<AllAppsColumn, int> w;

    bool operator==(const AllAppsWidths&) const = default;

    static int minimum(AllAppsColumn column);
    static int maximum(AllAppsColumn column);
    int width(AllAppsColumn column) const;
    // The columns take at most half the spare width, in proportion to their room, up to their
    // maxima; the App column takes the rest.
    static AllAppsWidths fit(bool showTop10, bool showMoves, double tableWidth);
};

// One text of a cell with its colour and tooltip.
struct CellText {
    std::string text;
    ColorToken color = ColorToken::secondaryText;
    std::string tooltip;
    bool operator==(const CellText&) const = default;
};

// One line of the all-apps table.
struct AllAppsRow {
    TrackedApp app;
    std::optional<Cycle> cycle;
    std::optional<AppStats> stats;
    std::optional<ReleaseImpact> impact;
    std::optional<int64_t> score;
    bool showTop10 = true;
    bool showMoves = true;
    std::optional<LumoWork> work;
    AllAppsWidths widths;

    static bool workedOn(const std::optional<LumoWork>& work);
    static std::string stageLabel(const std::optional<Cycle>& cycle);
    std::string stageLabel() const { return stageLabel(cycle); }
    Tone stageTone() const;
    // The caption under the stage pill; `now` dates the review line.
    std::string stageDetail(double now) const;
    // The bar of the four-week wait, when waiting with a week: min(week × 25, 100).
    std::optional<int> waitBar() const;
    // "Changed by Lumo · 3 countries · 12 keywords".
    std::string appLine() const;
    std::string appTooltip() const;
    CellText scoreCell() const; // for a missing score; a score shows the meter
    CellText top10Cell() const;
    // Up and down parts, or a single "—" or "0".
    std::vector<CellText> movesCell() const;
    CellText downloadsCell() const;
    std::string nextCheckText(double now) const;
    std::string nextCheckTooltip(double now) const;
};

// The status line of a cycle in research, waiting or compare; empty otherwise.
std::string cycleStatusLine(const Cycle& cycle);

} // namespace lumo
