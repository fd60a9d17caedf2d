#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

class LumoStore;
struct ListingText;
struct Proposal;
struct ScreenshotBrief;
struct TrackedApp;

// Where an app's screenshot folder is and which canvases its sets must cover: from its settings,
// else its Xcode project, else the defaults. Nothing here writes settings or creates folders.
struct ScreenshotPlanner {
    ScreenshotPlanner() = delete;

    static constexpr const char* folderKey = "screenshotFolder";
    static constexpr const char* devicesKey = "screenshotDevices";
    static constexpr const char* templateKey = "screenshotTemplate";
    static constexpr const char* stringCatalogKey = "stringCatalog";

    // A chosen folder as "screenshotFolder" keeps it: "project:<relative path>" inside the project
    // folder of `project` (the app's "stringCatalog"), else the absolute, standardized path.
    static std::string storedFolder(const std::string& path, const std::optional<std::string>& project);
    // The folder holding the .xcodeproj or .xcworkspace that `project` names; none for anything else.
    static std::optional<std::string> projectFolder(const std::optional<std::string>& project);
    // Beside the database: "Screenshots/<app id>".
    static std::string fallbackFolder(const std::string& appID);
    // The folder to use: the stored value, else the fallback folder when it holds anything visible,
    // else the project's "Marketing/Lumo/<app id>/Screenshots". A "project:" value that is absolute
    // or climbs with ".." gives the fallback folder. An app id that is not one safe folder name is
    // replaced by "app-" and its SHA-256 in folder names.
    static std::string resolveFolder(const std::string& appID, const std::optional<std::string>& stored,
                                     const std::optional<std::string>& project);
    // resolveFolder with the app's two settings, read in one transaction. Throws what the store throws.
    static std::string appFolder(const std::string& appID, LumoStore& store);

    // The canvas ids from "screenshotDevices" (catalog ids only, in order, duplicates kept), else
    // from the project, else the core canvases.
    static std::vector<std::string> devices(const std::optional<std::string>& stored,
                                            const std::optional<std::string>& project);
    // The canvases an .xcodeproj (or the project of an .xcworkspace) builds for; none when it names
    // none or can't be read.
    static std::optional<std::vector<std::string>> projectDevices(const std::string& path);
    // The values of one build setting in project.pbxproj text, in file order.
    static std::vector<std::string> buildSettingValues(std::string_view key, std::string_view projectFile);

    // Everything an agent needs to design the app's screenshots.
    static ScreenshotBrief brief(const TrackedApp& app, const std::vector<ListingText>& listing,
                                 const std::vector<Proposal>& proposals,
                                 const std::vector<std::string>& devices, const std::string& templateID,
                                 const std::optional<std::string>& folder);
};

} // namespace lumo
