/*
 * Works out the ordered list of steps towards an app's localized screenshots, from the app's
 * texts, the agreed words, the captures and the finished images. build() collects the open
 * problems of each step and hands them to addFlowStep(), which sets the state from the steps added
 * before, so a step must come after those it needs. current() then picks the first step somebody
 * can act on. Progress isn't stored here: each build() derives it again from its inputs and the
 * files on disk.
 */
#include "screenshots/ScreenshotFlow.h"

#include "base/LocalCalendar.h"
#include "base/RecordJSON.h"
#include "base/Text.h"
#include "screenshots/CaptureCheck.h"
#include "screenshots/ScreenshotFiles.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

namespace lumo {

namespace {

using nlohmann::json;

constexpr const char* flowStepRecord = "ScreenshotFlow.Step";
constexpr const char* flowRecord = "ScreenshotFlow";
// Long lists are cut so the flow stays readable on every request.
constexpr std::size_t flowHintLines = 15;
// A waiting step can't be worked on yet, so it shows just this many of its problems below the line
// that says what it waits for.
constexpr std::size_t flowWaitingLines = 3;
// Caps the lines about single images in the check-captures, design-source and design steps. Lines
// about whole sets aren't capped.
constexpr std::size_t flowListLines = 20;
constexpr std::size_t flowSetNames = 6;

using CaptureCounts = std::map<std::string, int64_t>;

// One step before its state is worked out.
struct FlowStepDraft {
    // build() fills these fields by position, so a change to their order has to be made there too.
    const char* id;
    std::string title;
    bool done = false;
    // Makes the open step "owner" instead of "next" once nothing holds it up.
    bool owner = false;
    // Ids of steps that must be done first; they have to be in the list already when this one is
    // added.
    std::vector<std::string> needs;
    // Further things to wait for that aren't steps, as text ready to show.
    std::vector<std::string> extraWaiting;
    std::string how;
    std::vector<std::string> problems;
};

// The smaller of the two numbers keeps the end iterator inside the list: 3 lines with a count of
// 20 give all 3.
std::vector<std::string> firstFlowLines(const std::vector<std::string>& lines, std::size_t count) {
    return {lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(count, lines.size()))};
}

void appendFlowLines(std::vector<std::string>& to, const std::vector<std::string>& lines, std::size_t count) {
    for (auto& line : firstFlowLines(lines, count))
        to.push_back(std::move(line));
}

// Done outranks waiting, and waiting outranks "owner" and "next". A finished step therefore stays
// done even when a step it needs is open again.
void addFlowStep(std::vector<ScreenshotFlow::Step>& steps, FlowStepDraft draft) {
    std::vector<std::string> waitingFor;
    for (const auto& id : draft.needs) {
        const auto needed =
            std::find_if(steps.begin(), steps.end(), [&](const ScreenshotFlow::Step& step) { return step.id == id; });
        // An id that isn't in the list holds nothing up. The "design" step relies on this: it
        // needs "words", which build() leaves out when there is no copy to agree.
        if (needed != steps.end() && needed->state != "done") waitingFor.push_back(needed->title);
    }
    waitingFor.insert(waitingFor.end(), draft.extraWaiting.begin(), draft.extraWaiting.end());
    ScreenshotFlow::Step step{draft.id, std::move(draft.title), "", std::move(draft.how), {}, std::move(draft.needs)};
    if (draft.done) {
        // A done step gets no details, so a draft may carry a problem line regardless, as the
        // "style" one does.
        step.state = "done";
    } else if (!waitingFor.empty()) {
        step.state = "waiting";
        step.details.push_back("Waiting for: " + Text::joined(waitingFor, ", "));
        appendFlowLines(step.details, draft.problems, flowWaitingLines);
    } else {
        step.state = draft.owner ? "owner" : "next";
        step.details = std::move(draft.problems);
    }
    steps.push_back(std::move(step));
}

// "<locale>/<device>" of an image path relative to its folder ("de-DE/iphone/01.png").
std::string flowSetName(const std::string& relative) {
    // The last slash ends the set name: "de-DE/iphone/01.png" gives "de-DE/iphone". A name without
    // a slash gives the empty text.
    const auto file = relative.rfind('/');
    return relative.substr(0, file == std::string::npos ? 0 : file);
}

// "<number of images><opening>" and the first six of their sets (images relative to their folder).
std::string flowRedoLine(const std::vector<std::string>& images, const std::string& opening) {
    // The set names each folder once and in sorted order, however many of its images are listed.
    // Twelve images from eight folders give the number 12, six names and " and 2 more sets".
    std::set<std::string> names;
    for (const auto& image : images)
        names.insert(flowSetName(image));
    const std::vector<std::string> sets(names.begin(), names.end());
    std::string line =
        std::to_string(images.size()) + opening + Text::joined(firstFlowLines(sets, flowSetNames), ", ");
    if (sets.size() > flowSetNames) line += " and " + std::to_string(sets.size() - flowSetNames) + " more sets";
    return line;
}

std::vector<std::string> otherFlowLocales(const ScreenshotFlow::Inputs& inputs) {
    std::vector<std::string> others;
    for (const auto& locale : inputs.locales)
        if (locale != inputs.sourceLocale) others.push_back(locale);
    return others;
}

// Looks up without inserting; a missing pair counts as 0.
int64_t flowCount(const CaptureCounts& counts, const std::string& key) {
    const auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}

// An empty result is what marks the "app-text" step done, so an unknown project and unreadable
// texts must each give a line. Both return at once, because without coverage there is nothing to
// say about single languages. The source language is never listed.
std::vector<std::string> appTextProblems(const ScreenshotFlow::Inputs& inputs) {
    if (!inputs.project)
        return {"Lumo doesn't know the app's Xcode project yet. Call set_string_catalog with its .xcodeproj."};
    if (!inputs.appText) return {"Couldn't read the app's text from the project. Check app_text_status."};
    std::vector<std::string> lines;
    for (const auto& locale : otherFlowLocales(inputs)) {
        const auto coverage = inputs.appText->find(locale);
        if (coverage == inputs.appText->end())
            lines.push_back(locale + ": not in the app yet");
        else if (coverage->second.done < coverage->second.total)
            lines.push_back(locale + ": " + std::to_string(coverage->second.done) + " of " +
                            std::to_string(coverage->second.total) + " app texts translated");
    }
    return lines;
}

// 18 open hints give 15 lines and "… 3 more". The state of the step comes from openHints itself,
// not from these lines.
std::vector<std::string> hardCodedTextProblems(const ScreenshotFlow::Inputs& inputs) {
    std::vector<std::string> lines;
    for (std::size_t index = 0; index < inputs.openHints.size() && index < flowHintLines; ++index)
        lines.push_back(inputs.openHints[index].quotedKey());
    if (inputs.openHints.size() > flowHintLines)
        lines.push_back("… " + std::to_string(inputs.openHints.size() - flowHintLines) + " more");
    return lines;
}

// Every state but "approved" gives a line, so a stale or flagged language keeps the step open just
// as a missing one does.
std::vector<std::string> wordProblems(const std::vector<ScreenshotCopy::Status>& statuses) {
    std::vector<std::string> lines;
    for (const auto& status : statuses)
        if (status.state != "approved")
            lines.push_back(status.locale + ": " + status.state + (status.detail ? " – " + *status.detail : ""));
    return lines;
}

// The source language sets how many screens each device should have, and the other languages are
// measured against it. An empty result marks the "capture" step done.
std::vector<std::string> captureProblems(const ScreenshotFlow::Inputs& inputs, const std::string& captures,
                                         const CaptureCounts& counts) {
    std::vector<std::string> lines;
    const auto others = otherFlowLocales(inputs);
    for (const auto& device : inputs.devices) {
        const int64_t source = flowCount(counts, inputs.sourceLocale + "/" + device);
        if (source == 0) {
            lines.push_back(inputs.sourceLocale + "/" + device + ": no captures yet");
            // Without source captures there is no number to compare with, so the other languages
            // of this device are passed over until some exist.
            continue;
        }
        // Too many captures are reported as well as too few: 6 against 5 gives "6 of 5 screens".
        for (const auto& locale : others)
            if (const int64_t count = flowCount(counts, locale + "/" + device); count != source)
                lines.push_back(locale + "/" + device + ": " + std::to_string(count) + " of " +
                                std::to_string(source) + " screens");
    }
    // Without a known time of the last text change the age of the captures can't be judged, and
    // the counts alone decide.
    if (!inputs.textChanged) return lines;
    std::vector<std::string> stale;
    // Runs over all locales, the source included, since its captures show the app's text too. A
    // capture with an unreadable time is left out, and one taken at exactly the time of the change
    // still counts as current.
    for (const auto& locale : inputs.locales)
        for (const auto& image : ScreenshotFiles::localeImages(inputs.devices, captures, locale))
            if (const auto time = ScreenshotFiles::readModificationTime(image); time && *time < *inputs.textChanged)
                stale.push_back(ScreenshotFiles::relativePath(image, captures));
    if (!stale.empty())
        lines.push_back(flowRedoLine(stale, " captures were taken before the app's text last changed (" +
                                                LocalCalendar::dateTimeText(*inputs.textChanged) +
                                                "): recapture "));
    return lines;
}

// The problem lines and whether every capture passed its read-back.
std::pair<std::vector<std::string>, bool> checkCaptureProblems(const ScreenshotFlow::Inputs& inputs,
                                                               const std::string& captures) {
    // Without a record no capture has an entry, so each one is counted as not checked yet.
    const auto record = CaptureCheck::load(captures, CaptureCheck::checkFile);
    std::size_t total = 0;
    std::size_t unread = 0;
    std::vector<std::string> failures;
    for (const auto& locale : inputs.locales)
        for (const auto& image : ScreenshotFiles::localeImages(inputs.devices, captures, locale)) {
            ++total;
            const auto* entry = record ? record->match(image, ScreenshotFiles::fileStamp(image)) : nullptr;
            if (entry == nullptr)
                ++unread;
            else if (!entry->problems.empty())
                failures.push_back(ScreenshotFiles::relativePath(image, captures) + ": " +
                                   Text::joined(entry->problems, " "));
        }
    std::vector<std::string> lines;
    if (unread > 0) lines.push_back(std::to_string(unread) + " captures not checked yet: call file_captures.");
    appendFlowLines(lines, failures, flowListLines);
    // The total must be above 0, or a folder without captures would pass, having neither unread
    // images nor failures.
    return {lines, total > 0 && unread == 0 && failures.empty()};
}

// Lines about whole sets come first and in full, so a missing set can't be pushed out by many
// lines about single images.
std::vector<std::string> issueLines(const FinishedImageIssues& issues) {
    std::vector<std::string> lines = issues.setIssues;
    appendFlowLines(lines, issues.imageIssues, flowListLines);
    return lines;
}

// The finished images of other locales older than the approval, as one line; none when there are none.
std::optional<std::string> madeBeforeLine(const ScreenshotFlow::Inputs& inputs, double approvedAt) {
    // The source images are left out because they are the look that was approved. The others have
    // to be made after it, as they follow its design; an image whose time can't be read isn't
    // reported.
    std::vector<std::string> early;
    for (const auto& locale : otherFlowLocales(inputs))
        for (const auto& image : ScreenshotFiles::localeImages(inputs.devices, inputs.folder, locale))
            if (const auto time = ScreenshotFiles::readModificationTime(image); time && *time < approvedAt)
                early.push_back(ScreenshotFiles::relativePath(image, inputs.folder));
    if (early.empty()) return std::nullopt;
    return flowRedoLine(early, " images were made before the current look was approved: redo ");
}

// Needs inputs.copy to be present, as it is used here without a test; build() tests it before the
// call. A source language without a status counts as not approved.
bool sourceWordsApproved(const ScreenshotFlow::Inputs& inputs) {
    const auto& statuses = *inputs.copy;
    const auto source = std::find_if(statuses.begin(), statuses.end(), [&](const ScreenshotCopy::Status& status) {
        return status.locale == inputs.sourceLocale;
    });
    return source != statuses.end() && source->state == "approved";
}

// The how texts, word for word.
std::string flowHow(int step, const std::string& source) {
    // The numbers follow the order in which build() adds the steps, from 1 for "app-text" to 9 for
    // "upload", which falls under default. A step put in between needs its own case and new
    // numbers at the calls. Only cases 6 to 8 use source.
    switch (step) {
    case 1:
        return "Translate every app text into each screenshot language (get_strings, submit_strings); the owner writes them from Lumo's App text step. "
               "Captures taken before this show English.";
    case 2:
        return "These literals reach the screen as plain Strings, so they stay English in every language. "
               "Make them translatable in the code (String(localized:), LocalizedStringKey), translate them, or accept the ones that are fine as they are (brand names, units) with screenshot_flow's accept_texts.";
    case 3:
        return "Write every screenshot's headline and subheadline per language with propose_screenshot_copy (source language first, then each translation in the same order). Lumo checks punctuation, spacing and names; an independent agent reviews meaning and tone from get_review_queue and its ok approves them (the owner can't read every language). Only approved words go on images.";
    case 4:
        return "Run the real app on fresh simulators in each language and region (-AppleLanguages, -AppleLocale) with the same demo data, entered in each language's own units, and capture the same screens in the same order. "
               "Save anywhere and call file_captures: Lumo files each image under its language and device, by its folder names or by reading the screen.";
    case 5:
        return "file_captures reads every capture back: the app must be in the image's language, nothing cut off (…), no screen used twice, a size Apple takes. "
               "Recapture what fails; don't edit app text in an image.";
    case 6:
        return "Design the " + source +
               " images first with its approved words (get_screenshot_copy): measure them with screenshot_text_space (use suggestedHeadline's breaks), let the text decide the room for the capture, save PNGs at Apple's sizes into the finished folder, one per capture in the same order, then review_screenshots until every image passes (no …, nothing cut off, all words found).";
    case 7:
        return "The owner looks at the " + source +
               " set in Lumo's Screenshots step and approves its look. "
               "Every other language then follows the same design with its own approved words.";
    case 8:
        return "Follow the approved " + source +
               " design exactly with each language's approved words, then review_screenshots until every image passes: every word found, no …, nothing cut off or covered, not tiny. "
               "Fix the layout, never the words; if words can't fit, propose shorter words (they go through review again).";
    default:
        return "Turn on Screenshots in Ship and press Upload. Agents never upload.";
    }
}

} // namespace

