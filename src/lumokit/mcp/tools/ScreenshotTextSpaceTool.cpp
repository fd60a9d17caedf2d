// screenshot_text_space: how much room each language's headline and subheadline need on a canvas,
// measured as the renderer lays the text out.
#include "base/LumoError.h"
#include "base/NumberText.h"
#include "mcp/JSONText.h"
#include "mcp/ToolArguments.h"
#include "mcp/ToolRecords.h"
#include "mcp/tools/AnswerText.h"
#include "mcp/tools/ScreenshotTools.h"
#include "screenshots/ScreenshotCopy.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/TextSpace.h"
#include "store/Catalog.h"
#include "store/LumoStore.h"

#include <map>

namespace lumo {

namespace {

using TextSpaceEntries = std::map<std::string, std::vector<nlohmann::json>>;

// The largest canvas side measured; the App Store's largest canvas is under 3,000 pixels.
constexpr int64_t largestTextSpaceCanvasSide = 10'000;
// A headline wider than this share of its canvas or set larger than this share of its shorter side
// is no screenshot layout; the caps keep every measure finite and small.
constexpr double largestTextSpaceWidthShare = 1;
constexpr double largestTextSpacePaddingShare = 0.4;
constexpr double largestTextSpaceHeadlineShare = 0.5;
constexpr double largestTextSpaceSubheadlineShare = 1;
// The headline may wrap to this many lines before the advice says so.
constexpr int textSpaceHeadlineLineLimit = 3;

// Size in pixels. The zeros are only placeholders until textSpaceCanvas fills in both sides.
struct TextSpaceCanvas {
    int64_t width = 0;
    int64_t height = 0;
};

// Both ends are allowed: 1 and 10,000 pass, 0 and 10,001 are refused. The key is passed along so
// the message names the side that was wrong.
int64_t textSpaceCanvasSide(const char* key, int64_t value) {
    if (value < 1 || value > largestTextSpaceCanvasSide)
        throw LumoError::badData(std::string(key) + " must be a whole number of pixels from 1 to " +
                                 NumberText::integer(largestTextSpaceCanvasSide) + ", not " +
                                 NumberText::integer(value) + ".");
    return value;
}

const ScreenshotDevice* canvasForDevice(const std::string& id) {
    return ScreenshotDevice::find(id);
}

// A device takes precedence: when one is given, its main size is used and width and height aren't
// even read. Otherwise both sides are needed, and one alone is refused.
TextSpaceCanvas textSpaceCanvas(const nlohmann::json& arguments) {
    if (const auto device = args::optionalString("device", arguments, args::termLength)) {
        const auto* found = canvasForDevice(*device);
        if (found == nullptr) throw LumoError::badData("Unknown device " + args::shownInput(*device) + ".");
        return {found->mainSize().first, found->mainSize().second};
    }
    const auto width = args::optionalInteger("width", arguments);
    const auto height = args::optionalInteger("height", arguments);
    if (!width || !height) throw LumoError::badData("Give device, or width and height.");
    return {textSpaceCanvasSide("width", *width), textSpaceCanvasSide("height", *height)};
}

// A share argument above 0 and at most `largest`; the default when absent.
double textSpaceShare(const nlohmann::json& arguments, const char* key, double fallback, double largest) {
    const auto value = args::optionalNumber(key, arguments);
    if (!value) return fallback;
    // Written as a negated range so that a value that isn't a number fails too, since every
    // comparison with it is false. With a largest share of 0.5, 0.5 passes while 0 and 0.51 are
    // refused.
    if (!(*value > 0 && *value <= largest))
        throw LumoError::badData(std::string(key) + " must be a number above 0 and at most " +
                                 NumberText::decimal(largest) + ", not " + NumberText::decimal(*value) + ".");
    return *value;
}

// Keeps "not given" apart from a number, so an absent size stays unset in the layout instead of
// getting a default. The fallback of 0 passed below is never used, because the value is known to
// be present by then.
std::optional<double> optionalTextSpaceShare(const nlohmann::json& arguments, const char* key,
                                             double largest) {
    if (!args::optionalNumber(key, arguments)) return std::nullopt;
    return textSpaceShare(arguments, key, 0, largest);
}

// locale -> one {headline, subheadline} or a list of them, in screenshot order.
TextSpaceEntries givenTextSpaceEntries(const nlohmann::json& arguments) {
    // A map sorted by locale key, so the results come out in key order and not in the order the
    // caller wrote them.
    TextSpaceEntries entries;
    const args::Object object(arguments);
    const auto* texts = object.member("texts");
    if (texts == nullptr) return entries;
    if (!texts->is_object())
        throw LumoError::badData(
            "texts must be an object of locale \u2192 {headline, subheadline} or a list of them, not " +
            (texts->is_array() ? std::string("an array") : texts->dump()) + ".");
    const args::Object members(*texts, "texts");
    std::size_t count = 0;
    for (const auto& [locale, value] : texts->items()) {
        auto& list = entries[locale];
        // A single object counts as a list of one, so everything after this point handles lists
        // only. Its headline and subheadline are read later, in textSpacesForLocale.
        if (value.is_object()) {
            list.push_back(value);
        } else {
            for (const auto& item : args::requiredObjectArray(locale, members))
                list.push_back(item.value());
        }
        // Added up over all locales, so the limit applies to the call as a whole: three locales
        // with four items each make 12.
        count += list.size();
        if (count > args::listLength)
            throw LumoError::badData("Pass at most " + NumberText::integer(args::listLength) +
                                     " texts at a time. Split them over several calls.");
    }
    return entries;
}

// Gives approved words the same JSON form as words passed in the call, so both are measured by the
// same code. A missing subheadline is left out, not written as an empty string.
std::vector<nlohmann::json> textSpaceEntries(const std::vector<ScreenshotCopy::Item>& items) {
    std::vector<nlohmann::json> entries;
    for (const auto& item : items) {
        nlohmann::json entry = {{"headline", item.headline}};
        if (item.subheadline) entry["subheadline"] = *item.subheadline;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The approved words of every locale for the canvas (every canvas's words for a width and height).
TextSpaceEntries approvedTextSpaceEntries(const ScreenshotCopy& copy, const TrackedApp& app,
                                          const std::optional<std::string>& device) {
    TextSpaceEntries entries;
    // Locales without approved items are skipped, so one language still waiting for approval
    // doesn't keep the others from being measured.
    for (const auto& [locale, set] : copy.sets)
        if (const auto approved = copy.approvedItems(locale, app.primaryLocale))
            entries[locale] = textSpaceEntries(ScreenshotCopy::itemsForCanvas(*approved, device));
    if (entries.empty())
        throw LumoError::badData(
            "No approved screenshot words yet. "
            "Agree them first (propose_screenshot_copy \u2192 review \u2192 owner approval), or pass texts to try wording out.");
    return entries;
}

// Turns the entries back into one JSON object for the comparison with approved words. An item
// given as a single object has become a list of one by now, so each locale holds an array.
nlohmann::json entriesAsTexts(const TextSpaceEntries& entries) {
    nlohmann::json texts = nlohmann::json::object();
    for (const auto& [locale, list] : entries)
        texts[locale] = list;
    return texts;
}

// Everything about a measurement that doesn't depend on the text, so it is checked and built once
// and shared by all locales.
struct TextSpaceMeasuring {
    TextSpaceCanvas canvas;
    ScreenshotStyle look;
    double widthShare = 0;
    double paddingShare = 0;
};

// The renderer's own look, centred, with a layout that sets at most the two sizes: the measure is
// that of a render with a layout on the same canvas, on a portrait canvas or a landscape one.
TextSpaceMeasuring textSpaceMeasuring(const nlohmann::json& arguments, TextSpaceCanvas canvas) {
    TextSpaceMeasuring measuring{canvas, {}, 0, 0};
    measuring.look.textAlignment = "center";
    // The layout has to exist before the two sizes are written through it below.
    measuring.look.layout = ScreenshotLayout{};
    // A size that wasn't given stays unset here, whereas the width and padding shares below fall
    // back to fixed defaults.
    measuring.look.layout->headlineSize =
        optionalTextSpaceShare(arguments, "headline_size", largestTextSpaceHeadlineShare);
    measuring.look.layout->subheadlineSize =
        optionalTextSpaceShare(arguments, "subheadline_size", largestTextSpaceSubheadlineShare);
    // At the default of 0.86, a canvas 1,000 pixels wide leaves 860 pixels for the text.
    measuring.widthShare = textSpaceShare(arguments, "width_share", 0.86, largestTextSpaceWidthShare);
    measuring.paddingShare = textSpaceShare(arguments, "padding_share", 0.045, largestTextSpacePaddingShare);
    return measuring;
}

// Measures each item of one language in order. The key is mapped to its App Store code where there
// is one and used unchanged otherwise, while error messages keep the key as it was given.
std::vector<TextSpace> textSpacesForLocale(const std::string& key, const std::vector<nlohmann::json>& list,
                                           const TextSpaceMeasuring& measuring) {
    std::vector<TextSpace> spaces;
    const std::string locale = Catalog::appStoreLocale(key).value_or(key);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The label points to the exact item in an error: the second one for de-DE is
        // "texts.de-DE[1]".
        const args::Object entry(list[i], "texts." + key + "[" + std::to_string(i) + "]");
        // A missing headline is measured as empty text, while a missing subheadline is passed on
        // as absent.
        const auto headline = args::optionalString("headline", entry, args::noteLength).value_or("");
        const auto subheadline = args::optionalString("subheadline", entry, args::noteLength);
        spaces.push_back(TextSpace::advise(
            headline, subheadline, locale, measuring.widthShare, measuring.paddingShare,
            measuring.canvas.width, measuring.canvas.height, measuring.look, textSpaceHeadlineLineLimit));
    }
    return spaces;
}

// The text that pushes the app screen furthest down. Only a larger value replaces the current one,
// so with starts of 400, 620 and 620 the second is returned. The result is null for an empty list
// and otherwise points into the given vector, which must not change while it is in use.
const TextSpace* tallestTextSpace(const std::vector<TextSpace>& spaces) {
    const TextSpace* tallest = nullptr;
    for (const auto& space : spaces)
        if (tallest == nullptr || space.screenCanStartAt > tallest->screenCanStartAt) tallest = &space;
    return tallest;
}

} // namespace

// Measures the words passed in the call or, when there are none, the app's approved words. An app
// isn't needed for texts that are passed in; with one, those texts are also compared with its
// approved words, and what differs is put as notes above the answer.
std::string screenshotTextSpaceTool(MCPServer& server, const nlohmann::json& arguments) {
    const auto canvas = textSpaceCanvas(arguments);
    auto entries = givenTextSpaceEntries(arguments);
    const auto measuring = textSpaceMeasuring(arguments, canvas);
    const auto appID = args::optionalString("app_id", arguments);
    const auto app = appID ? server.store().app(*appID) : std::nullopt;
    std::vector<std::string> notes;
    if (app) {
        const auto copy = ScreenshotCopy::load(app->id, server.store());
        const auto device = args::optionalString("device", arguments, args::termLength);
        // Approved words are only a fallback. Texts given in the call are what gets measured, even
        // where approved words exist.
        if (entries.empty())
            entries = approvedTextSpaceEntries(copy, *app, device);
        else
            notes =
                ScreenshotCopy::approvalProblems(entriesAsTexts(entries), copy, app->primaryLocale, device);
    } else if (entries.empty()) {
        // With neither an app nor texts there is nothing to measure.
        throw LumoError::badData("Missing texts");
    }

    std::vector<TextSpace> spaces;
    for (const auto& [key, list] : entries)
        for (auto& space : textSpacesForLocale(key, list, measuring))
            spaces.push_back(std::move(space));
    // Taken only after the list is complete, because adding to the vector could move its elements
    // and leave the pointer dangling.
    const auto* tallest = tallestTextSpace(spaces);
    std::string text = notes.empty() ? "" : answer::lines(notes) + "\n";
    // With nothing measured the line shows "-" as the language and 0 as the start.
    text += "Canvas " + pixelSizeText(canvas.width, canvas.height) +
            ". Tallest text: " + (tallest ? tallest->locale : "-") + ", the app screen can start at y=" +
            NumberText::integer(tallest ? tallest->screenCanStartAt : 0) +
            " px. Use one layout per set that fits the tallest language, or adjust per language.\n";
    return text + jsonText(jsonArray(spaces));
}

} // namespace lumo
