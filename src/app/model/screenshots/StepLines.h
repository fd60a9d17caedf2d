#pragma once

#include "app/model/Tone.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// A workflow step's detail line: "fr: approved — 6 images" reports a language's state; anything
// else is a plain line.
struct StepLine {
    std::optional<std::string> locale;
    std::string text;

    bool operator==(const StepLine&) const = default;

    // A locale line has a lower-case language code of at most 7 characters (an optional region or
    // script after one hyphen) before its first colon, and a text after it; a plain line keeps
    // the whole line untouched.
    static StepLine parse(const std::string& line);
};

// The languages that report one state, shown as one row with one dot.
struct StepStateGroup {
    std::string state;
    Tone tone = Tone::none;
    std::vector<std::string> names;

    bool operator==(const StepStateGroup&) const = default;

    // "Flagged (2): ", the row's lead before the names.
    std::string lead() const;
};

struct StepLines {
    StepLines() = delete;

    // The plain lines worth showing the owner: those naming no tool (a lower-case word with an
    // underscore, written for the agent), at most three.
    static std::vector<std::string> shownPlainLines(const std::vector<std::string>& lines);
    // The text before the first dash piece: the text is cut at every em and en dash, empty
    // pieces dropped, the first piece trimmed of spaces and tabs; a text of dashes only, or an
    // empty one, is its own state.
    static std::string stateOf(const std::string& status);
    // Flagged is bad, approved or done good, missing none, any other state okay (case-sensitive).
    static Tone toneOf(const std::string& state);
    // The locale lines grouped by state, in the order each state first appears; a group's names
    // keep line order. `nameOf` gives a language's display name (the place names by default).
    static std::vector<StepStateGroup>
    groups(const std::vector<StepLine>& entries,
           const std::function<std::string(const std::string&)>& nameOf = {});
    // `groups` of the locale lines among raw detail lines.
    static std::vector<StepStateGroup>
    groupsOfLines(const std::vector<std::string>& lines,
                  const std::function<std::string(const std::string&)>& nameOf = {});
};

} // namespace lumo