json ScreenshotFlow::Step::toJSON() const {
    return {{"id", id}, {"title", title}, {"state", state}, {"how", how}, {"details", details}, {"needs", needs}};
}

ScreenshotFlow::Step ScreenshotFlow::Step::fromJSON(const json& in) {
    using namespace recordjson;
    requireObject(in, flowStepRecord);
    // The order follows the members of Step. The state is taken as the text it is, not limited to
    // the four that addFlowStep() sets.
    return {requiredText(in, flowStepRecord, "id"),         requiredText(in, flowStepRecord, "title"),
            requiredText(in, flowStepRecord, "state"),      requiredText(in, flowStepRecord, "how"),
            requiredTexts(in, flowStepRecord, "details"), requiredTexts(in, flowStepRecord, "needs")};
}

json ScreenshotFlow::toJSON() const {
    // Made an array at once, so that a flow without steps is written as [] and not as null.
    json list = json::array();
    for (const auto& step : steps)
        list.push_back(step.toJSON());
    return {{"app", app}, {"captures", captures}, {"finished", finished}, {"steps", std::move(list)}};
}

ScreenshotFlow ScreenshotFlow::fromJSON(const json& in) {
    using namespace recordjson;
    requireObject(in, flowRecord);
    ScreenshotFlow flow{requiredText(in, flowRecord, "app"), requiredText(in, flowRecord, "captures"),
                        requiredText(in, flowRecord, "finished"), {}};
    for (const auto& step : requiredArray(in, flowRecord, "steps"))
        flow.steps.push_back(Step::fromJSON(step));
    return flow;
}

