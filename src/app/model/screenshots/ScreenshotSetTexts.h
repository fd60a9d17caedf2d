#pragma once

#include "app/model/Tone.h"
#include "screenshots/ScreenshotBrief.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo {

struct ScreenshotReport;

// A pill's text and verdict.
struct PillText {
    std::string text;
    Tone tone = Tone::none;
    bool operator==(const PillText&) const = default;
};

// The texts of the sets report and the sizes card of the screenshots step.
struct ScreenshotSetTexts {
    ScreenshotSetTexts() = delete;

    // "<device labels> · <template name> style · 3 languages"; an unknown template shows its id.
    static std::string setupSummary(const ScreenshotBrief& brief, const std::string& templateID);
    // The folder check in one pill: "Not made yet", "<n> to fix" (sets, not problems), "<n> still to
    // make" or "All sets pass".
    static PillText setupPill(const ScreenshotReport& report);
    // The chosen template's description; empty for an unknown id.
    static std::string templateDescription(const std::string& templateID);
    // "3 languages · 1 device".
    static std::string header(size_t languages, size_t devices);
    // One language's set for one device: its image count when ready, its problem count, "Not made
    // yet", or "…" before the first check.
    static PillText setCell(const ScreenshotReport* report, const std::string& locale,
                            const std::string& device);
    // The folder's problems, then each set's as "<locale>/<device> <problem>"; at most eight.
    static std::vector<std::string> problemLines(const ScreenshotReport& report);
    // The first four search words, "term (meaning)", joined by " · ".
    static std::string searchWordsLine(const std::vector<ScreenshotBrief::Word>& words);
    // "<label>: <w>×<h> or <w>×<h> · <requirement>".
    static std::string sizeLine(const ScreenshotDevice& device);
};

} // namespace lumo
