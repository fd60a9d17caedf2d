/*
 * Decides which folder an app's screenshots belong in and which devices they are needed for. A
 * chosen folder inside the project's folder is stored relative to it, so it still resolves after
 * the project moves and its stored path is updated; resolving reverses that form. Without a
 * choice, a fallback folder already in use comes before a new one beside the project. Devices come
 * from the stored list, then from settings found in the project file's text, then from the core
 * set.
 */
#include "screenshots/ScreenshotPlanner.h"

#include "apptext/FileBytes.h"
#include "apptext/ProjectFinder.h"
#include "base/AppFolders.h"
#include "base/Hashing.h"
#include "base/Text.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotPaths.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace lumo {

namespace fs = std::filesystem;

namespace {

std::string plannerTrimmedPath(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string plannerPathExtension(const std::string& path) {
    // The trailing slash has to go first, because the file name of "/a/App.xcodeproj/" would be
    // empty.
    const std::string name = fs::path(plannerTrimmedPath(path)).filename().string();
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// The app id as one folder name: itself when it is a safe name, else a digest of it.
std::string appFolderName(const std::string& appID) {
    return ScreenshotPaths::isSafeComponent(appID) ? appID : "app-" + sha256Hex(appID);
}

bool hasVisibleEntry(const std::string& folder) {
    std::error_code error;
    // A missing or unreadable folder sets the error and counts as empty, and so does one that
    // holds only hidden entries.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (!entry->path().filename().string().starts_with('.')) return true;
    return false;
}

// Project files of large apps run to several megabytes; nothing sane comes near this.
constexpr std::size_t projectFileLimit = 64u << 20;

std::optional<std::string> readProjectFile(const std::string& path) {
    auto bytes = readFileText(path, projectFileLimit);
    // Text in another encoding is treated like an unreadable file, so the devices then come from
    // the core set.
    if (!bytes || !Text::isValidUTF8(*bytes)) return std::nullopt;
    return bytes;
}

std::string joinedValues(std::string_view key, std::string_view text) {
    return Text::joined(ScreenshotPlanner::buildSettingValues(key, text), " ");
}

} // namespace

std::optional<std::string> ScreenshotPlanner::projectFolder(const std::optional<std::string>& project) {
    if (!project) return std::nullopt;
    const std::string extension = plannerPathExtension(*project);
    // Other kinds of project, such as a string catalog, have no project folder, so their paths are
    // never stored as relative.
    if (extension != "xcodeproj" && extension != "xcworkspace") return std::nullopt;
    const std::string parent =
        fs::path(plannerTrimmedPath(*project)).parent_path().lexically_normal().string();
    return plannerTrimmedPath(parent);
}

std::string ScreenshotPlanner::storedFolder(const std::string& path,
                                            const std::optional<std::string>& project) {
    // Never fails: a path that can't be made absolute (an empty one, or a relative one once the
    // working folder is gone) is kept as it is, standardized.
    std::error_code error;
    fs::path made = fs::absolute(AppFolders::expandingTilde(path), error);
    if (error) made = AppFolders::expandingTilde(path);
    const std::string absolute = plannerTrimmedPath(made.lexically_normal().string());
    const auto folder = projectFolder(project);
    if (!folder) return absolute;
    const std::string prefix = *folder == "/" ? "/" : *folder + "/";
    // The prefix ends in a slash, so for a project in "/w/App" the path "/w/App/Shots" becomes
    // "project:Shots" while "/w/Apple/Shots" stays absolute. The project folder itself also stays
    // absolute, as nothing would follow the marker.
    if (absolute.size() > prefix.size() && absolute.starts_with(prefix))
        return "project:" + absolute.substr(prefix.size());
    return absolute;
}

std::string ScreenshotPlanner::fallbackFolder(const std::string& appID) {
    const fs::path database(LumoStore::defaultPath());
    return (database.parent_path() / "Screenshots" / appFolderName(appID)).string();
}

std::string ScreenshotPlanner::resolveFolder(const std::string& appID,
                                             const std::optional<std::string>& stored,
                                             const std::optional<std::string>& project) {
    const std::string fallback = fallbackFolder(appID);
    if (stored && !stored->empty()) {
        static constexpr std::string_view marker = "project:";
        if (!stored->starts_with(marker)) return *stored;
        const std::string relative = stored->substr(marker.size());
        const auto folder = projectFolder(project);
        // The project may have been removed or changed to a string catalog since the folder was
        // stored; the marker then has nothing to refer to.
        if (!folder || relative.starts_with('/')) return fallback;
        fs::path resolved(*folder);
        for (const auto& piece : Text::split(relative, '/')) {
            // A ".." could lead out of the project folder, so the whole stored value is given up
            // rather than just that piece.
            if (piece == "..") return fallback;
            if (!piece.empty()) resolved /= piece;
        }
        return resolved.string();
    }
    // Checked before the project, so an app that already has images in the fallback folder keeps
    // using it when a project is set later.
    if (hasVisibleEntry(fallback)) return fallback;
    const auto folder = projectFolder(project);
    if (!folder) return fallback;
    return (fs::path(*folder) / "Marketing/Lumo" / appFolderName(appID) / "Screenshots").string();
}

std::string ScreenshotPlanner::appFolder(const std::string& appID, LumoStore& store) {
    // Both settings are read in one transaction, because a "project:" folder only makes sense with
    // the project it belongs to. The disk is looked at after the transaction has ended.
    const auto [stored, project] = store.transaction([&] {
        return std::pair{store.appSetting(appID, folderKey), store.appSetting(appID, stringCatalogKey)};
    });
    return resolveFolder(appID, stored, project);
}

std::vector<std::string> ScreenshotPlanner::devices(const std::optional<std::string>& stored,
                                                    const std::optional<std::string>& project) {
    std::vector<std::string> kept;
    // Unknown device ids are dropped and the stored order is kept. If no known id is left, the
    // list counts as not stored.
    for (auto& piece : Text::listItems(stored.value_or(""), Text::PieceTrim::none))
        if (ScreenshotDevice::find(piece) != nullptr) kept.push_back(std::move(piece));
    if (!kept.empty()) return kept;
    if (project)
        if (auto fromProject = projectDevices(*project)) return std::move(*fromProject);
    return ScreenshotDevice::coreIDs();
}

std::vector<std::string> ScreenshotPlanner::buildSettingValues(std::string_view key,
                                                               std::string_view projectFile) {
    std::vector<std::string> values;
    // The " = " belongs to the match, so a key doesn't also match longer keys that begin with it.
    // For the line TARGETED_DEVICE_FAMILY = "1,2"; the value is 1,2 without quotes and semicolon.
    // Each matching line adds a value, repeats included.
    const std::string lead = std::string(key) + " = ";
    for (const auto& line : Text::split(projectFile, '\n')) {
        const std::string trimmed = Text::trimmedSpaces(line);
        if (!trimmed.starts_with(lead)) continue;
        std::string_view value = std::string_view(trimmed).substr(lead.size());
        while (!value.empty() && (value.front() == '"' || value.front() == ';'))
            value.remove_prefix(1);
        while (!value.empty() && (value.back() == '"' || value.back() == ';'))
            value.remove_suffix(1);
        values.emplace_back(value);
    }
    return values;
}

std::optional<std::vector<std::string>> ScreenshotPlanner::projectDevices(const std::string& path) {
    const auto projectPath = ProjectFinder::projectOf(path);
    if (!projectPath) return std::nullopt;
    const std::string& project = *projectPath;
    const auto text = readProjectFile(project + "/project.pbxproj");
    if (!text) return std::nullopt;

    // Settings repeat for each target and configuration, so the values of all of them are merged:
    // one target for "1" and another for "2" give both iphone and ipad.
    std::set<std::string> families;
    for (const auto& value : buildSettingValues("TARGETED_DEVICE_FAMILY", *text))
        for (auto& family : Text::listItems(value))
            families.insert(std::move(family));
    const auto sdkValues = buildSettingValues("SDKROOT", *text);
    const std::set<std::string> sdkRoots(sdkValues.begin(), sdkValues.end());
    const std::string platforms = joinedValues("SUPPORTED_PLATFORMS", *text);
    // The general key doesn't match its "_iPhone" variant, so both are read. Joining the values
    // lets one search cover them all.
    const std::string orientations =
        joinedValues("INFOPLIST_KEY_UISupportedInterfaceOrientations", *text) + " " +
        joinedValues("INFOPLIST_KEY_UISupportedInterfaceOrientations_iPhone", *text);
    const auto catalyst = buildSettingValues("SUPPORTS_MACCATALYST", *text);

    std::vector<std::string> found;
    if (families.contains("1")) {
        found.emplace_back("iphone");
        if (orientations.find("Landscape") != std::string::npos) found.emplace_back("iphone-landscape");
    }
    if (families.contains("2")) found.emplace_back("ipad");
    if (sdkRoots.contains("watchos") || families.contains("4") ||
        text->find("com.apple.product-type.application.watchapp") != std::string::npos)
        found.emplace_back("watch");
    // One sign is enough: the Mac SDK, a supported platform, or Catalyst set to YES in at least
    // one place.
    if (sdkRoots.contains("macosx") || platforms.find("macosx") != std::string::npos ||
        std::find(catalyst.begin(), catalyst.end(), "YES") != catalyst.end())
        found.emplace_back("mac");
    // None rather than an empty list, so that the caller goes on to the core devices.
    if (found.empty()) return std::nullopt;
    return found;
}

} // namespace lumo
