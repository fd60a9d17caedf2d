// review_screenshots: reads every finished image of the app's screenshot folder back with text
// recognition, checks it against the words it should show and records the result in "review.json".
#include "base/LumoError.h"
#include "base/NumberText.h"
#include "mcp/JSONText.h"
#include "mcp/ToolArguments.h"
#include "mcp/ToolRecords.h"
#include "mcp/tools/AnswerText.h"
#include "mcp/tools/KnownAppArgument.h"
#include "mcp/tools/ScreenshotToolContext.h"
#include "mcp/tools/ScreenshotTools.h"
#include "screenshots/AppTextEllipses.h"
#include "screenshots/CaptureCheck.h"
#include "screenshots/ScreenshotCopy.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotFiles.h"
#include "screenshots/ScreenshotPaths.h"
#include "screenshots/ScreenshotPlanner.h"
#include "screenshots/ScreenshotReview.h"
#include "store/Catalog.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>

namespace lumo {

namespace {

// Lines whose top lies above this share of the height are the headline area.
constexpr double reviewHeadlineArea = 0.3;

// One image reviewed, with the stamp of the version that was read.
struct ReviewedImage {
    // Its file field becomes the key of the record entry, and its problems decide whether the
    // image passes.
    ScreenshotReview review;
    // Empty when no stamp could be taken; recordReviews then leaves the image out of the record,
    // while the answer still lists it.
    std::optional<ScreenshotFiles::Stamp> stamp;
};

// What the images of one call share.
struct ReviewWalk {
    MCPServer& server;
    std::string folder;
    // Locale to list of items, as reviewTextsArgument built it; an empty object when the caller
    // passed no texts.
    nlohmann::json texts;
    ScreenshotCopy copy;
    std::string sourceLocale;
    std::set<std::string> ellipses;
    // Grows in visiting order over all device folders of the call; both the record and the answer
    // are made from it.
    std::vector<ReviewedImage> images;
};

// Always throws, so code after a call to it can rely on the check that led there.
[[noreturn]] void refuseReviewTexts(const std::string& what) {
    throw LumoError::badData(what +
                             " Give texts as locale \u2192 [{headline, subheadline}] in screenshot order.");
}

// "texts", every list and item checked, so a malformed argument is refused rather than taken for
// no words. Only "headline" and "subheadline" of an item are kept.
nlohmann::json reviewTextsArgument(const nlohmann::json& arguments) {
    auto texts = nlohmann::json::object();
    const auto* given = args::Object(arguments).member("texts");
    // Without the argument the result is an empty object, which later switches off the comparison
    // with the approved words.
    if (given == nullptr) return texts;
    if (!given->is_object())
        refuseReviewTexts("texts must be an object, not " +
                          std::string(given->is_array() ? "an array" : args::shownInput(given->dump())) +
                          ".");
    // A second view of the same object: requiredObjectArray looks a locale's list up by its key
    // and needs this wrapper to do so.
    const args::Object members(*given, "texts");
    std::size_t count = 0;
    for (const auto& [locale, value] : given->items()) {
        if (locale.size() > args::termLength)
            refuseReviewTexts("texts has a key too long for a locale code.");
        auto items = nlohmann::json::array();
        for (const auto& item : args::requiredObjectArray(locale, members)) {
            auto entry = nlohmann::json::object();
            for (const char* key : {"headline", "subheadline"}) {
                // Called for its check alone, with the result dropped. The raw JSON value is
                // copied afterwards, which is why expectedItemText still tests for a string.
                args::optionalString(key, item, args::noteLength);
                if (const auto* text = item.member(key)) entry[key] = *text;
            }
            // An item with neither key is kept as an empty object, because dropping it would shift
            // every later item onto the wrong image.
            items.push_back(std::move(entry));
        }
        // The count runs over all locales, so the limit holds for the whole call: two locales with
        // six items each count as 12.
        count += items.size();
        if (count > args::listLength)
            throw LumoError::badData("Pass at most " + NumberText::integer(args::listLength) +
                                     " texts at a time. Review fewer locales per call.");
        texts[locale] = std::move(items);
    }
    return texts;
}

// The words the image at this position should show. Images and items are paired by index, so with
// three items the fourth image, at position 3, has no expected text. A missing list, a missing key
// and a value that isn't a string give the same empty result.
std::optional<std::string> expectedItemText(const std::optional<nlohmann::json>& expected,
                                            std::size_t position, const char* key) {
    if (!expected || position >= expected->size()) return std::nullopt;
    const auto text = (*expected)[position].find(key);
    if (text == (*expected)[position].end() || !text->is_string()) return std::nullopt;
    return text->get<std::string>();
}

// Turns a failure to read or check an image into an "unreadable" review carrying the error text,
// so one broken file becomes an entry in the answer and the walk goes on to the next image.
ScreenshotReview reviewOneImage(const ReviewWalk& walk, const std::string& path, const std::string& locale,
                                const ScreenshotDevice* canvas, const std::optional<nlohmann::json>& expected,
                                std::size_t position) {
    // Stays empty for a folder whose name isn't a known canvas, so the review gets no list of
    // sizes for it.
    std::optional<std::vector<ScreenshotReview::Size>> sizes;
    if (canvas != nullptr) sizes = canvas->sizes;
    try {
        return ScreenshotReview::review(path, locale, expectedItemText(expected, position, "headline"),
                                        expectedItemText(expected, position, "subheadline"), sizes,
                                        walk.ellipses);
    } catch (const LumoError& error) {
        return ScreenshotReview::unreadable(path, error.description());
    } catch (const std::exception& error) {
        return ScreenshotReview::unreadable(path, error.what());
    }
}

// The images of one device folder in name order; an image matching an earlier screen of the same
// folder says which.
void reviewDeviceFolder(ReviewWalk& walk, const std::string& locale, const std::string& device) {
    // The name taken from each path below relies on the paths being this string, a slash and the
    // file name.
    const std::string setFolder = walk.folder + "/" + locale + "/" + device;
    // Looked up with the folder's own locale name, while the review itself gets the App Store code
    // from the next line. A name without such a code is used unchanged.
    const auto expected = expectedTexts(locale, device, walk.texts, walk.copy, walk.sourceLocale);
    const std::string reviewLocale = Catalog::appStoreLocale(locale).value_or(locale);
    const auto* canvas = ScreenshotDevice::find(device);
    // Starts empty for each device folder, so the same screen in another language or on another
    // device isn't reported.
    std::vector<std::pair<std::string, ScreenshotReview::Fingerprint>> seen;
    const auto paths = ScreenshotFiles::imageFiles(setFolder);
    for (std::size_t position = 0; position < paths.size(); ++position) {
        // Tested before each image. The exception leaves the whole walk before recordReviews runs,
        // so a stopped call records nothing, not even for the images already read.
        if (walk.server.stopToken().stop_requested()) throw std::runtime_error("The review was stopped.");
        const auto& path = paths[position];
        const std::string name = path.substr(setFolder.size() + 1);
        // The stamp of the version read, so a file changed meanwhile doesn't count as reviewed.
        auto stamp = ScreenshotFiles::fileStamp(path);
        auto review = reviewOneImage(walk, path, reviewLocale, canvas, expected, position);
        // An image without a fingerprint is neither compared nor remembered; its review stands as
        // it is.
        if (const auto fingerprint = ScreenshotReview::screenHash(path, true)) {
            const auto earlier = std::find_if(seen.begin(), seen.end(), [&](const auto& screen) {
                return ScreenshotReview::sameScreen(screen.second, *fingerprint);
            });
            if (earlier != seen.end())
                review = ScreenshotReview::adding(
                    std::move(review),
                    {"Shows the same app screen as " + earlier->first + ". Use a different screen."});
            // Added even when the image matched an earlier one. The search takes the first match,
            // so if 01, 02 and 03 all match each other, both 02 and 03 name 01.
            seen.emplace_back(name, *fingerprint);
        }
        walk.images.push_back({std::move(review), stamp});
    }
}

// Each reviewed image's problems replace its earlier entry; entries of images not visited stay. The
// review stands without its record when the file can't be written.
void recordReviews(const ReviewWalk& walk) {
    // Only images with a stamp go in, since an entry needs the modification time and size of the
    // version that was read.
    std::vector<CaptureCheck::Entry> fresh;
    for (const auto& image : walk.images)
        if (image.stamp)
            fresh.push_back({image.review.file, image.stamp->modified, image.stamp->size,
                             image.review.problems, std::nullopt});
    try {
        CaptureCheck::replaceEntries(walk.folder, CaptureCheck::reviewFile, fresh);
    } catch (const std::exception&) {
        // A folder that doesn't exist or can't be written keeps no record; the answer still holds.
    }
}

// Reviewing a folder that isn't there would pass for a review of zero images.
void refuseMissingFolder(const std::string& folder) {
    // With an error code the check reports failure instead of throwing, so a path that can't be
    // examined is refused with the same message as a missing one.
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return;
    throw LumoError::badData("The screenshot folder " + folder +
                             " doesn't exist. "
                             "Render the screenshots there first, or pass the folder that holds them.");
}

// Shortens a review for the answer: ok means an empty problem list, and the recognised text is cut
// down to the headline area. A line at y 0.29 is kept, one at exactly 0.3 is not.
ScreenshotReviewBrief imageBrief(const ScreenshotReview& review) {
    ScreenshotReviewBrief brief{review.file,          review.problems.empty(),
                                review.headlineFound, review.subheadlineFound,
                                review.problems,      {}};
    for (const auto& line : review.lines)
        if (line.y < reviewHeadlineArea) brief.text.push_back(line.text);
    return brief;
}

// Builds the answer as approval problems, if there are some, then one summary sentence, then the
// briefs as JSON. Approval problems don't make an image fail: the summary counts image problems
// only, so two failing briefs among five give "2 of 5 images need fixes."
std::string reviewAnswer(const std::vector<std::string>& approvalProblems,
                         const std::vector<ReviewedImage>& images) {
    std::vector<ScreenshotReviewBrief> briefs;
    for (const auto& image : images)
        briefs.push_back(imageBrief(image.review));
    const auto failing =
        std::count_if(briefs.begin(), briefs.end(), [](const auto& brief) { return !brief.ok; });
    const std::string count = NumberText::integer(static_cast<int64_t>(briefs.size()));
    std::string text = approvalProblems.empty() ? "" : answer::lines(approvalProblems) + "\n";
    text += failing == 0 ? "All " + count + " images pass.\n"
                         : NumberText::integer(failing) + " of " + count + " images need fixes.\n";
    return text + jsonText(jsonArray(briefs));
}

} // namespace

// Checks the arguments and the folder before it loads the app's words or opens an image, so a
// malformed call costs no text recognition.
std::string reviewScreenshotsTool(MCPServer& server, const nlohmann::json& arguments) {
    const auto app = requireKnownApp(server, arguments);
    const auto devices = screenshotDevicesArgument(arguments);
    const auto locales = screenshotLocalesArgument(arguments);
    auto texts = reviewTextsArgument(arguments);
    const auto folder = ScreenshotPaths::standardized(server.screenshotFolder(arguments, app));
    refuseMissingFolder(folder);
    auto& store = server.store();
    // The values follow the order of the struct's fields. The texts are moved in here, so code
    // below must read walk.texts and not the local variable.
    ReviewWalk walk{
        server,
        folder,
        std::move(texts),
        ScreenshotCopy::load(app.id, store),
        app.primaryLocale,
        AppTextEllipses::scan(app.id, store.appSetting(app.id, ScreenshotPlanner::stringCatalogKey)),
        {}};
    std::vector<std::string> approvalProblems;
    // Only words passed in the call are compared with the approved ones. The comparison is tied to
    // a canvas when exactly one device was requested; with none or several it gets no device.
    if (!walk.texts.empty())
        approvalProblems =
            ScreenshotCopy::approvalProblems(walk.texts, walk.copy, app.primaryLocale,
                                             devices.size() == 1 ? std::optional(devices[0]) : std::nullopt);

    // An empty request means whatever is on disk: each visible name in the folder is taken as a
    // locale, and each visible name below that as a device. Named locales and devices are visited
    // in the order given.
    for (const auto& locale : locales.empty() ? ScreenshotFiles::visibleNames(folder) : locales)
        for (const auto& device :
             devices.empty() ? ScreenshotFiles::visibleNames(folder + "/" + locale) : devices)
            reviewDeviceFolder(walk, locale, device);
    // Written once after the whole walk, so the entries of all folders are replaced together.
    recordReviews(walk);
    auto text = reviewAnswer(approvalProblems, walk.images);
    // Reached only when nothing above has thrown, so a failed call doesn't change the remembered
    // folder.
    server.rememberScreenshotFolder(arguments, app);
    return text;
}

} // namespace lumo
