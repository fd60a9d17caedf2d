#pragma once

#include "app/model/Tone.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo {

struct ScreenshotFlowStep;

// How one workflow step looks in the steps panel, by its state.
struct StepLook {
    std::string symbol;
    ColorToken symbolColor = ColorToken::accent;
    ColorToken stripColor = ColorToken::border;
    double stripOpacity = 1;
    bool emphasised = false; // the title is semibold: it is someone's turn
    ColorToken titleColor = ColorToken::text;

    bool operator==(const StepLook&) const = default;
};

// The screenshot workflow as the steps panel lists it.
struct StepsPanelRows {
    StepsPanelRows() = delete;

    // What a step's symbol says to a screen reader; empty for a state it doesn't know.
    static std::string spokenState(const std::string& state);

    static StepLook look(const std::string& state);
    // Whether it is the owner's or the agent's turn on a step.
    static bool isTurn(const std::string& state);
    // Whole percent of the steps done, rounded down; none without steps.
    static std::optional<int> percentDone(const std::vector<std::string>& states);
    // "3 of 7 done".
    static std::string countText(const std::vector<std::string>& states);
    // Indexes of the rows shown: every step, or only those whose turn it is.
    static std::vector<size_t> visible(const std::vector<std::string>& states, bool showAll);
    // The toggle's label, or none when there is nothing to toggle.
    static std::optional<std::string> toggleLabel(const std::vector<std::string>& states, bool showAll);
};

} // namespace lumo
