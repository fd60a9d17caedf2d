#pragma once

#include "app/model/screenshots/ScreenshotSetTexts.h"
#include "screenshots/ScreenshotCopy.h"

#include <string>
#include <vector>

namespace lumo {

struct ScreenshotBrief;

// What the words card shows of the agreed screenshot words.
struct ScreenshotWordsTexts {
    ScreenshotWordsTexts() = delete;

    // The brief's languages in order, then the locales that have words but no listing, sorted.
    static std::vector<std::string> locales(const ScreenshotBrief& brief, const ScreenshotCopy& words);
    // A state's label and tone; an unknown state reads as not written, in the bad tone.
    static PillText stateLabel(const std::string& state);
    // "2 of 5 approved".
    static std::string counter(const std::vector<ScreenshotCopy::Status>& statuses);
    // Each item's place on its canvas, from 1 (items without a canvas share one count).
    static std::vector<int> placeNumbers(const std::vector<ScreenshotCopy::Item>& items);
    // "<canvas label> · <n>", or "<n>" without a known canvas.
    static std::string placeLine(const ScreenshotCopy::Item& item, int number);
    // A headline on one line: its line breaks become blanks (Text::oneLine).
    static std::string oneLine(const std::string& headline);
};

} // namespace lumo
