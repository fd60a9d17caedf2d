/*
 * Files screenshot images from a folder into "<locale>/<device>" groups below the captures folder
 * and reads the filed images back for problems. `file` walks the source, works out a group for
 * each image and writes only when every image has one; then it runs `check`, which can also be
 * called alone and saves its findings in the check record. Both hand the slow image reading to
 * `orderedWork` and gather in its second callback, which needs results one at a time and in index
 * order: file numbers and the search for repeated screens rest on it.
 */
#include "screenshots/CaptureFiler.h"

#include "base/AppFolders.h"
#include "base/LumoError.h"
#include "base/OrderedWork.h"
#include "base/RecordJSON.h"
#include "base/Text.h"
#include "screenshots/CaptureCheck.h"
#include "screenshots/CaptureStaging.h"
#include "screenshots/ScreenshotChecker.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotFiles.h"
#include "screenshots/ScreenshotPaths.h"
#include "store/Catalog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <system_error>

namespace lumo {

namespace {

namespace fs = std::filesystem;

constexpr const char* filerResultRecord = "CaptureFiler.Result";

// The image files below a folder from outside, at every depth, hidden entries included; symbolic
// links are passed over, never followed.
class CaptureWalk {
public:
    explicit CaptureWalk(const std::string& source) : source_(source) {}

    // Sorted by path, since `readdir` gives no fixed order and the numbers the files get later
    // follow this one. Results pile up in `found_`, so a walk serves one call.
    std::vector<std::string> images() {
        walk(source_, 0);
        std::sort(found_.begin(), found_.end());
        return found_;
    }

private:
    // Subfolders are gathered first and entered after this folder is closed, so only one directory
    // is open at a time however deep the walk goes. A folder that can't be opened adds no images
    // and raises no error.
    void walk(const std::string& folder, int depth) {
        DIR* directory = ::opendir(folder.c_str());
        if (directory == nullptr) return;
        std::vector<std::string> folders;
        while (const dirent* entry = ::readdir(directory)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            // Counts names over the whole walk, links and other files included, not just images.
            if (++entries_ > CaptureFiler::mostEntries) {
                ::closedir(directory);
                throw LumoError::badData(source_ + " holds more than " +
                                         std::to_string(CaptureFiler::mostEntries) +
                                         " files and folders, more than Lumo looks through. "
                                         "Point it at the folder that holds the captures.");
            }
            const std::string path = folder + "/" + name;
            struct stat status {};
            if (::lstat(path.c_str(), &status) != 0 || S_ISLNK(status.st_mode)) continue;
            if (S_ISDIR(status.st_mode)) folders.push_back(path);
            else if (S_ISREG(status.st_mode) && ScreenshotChecker::isImageName(name)) found_.push_back(path);
        }
        ::closedir(directory);
        // The source is level 0. A folder at `deepestLevel` may hold images, but a subfolder in it
        // ends the walk with an error instead of leaving images out unnoticed.
        if (!folders.empty() && depth + 1 > CaptureFiler::deepestLevel)
            throw LumoError::badData(source_ + " has folders nested more than " +
                                     std::to_string(CaptureFiler::deepestLevel) +
                                     " deep, deeper than Lumo looks. Point it at the folder that holds the captures.");
        for (const auto& child : folders) walk(child, depth + 1);
    }

