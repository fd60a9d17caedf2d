/*
 * Prepares the agreed screenshot words for display: which locales to list, how a state reads, how
 * many texts are approved and where each text sits. Everything is worked out from the arguments,
 * with no state kept. The numbers from placeNumbers run in step with its items, and one of them
 * goes with its item into placeLine.
 */
#include "app/model/screenshots/ScreenshotWordsTexts.h"

#include "base/Text.h"
#include "screenshots/ScreenshotBrief.h"
#include "screenshots/ScreenshotDevice.h"

#include <algorithm>

namespace lumo {

std::vector<std::string> ScreenshotWordsTexts::locales(const ScreenshotBrief& brief,
                                                       const ScreenshotCopy& words) {
    std::vector<std::string> listed;
    for (const ScreenshotBrief::Language& language : brief.languages)
        listed.push_back(language.locale);
    std::vector<std::string> extra;
    // Locales with words but no place in the brief are kept apart and sorted before they are
    // added, so the brief's own order stays untouched. With de, en in the brief and words for fr,
    // de, es, the result is de, en, es, fr.
    for (const auto& [locale, set] : words.sets)
        if (std::find(listed.begin(), listed.end(), locale) == listed.end()) extra.push_back(locale);
    std::sort(extra.begin(), extra.end());
    listed.insert(listed.end(), extra.begin(), extra.end());
    return listed;
}

PillText ScreenshotWordsTexts::stateLabel(const std::string& state) {
    if (state == "approved") return {"Approved", Tone::good};
    if (state == "unreviewed") return {"Waiting for review", Tone::okay};
    if (state == "flagged") return {"Flagged", Tone::bad};
    if (state == "stale") return {"English changed", Tone::bad};
    if (state == "missing") return {"Not written", Tone::none};
    return {"Not written", Tone::bad};
}

std::string ScreenshotWordsTexts::counter(const std::vector<ScreenshotCopy::Status>& statuses) {
    const auto approved =
        std::count_if(statuses.begin(), statuses.end(),
                      [](const ScreenshotCopy::Status& status) { return status.state == "approved"; });
    return std::to_string(approved) + " of " + std::to_string(statuses.size()) + " approved";
}

// Each number counts the items from the start up to and including this one that share its canvas.
// Canvases A, B, A, none, none give 1, 1, 2, 1, 2. The result has one entry for each item, in the
// same order, so both can be read by one index.
std::vector<int> ScreenshotWordsTexts::placeNumbers(const std::vector<ScreenshotCopy::Item>& items) {
    std::vector<int> numbers;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto same =
            std::count_if(items.begin(), items.begin() + static_cast<long>(i) + 1,
                          [&](const ScreenshotCopy::Item& item) { return item.canvas == items[i].canvas; });
        numbers.push_back(static_cast<int>(same));
    }
    return numbers;
}

std::string ScreenshotWordsTexts::placeLine(const ScreenshotCopy::Item& item, int number) {
    // The lookup gives null for an id it doesn't know, so an unknown canvas and no canvas both end
    // in the bare number.
    const ScreenshotDevice* device = item.canvas ? ScreenshotDevice::find(*item.canvas) : nullptr;
    return device ? device->label + " · " + std::to_string(number) : std::to_string(number);
}

std::string ScreenshotWordsTexts::oneLine(const std::string& headline) {
    return Text::oneLine(headline);
}

} // namespace lumo