// Done and waiting steps are passed over. Several steps can be "next" at the same time, as the
// first ones need nothing, and then the order of the list decides.
std::optional<std::string> ScreenshotFlow::current() const {
    for (const auto& step : steps)
        if (step.state == "next" || step.state == "owner") return step.id;
    return std::nullopt;
}

ScreenshotFlow ScreenshotFlow::build(const Inputs& inputs) {
    const std::string& source = inputs.sourceLocale;
    ScreenshotFlow flow{inputs.app, capturesFolder(inputs.folder), inputs.folder, {}};
    // Number of captures per "<locale>/<device>", with an entry for each pair even when it is 0.
    // The capture step and both checks of finished images use the same numbers.
    CaptureCounts counts;
    for (const auto& locale : inputs.locales)
        for (const auto& device : inputs.devices)
            counts[locale + "/" + device] =
                static_cast<int64_t>(ScreenshotFiles::localeImages({device}, flow.captures, locale).size());
    auto& steps = flow.steps;

    auto appText = appTextProblems(inputs);
    // Braced values are evaluated from left to right, so appText.empty() is read before the list
    // is moved from. Swapping the two would mark the step done every time.
    addFlowStep(steps, {"app-text", "Translate the app", appText.empty(), false, {}, {}, flowHow(1, source),
                        std::move(appText)});
    addFlowStep(steps, {"hard-coded-text", "Fix text that skips translation", inputs.openHints.empty(), false,
                        {}, {}, flowHow(2, source), hardCodedTextProblems(inputs)});
    // Without copy there is no "words" step at all, and the later steps neither wait for it nor
    // ask for approved source words.
    if (inputs.copy) {
        auto words = wordProblems(*inputs.copy);
        const bool approved = words.empty();
        addFlowStep(steps, {"words", "Agree the words", approved, false, {}, {}, flowHow(3, source),
                            std::move(words)});
    }
    auto capture = captureProblems(inputs, flow.captures, counts);
    // Waits for both text steps, because captures taken before the texts are settled would show
    // old words and have to be taken again.
    addFlowStep(steps, {"capture", "Capture the app in each language", capture.empty(), false,
                        {"app-text", "hard-coded-text"}, {}, flowHow(4, source), std::move(capture)});
    auto [checkLines, checked] = checkCaptureProblems(inputs, flow.captures);
    // Uses checked and not an empty list of lines: with no captures there are no lines to show,
    // yet the step isn't done.
    addFlowStep(steps, {"check-captures", "Check the captures", checked, false, {"capture"}, {}, flowHow(5, source),
                        std::move(checkLines)});

    const auto review = CaptureCheck::load(inputs.folder, CaptureCheck::reviewFile);
    const auto sourceIssues = finishedImageIssues({source}, inputs.devices, inputs.folder, counts, review);
    std::vector<std::string> sourceWaits;
    // Only the source language's words hold up this step, so its design can start while
    // translations are still in review. The full "words" step holds up "design" instead.
    if (inputs.copy && !sourceWordsApproved(inputs)) sourceWaits.push_back("the " + source + " words");
    addFlowStep(steps, {"design-source", "Design the " + source + " set",
                        sourceIssues.setIssues.empty() && sourceIssues.imageIssues.empty(), false,
                        {"check-captures"}, std::move(sourceWaits), flowHow(6, source), issueLines(sourceIssues)});

    // Stays empty while no approval is recorded. That is a different case from an approval that no
    // longer fits the images, and the two get different lines in the "style" step.
    std::optional<StyleApproval::State> style;
    if (inputs.style)
        style = inputs.style->state(ScreenshotFiles::localeImages(inputs.devices, inputs.folder, source),
                                    inputs.folder);
    // An empty style compares unequal to current, so a missing approval counts as not current.
    const bool current = style == StyleApproval::State::current;
    addFlowStep(steps, {"style", "Owner approves the look", current, true, {"design-source"}, {}, flowHow(7, source),
                        {style ? "The " + source + " images changed since the owner approved the look."
                               : "Waiting for the owner."}});

    const auto otherIssues =
        finishedImageIssues(otherFlowLocales(inputs), inputs.devices, inputs.folder, counts, review);
    std::vector<std::string> design = otherIssues.setIssues;
    // A current look means inputs.style is present, so it can be used here without another test.
    // Without a current look there is no valid approval time to hold the images against.
    if (current)
        if (auto line = madeBeforeLine(inputs, inputs.style->approvedAt)) design.push_back(std::move(*line));
    // The cap can't make the list empty, so the test below still sees that image issues remain.
    appendFlowLines(design, otherIssues.imageIssues, flowListLines);
    // Images without issues aren't enough: until the look is approved and current there is no
    // design for them to follow, and the step stays open.
    const bool designed = current && design.empty();
    addFlowStep(steps, {"design", "Design every other language", designed, false, {"style", "words"}, {},
                        flowHow(8, source), std::move(design)});
    // Never done, as nothing here learns of an upload. It waits until "design" is done and then
    // shows as the owner's step.
    addFlowStep(steps, {"upload", "Upload", false, true, {"design"}, {}, flowHow(9, source), {"Ready to upload."}});
    return flow;
}

} // namespace lumo
