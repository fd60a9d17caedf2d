/*
 * Compares a screenshot folder with the locales and devices asked for and reports the sets found,
 * the missing pairs and the problems. check cleans the path, joins the given locales with those
 * found as folder names, and runs checkSet for each known device of each locale; checkSet in turn
 * hands every image to checkImage. Problems within one set are kept in that set, while those about
 * folder names, device ids or several sets together go to the report itself. The limit per display
 * is checked last, because it adds up the counts of the finished sets.
 */
#include "screenshots/ScreenshotChecker.h"

#include "base/AppFolders.h"
#include "base/Text.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotFiles.h"
#include "screenshots/ScreenshotPaths.h"
#include "screenshots/ScreenshotTemplate.h"
#include "store/Catalog.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace lumo {

namespace fs = std::filesystem;

namespace {

// The name "captures" is reserved: such a folder is neither checked as a locale nor reported as a
// wrong code. With the error code argument, an entry that can't be examined is left out instead of
// throwing.
std::vector<std::string> localeFolders(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& name : ScreenshotFiles::visibleNames(folder)) {
        std::error_code error;
        if (name != "captures" && fs::is_directory(folder + "/" + name, error)) names.push_back(name);
    }
    return names;
}

std::string sizeList(const ScreenshotDevice& device) {
    std::vector<std::string> sizes;
    for (const auto& [width, height] : device.sizes)
        sizes.push_back(pixelSizeText(width, height));
    return Text::joined(sizes, ", ");
}

void checkImage(const std::string& path, const std::string& name, const ScreenshotDevice& device,
                std::vector<std::string>& problems) {
    const auto info = ScreenshotChecker::imageInfo(path);
    // An unreadable file gets this one problem, since there is no size or alpha to judge. For a
    // readable one the two checks below are independent, so it can get both messages.
    if (!info) {
        problems.push_back(name + ": can't be read as an image.");
        return;
    }
    if (!device.accepts(info->width, info->height))
        problems.push_back(name + ": " + pixelSizeText(info->width, info->height) + " isn't an accepted " +
                           device.label + " size (" + sizeList(device) + ").");
    if (info->hasAlpha) problems.push_back(name + ": has transparency; Apple rejects it.");
}

// The set of one locale and canvas, or none when its folder holds nothing visible.
std::optional<ScreenshotReport::Set> checkSet(const std::string& folder, const std::string& locale,
                                              const ScreenshotDevice& device) {
    const std::string localeFolder = ScreenshotPaths::child(folder, locale);
    // An empty path from child has to stay empty: appending "/" and the device id would point at a
    // folder in the file system root. It yields no names, so the set counts as missing.
    const std::string setFolder = localeFolder.empty() ? std::string() : localeFolder + "/" + device.id;
    const auto names =
        setFolder.empty() ? std::vector<std::string>() : ScreenshotFiles::visibleNames(setFolder);
    if (names.empty()) return std::nullopt;
    ScreenshotReport::Set set{locale, device.id, 0, {}};
    std::vector<std::string> images;
    for (const auto& name : names) {
        if (ScreenshotChecker::isImageName(name))
            images.push_back(name);
        else
            set.problems.push_back(name + ": not PNG or JPEG.");
    }
    // Only names with an image extension count. A folder holding just a text file therefore gives
    // a set with count 0 and a problem, not a missing one.
    set.count = static_cast<int64_t>(images.size());
    if (!ScreenshotRules::imageCountAllowed(set.count))
        set.problems.push_back(std::to_string(set.count) + " images; Apple allows 1 to 10.");
    for (const auto& name : images)
        checkImage(setFolder + "/" + name, name, device, set.problems);
    return set;
}

// Devices that share a display share its limit within a locale. Two such sets of 6 and 5 images
// can each pass their own count check, yet together make 11 and are reported here.
void addDisplayLimitProblems(const std::vector<ScreenshotReport::Set>& sets,
                             std::vector<std::string>& problems) {
    struct Group {
        int64_t total = 0;
        std::vector<std::string> ids;
    };
    std::map<std::string, Group> groups;
    for (const auto& set : sets) {
        const auto* device = ScreenshotDevice::find(set.device);
        if (device == nullptr) continue;
        auto& group = groups[set.locale + " " + device->display];
        group.total += set.count;
        group.ids.push_back(set.device);
    }
    for (auto& [key, group] : groups) {
        // A single device over the limit is left to the count check in checkSet, so it isn't
        // reported twice.
        if (group.ids.size() < 2 || group.total <= ScreenshotRules::maximumImages) continue;
        // Sorting makes the message independent of the order in which the devices were given.
        std::sort(group.ids.begin(), group.ids.end());
        problems.push_back(key + ": " + std::to_string(group.total) + " images across " +
                           Text::joined(group.ids, " and ") + "; Apple allows 10 per display.");
    }
}

} // namespace

const std::set<std::string>& ScreenshotChecker::imageExtensions() {
    static const std::set<std::string> extensions{"png", "jpg", "jpeg"};
    return extensions;
}

// Only the text after the last dot counts: "01.PNG" is an image name, while "01.png.zip", "01."
// and a name without a dot are not.
bool ScreenshotChecker::isImageName(std::string_view name) {
    const auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot + 1 == name.size()) return false;
    std::string extension(name.substr(dot + 1));
    // Four is the length of the longest extension in the set; adding a longer one means raising
    // this bound too.
    if (extension.size() > 4) return false;
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return imageExtensions().contains(extension);
}

std::optional<ImageInfo> ScreenshotChecker::imageInfo(const std::string& file) {
    return ImageHeaders::read(file);
}

ScreenshotReport ScreenshotChecker::check(const std::string& folder, const std::vector<std::string>& locales,
                                          const std::vector<std::string>& devices) {
    ScreenshotReport report;
    std::string root = AppFolders::expandingTilde(folder);
    // "shots//" becomes "shots", while "/" keeps its one character and stays the root.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    report.folder = root;

    std::error_code error;
    if (!fs::exists(root, error)) {
        // Without the folder every requested pair is missing; device ids are not looked up on this
        // path.
        for (const auto& locale : locales)
            for (const auto& device : devices)
                report.missing.push_back(locale + "/" + device);
        return report;
    }

    // A folder named by a catalog code is checked even when nobody asked for it. Requested locales
    // are taken as they are, without a catalog lookup.
    std::vector<std::string> checked = locales;
    for (const auto& name : localeFolders(root)) {
        if (std::find(locales.begin(), locales.end(), name) != locales.end()) continue;
        if (Catalog::locale(name))
            checked.push_back(name);
        else
            report.problems.push_back("\"" + name + "\" isn't an App Store language code.");
    }
    // unique drops only neighbouring duplicates, so the sort must come first. It also puts the
    // sets in locale order, and a locale given twice is checked once.
    std::sort(checked.begin(), checked.end());
    checked.erase(std::unique(checked.begin(), checked.end()), checked.end());

    for (const auto& locale : checked) {
        for (const auto& id : devices) {
            const auto* device = ScreenshotDevice::find(id);
            if (device == nullptr) {
                report.problems.push_back("Unknown device " + id + ".");
                continue;
            }
            if (auto set = checkSet(root, locale, *device))
                report.sets.push_back(std::move(*set));
            else
                report.missing.push_back(locale + "/" + id);
        }
    }
    addDisplayLimitProblems(report.sets, report.problems);
    return report;
}

} // namespace lumo
