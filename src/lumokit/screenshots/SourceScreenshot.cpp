/*
 * Imports finished captures as the source screenshots of one canvas in the app's primary locale.
 * The input is checked first, then the images are staged and compared with what is already at the
 * destination. One store transaction then records the words, puts the files in place and adds the
 * canvas to the app's devices. The staging object carries the file state between these steps and
 * is told to take its work back if the transaction throws.
 */
#include "screenshots/SourceScreenshot.h"

#include "base/AppFolders.h"
#include "base/LumoError.h"
#include "base/Text.h"
#include "screenshots/CaptureStaging.h"
#include "screenshots/ScreenshotChecker.h"
#include "screenshots/ScreenshotCopy.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotFiles.h"
#include "screenshots/ScreenshotPlanner.h"
#include "store/Catalog.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace lumo {

namespace {

// A path from outside as an absolute, normalised path.
std::string absoluteCapturePath(const std::string& path) {
    // The file needn't exist for this. A relative path is joined to the current folder and dots
    // are resolved as text, without following links: with /work as the folder, "a/../b.png"
    // becomes "/work/b.png".
    std::error_code error;
    auto absolute = std::filesystem::absolute(AppFolders::expandingTilde(path), error);
    if (error) absolute = AppFolders::expandingTilde(path);
    return absolute.lexically_normal().string();
}

// "01.png" for the first capture of "Shot.PNG".
std::string stagedCaptureName(std::size_t position, const std::string& path) {
    // Positions count from 1 and are padded to two digits, so names sort in capture order: 9 gives
    // "09", 10 gives "10". Dropping the dot with substr(1) throws on a path without an extension,
    // so checkCaptures has to run first.
    return (position < 10 ? "0" : "") + std::to_string(position) + "." + Text::lowercased(std::filesystem::path(path).extension().string().substr(1));
}

// What keeps a capture out, in words that say what to change; none when it passes.
std::optional<std::string> captureProblem(const SourceScreenshot& capture, const std::string& path) {
    if (Text::trimmed(capture.headline).empty()) return "its headline is empty";
    if (Text::trimmed(capture.path).empty()) return "its path is empty";
    // Judged on the path as given, because the resolved one is absolute and would hide the cause
    // of a missing file.
    const bool relative = !AppFolders::expandingTilde(capture.path).starts_with('/');
    std::error_code error;
    // The error_code form reports a failed lookup through the status instead of throwing, so the
    // caller gets one of the worded problems.
    const auto status = std::filesystem::status(path, error);
    if (std::filesystem::is_directory(status))
        return path + " is a folder; give the path of a PNG or JPEG file in it";
    if (!std::filesystem::exists(status)) {
        if (!relative) return "there is no file at " + path;
        return "there is no file at " + path + " (the relative path " + capture.path +
               " was read from the folder Lumo runs in); give the capture's absolute path";
    }
    const std::string extension = std::filesystem::path(path).extension().string();
    // The extension includes its dot, so a size below 2 means there is none ("Shot") or only a dot
    // ("Shot.").
    if (extension.size() < 2 ||
        !ScreenshotChecker::imageExtensions().contains(Text::lowercased(extension.substr(1))))
        return path + " is not a .png, .jpg or .jpeg file";
    // A matching extension doesn't prove the content, so a text file renamed to .png is caught
    // here.
    if (!ScreenshotFiles::imagePixelSize(path)) return path + " can't be read as a PNG or JPEG image";
    return std::nullopt;
}

void checkCaptures(const std::vector<SourceScreenshot>& captures, const std::vector<std::string>& paths) {
    for (std::size_t index = 0; index < captures.size(); ++index) {
        // Messages count from 1, so index 0 is reported as "Capture 1". The two vectors run in
        // parallel and must have the same length.
        const std::string position = std::to_string(index + 1);
        if (const auto problem = captureProblem(captures[index], paths[index]))
            throw LumoError::badData("Capture " + position +
                                     " needs a readable PNG or JPEG and a headline: " + *problem + ".");
        std::error_code error;
        const auto bytes = std::filesystem::file_size(paths[index], error);
        // A file of exactly the maximum passes. The message spells out the limit and has to change
        // with maximumBytes.
        if (!error && bytes > static_cast<std::uintmax_t>(SourceScreenshot::maximumBytes))
            throw LumoError::badData(
                "Capture " + position +
                " is larger than 64 MB. Export it as a PNG or JPEG at the canvas's size and import again.");
    }
}

bool sameCaptureWords(const std::vector<ScreenshotCopy::Item>& existing,
                      const std::vector<ScreenshotCopy::Item>& proposed) {
    // Given both end iterators, std::equal also returns false for different lengths. Order counts:
    // the same words in another order are a change.
    return std::equal(existing.begin(), existing.end(), proposed.begin(), proposed.end(),
                      [](const ScreenshotCopy::Item& a, const ScreenshotCopy::Item& b) {
                          return a.headline == b.headline && a.subheadline == b.subheadline;
                      });
}

// Makes the captures' words the source words of the canvas, unless they already are.
void importCaptureWords(LumoStore& store, const std::string& appID, const std::string& locale,
                        const std::string& canvasID, const std::vector<SourceScreenshot>& captures,
                        const std::string& author, double now) {
    const auto stored = store.appSetting(appID, ScreenshotCopy::settingKey);
    std::optional<ScreenshotCopy> decoded = stored ? ScreenshotCopy::decode(*stored) : ScreenshotCopy{};
    // Stored words that can't be decoded stop the import; going on with an empty copy would
    // overwrite them on save. Having no setting at all is fine and starts from an empty copy.
    if (!decoded)
        throw LumoError::badData("The screenshot words of app " + appID +
                                 " are stored in a form Lumo can't read. "
                                 "Repair or remove the app's \"screenshotCopy\" setting, then import again.");
    ScreenshotCopy copy = std::move(*decoded);
    std::vector<ScreenshotCopy::Item> items;
    for (const auto& capture : captures)
        items.push_back({capture.headline, capture.subheadline, std::nullopt, canvasID});
    const ScreenshotCopy::LocaleSet* source = copy.set(locale);
    const auto existing = source ? ScreenshotCopy::itemsForCanvas(source->items, canvasID)
                                 : std::vector<ScreenshotCopy::Item>{};
    // Importing the same words again leaves the stored version, author and time as they were.
    if (sameCaptureWords(existing, items)) return;
    ScreenshotCopy::LocaleSet next;
    next.locale = locale;
    next.author = author;
    next.createdAt = now;
    // A changed set goes up by one, say from 3 to 4; the first set of a locale is version 1.
    next.version = source ? source->version + 1 : 1;
    if (source) {
        // Other canvases' items are carried over and this canvas's old ones dropped, to be
        // replaced by the new items at the end. An item without a canvas is shared by all devices,
        // so the import stops before anything is saved.
        for (const auto& item : source->items) {
            if (!item.canvas)
                throw LumoError::badData("The source already has shared headlines for all devices. "
                                         "Match those words or revise the shared set first.");
            if (*item.canvas != canvasID) next.items.push_back(item);
        }
        // After this erase, source must not be used any more; its version and items have been
        // copied by now.
        copy.sets.erase(source->locale);
    }
    next.items.insert(next.items.end(), items.begin(), items.end());
    copy.sets[locale] = std::move(next);
    ScreenshotCopy::save(copy, appID, store, now);
}

void addImportedDevice(LumoStore& store, const std::string& appID, const std::string& canvasID, double now) {
    auto devices = ScreenshotPlanner::devices(store.appSetting(appID, ScreenshotPlanner::devicesKey),
                                              store.appSetting(appID, ScreenshotPlanner::stringCatalogKey));
    // A canvas already listed keeps its place and isn't added twice; a new one goes last.
    if (std::find(devices.begin(), devices.end(), canvasID) == devices.end()) devices.push_back(canvasID);
    store.setAppSetting(appID, ScreenshotPlanner::devicesKey, Text::joined(devices, ","), now);
}

std::string differentCaptureSet(const std::string& destination) {
    return "A different capture set already exists in " + destination +
           ". Choose the matching images or move the existing set before importing.";
}

// Puts the staged set in place, or checks that the equal set compared before is still there.
void fileImportedCaptures(CaptureStaging& staging, CaptureStaging::Destination destination) {
    const std::string& path = staging.destinationPath();
    // The comparison was made before the transaction began, so its answer may be out of date. An
    // equal set is therefore checked again and left in place, and a failed place() is reported as
    // a different set instead of overwriting one.
    switch (destination) {
    case CaptureStaging::Destination::link:
        throw LumoError::badData(path + " is a symbolic link; Lumo doesn't write through links. "
                                        "Replace it with a real folder and import again.");
    case CaptureStaging::Destination::different:
        throw LumoError::badData(differentCaptureSet(path));
    case CaptureStaging::Destination::same:
        if (!staging.unchanged()) throw LumoError::badData(differentCaptureSet(path));
        return;
    case CaptureStaging::Destination::absent:
        if (!staging.place()) throw LumoError::badData(differentCaptureSet(path));
        return;
    }
}

} // namespace

