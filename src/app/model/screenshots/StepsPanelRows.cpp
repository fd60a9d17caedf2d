/*
 * Maps the workflow's state words to looks, spoken texts, counts and visible rows. The functions
 * share no data, only the words "done", "next", "owner" and "waiting", so a new state has to be
 * added to each mapping that should know it. isTurn() decides both which rows visible() keeps and
 * whether toggleLabel() offers the full list.
 */
#include "app/model/screenshots/StepsPanelRows.h"

#include <algorithm>

namespace lumo {

StepLook StepsPanelRows::look(const std::string& state) {
    if (state == "done")
        return {"checkmark.circle.fill", ColorToken::good, ColorToken::accent, 1, false, ColorToken::text};
    if (state == "next")
        return {"arrow.right.circle.fill", ColorToken::accent, ColorToken::accent, 0.45, true,
                ColorToken::text};
    if (state == "owner")
        return {"person.crop.circle", ColorToken::accent, ColorToken::accent, 0.45, true, ColorToken::text};
    if (state == "waiting")
        return {"circle", ColorToken::secondaryText, ColorToken::border, 1, false, ColorToken::secondaryText};
    // An unknown state gets an open circle in the accent colour with normal text, which sets it
    // apart from the greyed waiting step.
    return {"circle", ColorToken::accent, ColorToken::border, 1, false, ColorToken::text};
}

std::string StepsPanelRows::spokenState(const std::string& state) {
    if (state == "done") return "Done";
    if (state == "next") return "Your agent's turn";
    if (state == "owner") return "Your turn";
    if (state == "waiting") return "Waiting for an earlier step";
    return "";
}

bool StepsPanelRows::isTurn(const std::string& state) {
    return state == "next" || state == "owner";
}

std::optional<int> StepsPanelRows::percentDone(const std::vector<std::string>& states) {
    if (states.empty()) return std::nullopt;
    const auto done = std::count(states.begin(), states.end(), "done");
    // Multiplying before dividing keeps the fraction from being lost early: 3 of 7 gives 300 / 7,
    // so 42. The empty list has already returned, so the divisor is never zero.
    return static_cast<int>(done * 100 / static_cast<long>(states.size()));
}

std::string StepsPanelRows::countText(const std::vector<std::string>& states) {
    const auto done = std::count(states.begin(), states.end(), "done");
    return std::to_string(done) + " of " + std::to_string(states.size()) + " done";
}

std::vector<size_t> StepsPanelRows::visible(const std::vector<std::string>& states, bool showAll) {
    std::vector<size_t> rows;
    for (size_t i = 0; i < states.size(); ++i) {
        // Gives indexes into the full list, so a row still points at its own step when others are
        // hidden: done, next, waiting gives just 1.
        if (showAll || isTurn(states[i])) rows.push_back(i);
    }
    return rows;
}

std::optional<std::string> StepsPanelRows::toggleLabel(const std::vector<std::string>& states, bool showAll) {
    if (showAll) return "Show only what's next";
    if (std::none_of(states.begin(), states.end(), isTurn)) return std::nullopt;
    return "All " + std::to_string(states.size()) + " steps";
}

} // namespace lumo