    const std::string& source_;
    std::vector<std::string> found_;
    size_t entries_ = 0;
};

// The path made absolute with its symbolic links resolved; the standardized absolute path when it
// doesn't exist.
std::string resolvedFolder(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(AppFolders::expandingTilde(path), error);
    if (error) return ScreenshotPaths::standardized(path);
    // `canonical` also resolves links, so two spellings of one existing folder come out equal,
    // which `file` needs to tell whether source and captures are the same.
    const fs::path resolved = fs::canonical(absolute, error);
    return error ? ScreenshotPaths::standardized(absolute.string()) : resolved.string();
}

// Only the part below the source counts, so a folder above it that is named like a locale decides
// nothing. With source "/in", "/in/de-DE/a.png" gives "de-DE" and "a.png"; empty parts from
// leading or doubled slashes are dropped.
std::vector<std::string> pathComponents(const std::string& capture, size_t sourceLength) {
    std::vector<std::string> components;
    for (auto& part : Text::split(std::string_view(capture).substr(std::min(sourceLength, capture.size())), '/'))
        if (!part.empty()) components.push_back(std::move(part));
    return components;
}

// The order of `names` decides, not the place in the path: with names en-US, de-DE and the path
// de-DE/en-US/a.png the answer is en-US. The match is exact, case included, and the pointer leads
// into `names`.
template <typename List> const std::string* firstNamed(const List& names, const std::vector<std::string>& components) {
    for (const auto& name : names)
        if (std::find(components.begin(), components.end(), name) != components.end()) return &name;
    return nullptr;
}

// Where one capture goes: its group, or the problem that keeps it from being placed.
struct CapturePlace {
    // "<locale>/<device>"; empty exactly when `problem` is set.
    std::string group;
    std::string problem;
};

// `place` changes no member, so the workers share one placer. The lists and readers are held by
// reference and must outlive it.
class CapturePlacer {
public:
    CapturePlacer(const std::vector<std::string>& locales, const std::vector<std::string>& devices, size_t sourceLength,
                  const ScreenshotReview::Readers& readers)
        : locales_(locales), devices_(devices), sourceLength_(sourceLength), readers_(readers) {
        for (const auto& locale : locales) keys_.push_back(languageKey(locale));
    }

    // A folder name beats what the image itself shows, for device and locale alike. The size is
    // read even when both are named, so an unreadable image is caught before anything is filed.
    // The text is read only when no folder names a locale in use.
    CapturePlace place(const std::string& capture) const {
        const auto components = pathComponents(capture, sourceLength_);
        const auto size = ScreenshotFiles::imagePixelSize(capture);
        if (!size) return {"", capture + ": can't read the image."};
        std::optional<std::string> device;
        if (const auto* named = firstNamed(devices_, components)) device = *named;
        else device = CaptureFiler::deviceForImage(size->first, size->second, devices_);
        if (!device)
            return {"", capture + ": " + pixelSizeText(size->first, size->second) + " doesn't match one of " +
                            Text::joined(devices_, ", ") + " by shape. Put it in a folder named after its device."};
        if (const auto* named = firstNamed(locales_, components)) return {*named + "/" + *device, ""};
        auto place = placeByLanguage(capture, *device);
        if (!place.problem.empty())
            if (const auto outside = localeOutsideUse(components))
                place.problem = capture + ": its folder " + *outside + " names a locale that isn't among those in use (" +
                                Text::joined(locales_, ", ") + "). Pass locales with " + *outside +
                                " to file it there, or move it into the folder of one of those.";
        return place;
    }

private:
    // A folder of the path named after a listing locale that isn't in use: the language is asked
    // then, and when it can't tell, that folder is what the capture's owner has to hear about.
    std::optional<std::string> localeOutsideUse(const std::vector<std::string>& components) const {
        // Stops before the last component, which is the file name.
        for (auto part = components.begin(); part + 1 < components.end(); ++part)
            if (Catalog::locale(*part)) return *part;
        return std::nullopt;
    }

    CapturePlace placeByLanguage(const std::string& capture, const std::string& device) const {
        std::optional<std::string> language;
        try {
            const auto review = ScreenshotReview::review(capture, "auto", std::nullopt, std::nullopt, std::nullopt, {}, readers_);
            language = ScreenshotReview::detectLanguage(review.lines, keys_, readers_);
        } catch (const std::exception&) {
            // An unreadable capture has no language to tell.
        }
        if (!language)
            return {"", capture + ": too little text to tell its language. Put it in a folder named after its locale."};
        std::vector<std::string> candidates;
        // Locales may share a key. One match places the capture; with two or more the language
        // can't choose, and the problem names them.
        for (size_t at = 0; at < locales_.size(); ++at)
            if (keys_[at] == *language) candidates.push_back(locales_[at]);
        if (candidates.size() == 1) return {candidates.front() + "/" + device, ""};
        if (candidates.empty())
            return {"", capture + ": reads as " + *language +
                            ", which fits none of the listing languages. Put it in a folder named after its locale."};
        return {"", capture + ": reads as " + *language + ", which fits " + Text::joined(candidates, " and ") +
                        ". Put it in a folder named after its locale."};
    }