std::string SourceScreenshot::importCaptures(LumoStore& store, const std::string& appID, const std::string& canvasID,
                                             const std::vector<SourceScreenshot>& captures,
                                             const std::string& author, double now) {
    // All preconditions share one message. The store is asked for the app first, and the
    // short-circuit keeps a missing app from being dereferenced.
    const auto app = store.app(appID);
    if (!app || !Catalog::locale(app->primaryLocale) || ScreenshotDevice::find(canvasID) == nullptr ||
        captures.empty() || captures.size() > maximumCaptures)
        throw LumoError::badData("Select an app, a supported canvas and one to ten captures.");
    const std::string& locale = app->primaryLocale;
    // Built in capture order, so an index means the same capture in both vectors and in the staged
    // names.
    std::vector<std::string> paths;
    for (const auto& capture : captures)
        paths.push_back(absoluteCapturePath(capture.path));
    checkCaptures(captures, paths);

    // Copying and comparing images happens here, before the store's write lock is taken.
    const std::string folder = ScreenshotPlanner::appFolder(appID, store);
    CaptureStaging staging(folder, {"captures", locale}, canvasID, ".import-");
    for (std::size_t index = 0; index < paths.size(); ++index)
        staging.add(paths[index], stagedCaptureName(index + 1, paths[index]), maximumBytes);
    const auto destination = staging.compare();

    try {
        store.transaction([&] {
            // Words go first: their conflicts throw before any file is put in place. The device is
            // added last, once the captures are there.
            importCaptureWords(store, appID, locale, canvasID, captures, author, now);
            fileImportedCaptures(staging, destination);
            addImportedDevice(store, appID, canvasID, now);
        });
    } catch (...) {
        // Files aren't covered by the store's transaction, so a failure after they were placed,
        // for example while adding the device, has to be undone here. The original exception then
        // goes on to the caller.
        staging.takeBack();
        throw;
    }
    // Also returned when an equal set was already there, so repeating an import gives the same
    // path.
    return staging.destinationPath();
}

} // namespace lumo
