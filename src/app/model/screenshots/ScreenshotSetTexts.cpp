/*
 * Turns a screenshot brief, the result of a folder check and a device's sizes into short texts and
 * toned pills. The functions keep nothing between calls, so they can be called in any order with
 * whatever the caller holds. Where a pill has several possible verdicts, the first test that fits
 * returns, so the order of the tests decides which verdict wins.
 */
#include "app/model/screenshots/ScreenshotSetTexts.h"

#include "app/model/ValueTexts.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotReport.h"
#include "screenshots/ScreenshotTemplate.h"

#include <algorithm>

namespace lumo {

namespace {

// One limit for the folder's and the sets' problems together, not one for each.
constexpr size_t shownProblems = 8;
constexpr size_t shownWords = 4;

} // namespace

std::string ScreenshotSetTexts::setupSummary(const ScreenshotBrief& brief, const std::string& templateID) {
    std::string labels;
    for (const auto& device : brief.devices)
        labels += (labels.empty() ? "" : ", ") + device.label;
    // Bound once, so that the iterator found and the end() it is compared with belong to the same
    // list.
    const auto& templates = ScreenshotTemplate::all();
    const auto chosen =
        std::find_if(templates.begin(), templates.end(), [&](const auto& t) { return t.id == templateID; });
    const auto name = chosen == templates.end() ? templateID : chosen->name;
    return labels + " · " + name + " style · " +
           ValueTexts::counted(static_cast<int64_t>(brief.languages.size()), "language");
}

// Failing sets hide missing ones: with 5 sets of which 2 fail and 3 more missing, the pill reads
// "2 to fix", and "3 still to make" appears only once those 2 pass. A report without sets reads
// "Not made yet" before the missing list is looked at.
PillText ScreenshotSetTexts::setupPill(const ScreenshotReport& report) {
    if (report.sets.empty()) return {"Not made yet", Tone::none};
    const auto failing =
        std::count_if(report.sets.begin(), report.sets.end(), [](const auto& s) { return !s.ok(); });
    if (failing > 0) return {std::to_string(failing) + " to fix", Tone::bad};
    if (!report.missing.empty())
        return {std::to_string(report.missing.size()) + " still to make", Tone::okay};
    return {"All sets pass", Tone::good};
}

std::string ScreenshotSetTexts::templateDescription(const std::string& templateID) {
    const auto& templates = ScreenshotTemplate::all();
    const auto chosen =
        std::find_if(templates.begin(), templates.end(), [&](const auto& t) { return t.id == templateID; });
    return chosen == templates.end() ? std::string() : chosen->description;
}

std::string ScreenshotSetTexts::header(size_t languages, size_t devices) {
    return ValueTexts::counted(static_cast<int64_t>(languages), "language") + " · " +
           ValueTexts::counted(static_cast<int64_t>(devices), "device");
}

// Tells three cases apart that must not be mixed up: no report yet, a report without this set, and
// a set with a verdict. Locale and device must both match, as a locale can have a set for each
// device.
PillText ScreenshotSetTexts::setCell(const ScreenshotReport* report, const std::string& locale,
                                     const std::string& device) {
    if (!report) return {"…", Tone::none};
    const auto set = std::find_if(report->sets.begin(), report->sets.end(),
                                  [&](const auto& s) { return s.locale == locale && s.device == device; });
    if (set == report->sets.end()) return {"Not made yet", Tone::none};
    if (set->ok()) return {std::to_string(set->count) + " ready", Tone::good};
    return {ValueTexts::counted(static_cast<int64_t>(set->problems.size()), "problem"), Tone::bad};
}

// The limit is tested before each line is added, so the list stops at exactly eight. The folder's
// own problems come first and can crowd out the rest: 6 of them and 5 from the sets give 6 + 2
// lines.
std::vector<std::string> ScreenshotSetTexts::problemLines(const ScreenshotReport& report) {
    std::vector<std::string> lines;
    for (const auto& problem : report.problems) {
        if (lines.size() == shownProblems) return lines;
        lines.push_back(problem);
    }
    for (const auto& set : report.sets) {
        for (const auto& problem : set.problems) {
            if (lines.size() == shownProblems) return lines;
            lines.push_back(set.locale + "/" + set.device + " " + problem);
        }
    }
    return lines;
}

std::string ScreenshotSetTexts::searchWordsLine(const std::vector<ScreenshotBrief::Word>& words) {
    std::string line;
    for (size_t i = 0; i < std::min(words.size(), shownWords); ++i) {
        if (i > 0) line += " · ";
        line += words[i].term;
        // The meaning is optional, so a word without one shows its term alone, with no empty
        // brackets.
        if (words[i].meaning) line += " (" + *words[i].meaning + ")";
    }
    return line;
}

std::string ScreenshotSetTexts::sizeLine(const ScreenshotDevice& device) {
    std::string sizes;
    for (const auto& [width, height] : device.sizes) {
        if (!sizes.empty()) sizes += " or ";
        sizes += pixelSizeText(width, height);
    }
    return device.label + ": " + sizes + " · " + device.requirement;
}

} // namespace lumo