    const std::vector<std::string>& locales_;
    const std::vector<std::string>& devices_;
    // Runs parallel to `locales_`: `keys_[at]` belongs to `locales_[at]`.
    std::vector<std::string> keys_;
    size_t sourceLength_;
    const ScreenshotReview::Readers& readers_;
};

std::string lowerASCII(std::string text) {
    // `tolower` is undefined for most negative values, which a plain char can hold, hence the
    // unsigned char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string numberedName(size_t position, const std::string& capture) {
    char number[24];
    // Position 3 of "Home.PNG" becomes "03.png" and position 100 of it "100.png"; two digits keep
    // the names in order up to 99. A 64-bit number has at most 20 digits, so 24 bytes suffice.
    std::snprintf(number, sizeof number, "%02zu.", position);
    const std::string name = fs::path(capture).filename().string();
    const auto dot = name.rfind('.');
    return number + lowerASCII(dot == std::string::npos ? "" : name.substr(dot + 1));
}

// A capture larger than this is no screenshot, and no drawing would read it.
constexpr int64_t largestCaptureBytes = 256 * 1024 * 1024;

// Assembles the group beside its folder, with the folder's other files, and swaps it into place in
// one step; no link below the captures folder is followed.
void fileGroup(const std::string& captures, const std::string& group, const std::vector<std::string>& paths) {
    const auto slash = group.find('/');
    CaptureStaging staging(captures, {group.substr(0, slash)}, group.substr(slash + 1), ".capture-import-");
    for (size_t at = 0; at < paths.size(); ++at)
        staging.add(paths[at], numberedName(at + 1, paths[at]), largestCaptureBytes);
    // An `add` that throws leaves before `replace`, so this group isn't swapped; groups filed
    // before it stay filed.
    staging.keepOtherFiles();
    staging.replace();
}

// What reading one capture back found.
struct CaptureReading {
    std::vector<std::string> problems;
    std::optional<ScreenshotReview::Fingerprint> fingerprint;
    std::optional<std::string> language;
    // Without a stamp the image gets no entry in the check record.
    std::optional<ScreenshotFiles::Stamp> stamp;
};

struct CaptureInFolder {
    std::string locale;
    std::string device;
    std::string path;
};

// Measures what lies under the lowest line of text. Lines ending at 0.15 and 0.4 give a bottom of
// 0.4, and the share is taken from there; from 0.5 on there is no answer. Without text the
// measuring starts at 0.
std::optional<double> busyBelowText(const std::string& image, const std::vector<ScreenshotReview::Line>& lines) {
    if (lines.empty()) return ScreenshotReview::busyShare(image, 0);
    double bottom = 0;
    for (const auto& line : lines) bottom = std::max(bottom, line.y + line.height);
    return bottom < 0.5 ? ScreenshotReview::busyShare(image, bottom) : std::nullopt;
}

CaptureReading readCapture(const CaptureInFolder& capture, const std::vector<std::string>& keys,
                           const std::set<std::string>& knownEllipses, const ScreenshotReview::Readers& readers) {
    ScreenshotReview review;
    // A failed reading turns into a review that carries the error, so one bad image doesn't stop
    // the others.
    try {
        review = ScreenshotReview::review(capture.path, capture.locale, std::nullopt, std::nullopt, std::nullopt,
                                          knownEllipses, readers);
    } catch (const LumoError& error) {
        review = ScreenshotReview::unreadable(capture.path, error.description());
    } catch (const std::exception& error) {
        review = ScreenshotReview::unreadable(capture.path, error.what());
    }
    CaptureReading reading;
    // Two kinds of problems are left out, known only by how they begin; rewording them in
    // ScreenshotReview would let them through here. The language is judged separately just below.
    for (const auto& problem : review.problems)
        if (!problem.starts_with("The app screen reads") && !problem.starts_with("The image has an alpha"))
            reading.problems.push_back(problem);
    if (auto problem = ScreenshotReview::languageProblem(review.lines, capture.locale, readers))
        reading.problems.push_back(std::move(*problem));
    if (auto problem = ScreenshotReview::edgeCutProblem(review.lines)) reading.problems.push_back(std::move(*problem));
    if (auto problem = ScreenshotReview::emptyScreenProblem(review.lines, capture.device, busyBelowText(capture.path, review.lines)))
        reading.problems.push_back(std::move(*problem));
    reading.fingerprint = ScreenshotReview::screenHash(capture.path, false);
    reading.language = ScreenshotReview::detectLanguage(review.lines, keys, readers);
    reading.stamp = ScreenshotFiles::fileStamp(capture.path);
    return reading;
}

std::string fileName(const std::string& path) {
    return fs::path(path).filename().string();
}

} // namespace

nlohmann::json CaptureFiler::Result::toJSON() const {
    return {{"filed", filed}, {"problems", problems}, {"notes", notes}, {"checked", checked}};
}

CaptureFiler::Result CaptureFiler::Result::fromJSON(const nlohmann::json& json) {
    using namespace recordjson;
    requireObject(json, filerResultRecord);
    Result result;
    const auto filed = json.find("filed");
    if (filed == json.end() || !filed->is_object())
        throw LumoError::badData(std::string(filerResultRecord) + ": \"filed\" must be an object of counts.");
    for (const auto& [group, count] : filed->items()) result.filed[group] = wholeNumber(count, filerResultRecord, "filed");
    result.problems = requiredTexts(json, filerResultRecord, "problems");
    result.notes = requiredTexts(json, filerResultRecord, "notes");
    result.checked = requiredInteger(json, filerResultRecord, "checked");
    return result;
}

// An accepted size decides at once, the first device in `devices` order winning. Otherwise the
// shape decides, but only when it fits a single device. Ids that `ScreenshotDevice::find` doesn't
// know are passed over.
std::optional<std::string> CaptureFiler::deviceForImage(int64_t width, int64_t height,
                                                        const std::vector<std::string>& devices) {
    std::vector<const ScreenshotDevice*> known;
    for (const auto& id : devices)
        if (const auto* device = ScreenshotDevice::find(id)) known.push_back(device);
    for (const auto* device : known)
        if (device->accepts(width, height)) return device->id;
    if (width <= 0 || height <= 0) return std::nullopt;
    const double ratio = static_cast<double>(width) / static_cast<double>(height);
    std::vector<const ScreenshotDevice*> shaped;
    // The ratio may be off by less than 3 percent of the image's own. For 1000 x 2000 (0.5), a
    // size of 1020 x 2000 (0.51) is off by 2 percent and fits, while 1040 x 2000 (0.52) is off by
    // 4 and doesn't.
    for (const auto* device : known)
        for (const auto& [w, h] : device->sizes)
            if (std::abs(static_cast<double>(w) / static_cast<double>(h) - ratio) / ratio < 0.03) {
                shaped.push_back(device);
                // A device counts once however many of its sizes fit, or it would look like a tie
                // with itself.
                break;
            }
    if (shaped.size() != 1) return std::nullopt;
    return shaped.front()->id;
}

void CaptureFiler::requireCapturesFolder(const std::string& captures) {
    const auto file = ScreenshotPaths::fileInTheWay(captures);
    if (!file) return;
    if (*file == captures)
        throw LumoError::badData("The captures folder " + captures +
                                 " is a file, not a folder, so no capture can be filed there. "
                                 "Move or rename that file, then file the captures again.");
    throw LumoError::badData("The captures folder " + captures + " can't be made: " + *file +
                             " is a file, not a folder. Move or rename that file, then file the captures again.");
}

CaptureFiler::Result CaptureFiler::file(const std::string& source, const std::string& captures,
                                        const std::vector<std::string>& locales, const std::vector<std::string>& devices,
                                        const std::set<std::string>& knownEllipses, size_t workers,
                                        const ScreenshotReview::Readers& readers) {
    // Asked before any image is read, so a blocked folder fails at once rather than after the slow
    // part.
    requireCapturesFolder(captures);
    const std::string expanded = AppFolders::expandingTilde(source);
    const auto found = CaptureWalk(expanded).images();
    // When the source is the captures folder itself, nothing is copied or renumbered; the groups
    // are only counted and checked.
    const bool sameFolder = resolvedFolder(expanded) == resolvedFolder(captures);
    const CapturePlacer placer(locales, devices, expanded.size(), readers);
    Result result;
    std::map<std::string, std::vector<std::string>> groups;
    orderedWork<CapturePlace>(
        found.size(), workers, [&](size_t at) { return placer.place(found[at]); },
        [&](size_t at, CapturePlace&& place) {
            if (!place.problem.empty()) result.problems.push_back(std::move(place.problem));
            else groups[place.group].push_back(found[at]);
        });
    // One unplaced capture stops the filing: nothing has been written yet, and the result holds
    // the problems with no counts and nothing checked.
    if (!result.problems.empty()) return result;
    for (const auto& [group, paths] : groups) {
        if (!sameFolder) fileGroup(captures, group, paths);
        result.filed[group] = static_cast<int64_t>(paths.size());
    }
    // Covers every given locale and device, not just the groups filed now, so problems of older
    // captures show up as well.
    auto checked = check(captures, locales, devices, knownEllipses, workers, readers);
    result.problems = std::move(checked.problems);
    result.notes = std::move(checked.notes);
    result.checked = checked.checked;
    return result;
}

CaptureFiler::CheckResult CaptureFiler::check(const std::string& captures, const std::vector<std::string>& locales,
                                              const std::vector<std::string>& devices,
                                              const std::set<std::string>& knownEllipses, size_t workers,
                                              const ScreenshotReview::Readers& readers) {
    requireCapturesFolder(captures);
    std::vector<CaptureInFolder> images;
    for (const auto& locale : locales)
        for (const auto& device : devices) {
            const std::string folder = ScreenshotPaths::child(ScreenshotPaths::child(captures, locale), device);
            // The locale's path is tested by itself, so a refused locale name isn't masked by the
            // device joined to it.
            if (folder.empty() || ScreenshotPaths::child(captures, locale).empty()) continue;
            for (auto& image : ScreenshotFiles::imageFiles(folder)) images.push_back({locale, device, std::move(image)});
        }
    std::vector<std::string> keys;
    for (const auto& locale : locales) keys.push_back(languageKey(locale));

    CheckResult result;
    std::vector<CaptureCheck::Entry> entries;
    std::vector<std::pair<std::string, ScreenshotReview::Fingerprint>> seen;
    orderedWork<CaptureReading>(
        images.size(), workers, [&](size_t at) { return readCapture(images[at], keys, knownEllipses, readers); },
        [&](size_t at, CaptureReading&& reading) {
            const auto& image = images[at];
            // Screens are compared only within one locale and device, whose images stand next to
            // each other in `images`. The test for 0 comes first because there is no image before
            // it.
            if (at == 0 || images[at - 1].locale != image.locale || images[at - 1].device != image.device) seen.clear();
            const std::string place = image.locale + "/" + image.device + "/" + fileName(image.path);
            if (reading.fingerprint) {
                // Stops at the first equal screen: if 01, 02 and 03 all match each other, 02 and
                // 03 are both noted as the same as 01.
                for (const auto& [earlier, fingerprint] : seen)
                    if (ScreenshotReview::sameScreen(*reading.fingerprint, fingerprint)) {
                        result.notes.push_back(
                            place + ": same screen as " + earlier +
                            ". Fine if its design differs (a watch laid over it); review_screenshots checks the finished images.");
                        break;
                    }
                seen.emplace_back(fileName(image.path), std::move(*reading.fingerprint));
            }
            // An image without a stamp isn't counted as checked, but its problems are still
            // reported. `problems` is copied, not moved, because it is read again below.
            if (reading.stamp)
                entries.push_back({image.path, reading.stamp->modified, reading.stamp->size, reading.problems,
                                   std::move(reading.language)});
            if (!reading.problems.empty()) result.problems.push_back(place + ": " + Text::joined(reading.problems, " "));
        });

    // Must come before the record is written: its lock file is opened inside this folder, and
    // CaptureCheck makes no folder itself.
    ScreenshotPaths::makeFolders(captures);
    // Entries for images not read this time stay in the record.
    CaptureCheck::replaceEntries(captures, CaptureCheck::checkFile, entries);
    result.checked = static_cast<int64_t>(entries.size());
    return result;
}

} // namespace lumo
