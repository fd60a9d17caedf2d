// Facts about an app that many tools need, answered one way with the same fallbacks.
#include "apptext/AppStringsSource.h"
#include "apptext/StringCatalog.h"
#include "asc/AppStoreConnect.h"
#include "base/AppFolders.h"
#include "base/LumoError.h"
#include "base/Text.h"
#include "mcp/MCPServer.h"
#include "mcp/StringSource.h"
#include "mcp/ToolArguments.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotPaths.h"
#include "screenshots/ScreenshotPlanner.h"
#include "store/LumoStore.h"
#include "store/TrackedApp.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace lumo {

std::vector<ListingText> MCPServer::currentListing(const TrackedApp& app) {
    AppStoreConnect* connect = app.ascID ? asc() : nullptr;
    if (connect != nullptr) {
        try {
            const ASCApp ascApp{*app.ascID, app.name, app.bundleID.value_or(""), app.primaryLocale,
                                std::nullopt};
            return connect->listing(ascApp, "IOS", stop_).languages;
        } catch (const std::exception&) {
            // The saved copy stands in for a listing App Store Connect could not give.
        }
    }
    const auto saved = listingSnapshot(app);
    return saved ? saved->first : std::vector<ListingText>{};
}

std::optional<std::pair<std::vector<ListingText>, std::optional<double>>>
MCPServer::listingSnapshot(const TrackedApp& app) {
    const auto text = store_.appSetting(app.id, "listingSnapshot");
    if (!text) return std::nullopt;
    std::vector<ListingText> texts;
    try {
        const auto parsed = nlohmann::json::parse(*text);
        if (!parsed.is_array()) return std::nullopt;
        for (const auto& entry : parsed)
            texts.push_back(ListingText::fromJSON(entry));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (texts.empty()) return std::nullopt;
    return std::pair(std::move(texts), store_.appSettingUpdatedAt(app.id, "listingSnapshot"));
}

std::optional<ListingText> MCPServer::mainListing(const TrackedApp& app,
                                                  const std::vector<ListingText>& texts) {
    std::optional<ListingText> base;
    for (const auto& text : texts)
        if (text.locale == app.primaryLocale) {
            base = text;
            break;
        }
    for (const auto& proposal : store_.proposals(app.id, {"approved"}))
        if (proposal.locale == app.primaryLocale) return proposal.listing.overlaid(base);
    return base;
}

std::vector<GlossaryTerm> MCPServer::glossaryTerms(const std::string& appID) {
    const auto text = store_.appSetting(appID, Glossary::settingKey);
    if (!text) return {};
    try {
        return Glossary::fromJSONText(*text);
    } catch (const std::exception&) {
        return {};
    }
}

namespace {

// A folder an agent names must be its own: not one of the system's folders, and not reached through
// a symbolic link, which could lead the files anywhere.
void checkNamedFolder(const std::string& absolute, std::string_view systemRefusal) {
    if (ScreenshotPaths::isSystemLocation(absolute))
        throw LumoError::badData(absolute + std::string(systemRefusal));
    if (const auto link = ScreenshotPaths::symbolicLinkOn(absolute)) {
        std::error_code error;
        const auto real = std::filesystem::weakly_canonical(absolute, error);
        throw LumoError::badData(absolute + " is reached through the symbolic link " + *link +
                                 ". Pass the folder it leads to" + (error ? "" : " (" + real.string() + ")") +
                                 " instead.");
    }
}

// The server's working folder is wherever its agent started it, so a relative path would lead files
// somewhere no one chose.
void refuseRelativePath(const std::string& path, std::string_view argument) {
    if (AppFolders::expandingTilde(path).starts_with('/')) return;
    throw LumoError::badData(std::string(argument) + " \"" + path +
                             "\" is a relative path. Pass the folder's full path, starting with / or ~.");
}

void checkNamedScreenshotFolder(const std::string& absolute) {
    checkNamedFolder(absolute, " is a system folder; screenshots can't go there. "
                               "Pass a folder of your own, such as one beside the app's Xcode project.");
}

// A screenshot folder may be missing (the tools that write make it), but it can't be a file, nor lie
// inside one, where it could never be made.
void refuseFileAsScreenshotFolder(const std::string& absolute) {
    std::error_code error;
    std::filesystem::path existing = absolute;
    while (!std::filesystem::exists(existing, error)) {
        if (existing == existing.parent_path()) return;
        existing = existing.parent_path();
    }
    if (std::filesystem::is_directory(existing, error)) return;
    const std::string next = "Pass the full path of a folder as folder.";
    if (existing == absolute)
        throw LumoError::badData("The screenshot folder " + absolute + " is a file, not a folder. " + next);
    throw LumoError::badData("The screenshot folder " + absolute + " can't be made: " + existing.string() +
                             " is a file. " + next);
}

} // namespace

std::vector<std::string> MCPServer::screenshotDevices(const std::vector<std::string>& requested,
                                                      const TrackedApp& app) {
    const auto stored = store_.appSetting(app.id, ScreenshotPlanner::devicesKey);
    if (requested.empty())
        return ScreenshotPlanner::devices(stored.value_or(""),
                                          store_.appSetting(app.id, ScreenshotPlanner::stringCatalogKey));
    std::vector<std::string> known;
    for (const auto& device : ScreenshotDevice::all())
        if (std::find(requested.begin(), requested.end(), device.id) != requested.end())
            known.push_back(device.id);
    if ((!stored || stored->empty()) && !known.empty())
        store_.setAppSetting(app.id, ScreenshotPlanner::devicesKey, Text::joined(known, ","), clock_.now());
    return requested;
}

void MCPServer::checkScreenshotFolderArgument(const nlohmann::json& arguments) {
    if (const auto folder = args::optionalString("folder", arguments)) {
        refuseRelativePath(*folder, "folder");
        const auto absolute = ScreenshotPlanner::storedFolder(*folder, std::nullopt);
        checkNamedScreenshotFolder(absolute);
        refuseFileAsScreenshotFolder(absolute);
    }
}

std::string MCPServer::captureSourceArgument(const nlohmann::json& arguments) {
    const auto given = args::requiredString("source", arguments);
    refuseRelativePath(given, "source");
    auto source = ScreenshotPlanner::storedFolder(given, std::nullopt);
    checkNamedFolder(source, " is a system folder; Lumo doesn't take captures from there. "
                             "Pass the folder you saved them in.");
    std::error_code error;
    if (!std::filesystem::is_directory(source, error))
        throw LumoError::badData("There is no folder at " + source +
                                 ". Pass the folder you saved the captures in.");
    return source;
}

std::string MCPServer::screenshotFolder(const nlohmann::json& arguments, const TrackedApp& app) {
    checkScreenshotFolderArgument(arguments);
    const auto project = store_.appSetting(app.id, ScreenshotPlanner::stringCatalogKey);
    const auto folder = args::optionalString("folder", arguments);
    const auto stored = folder ? ScreenshotPlanner::storedFolder(*folder, project)
                               : store_.appSetting(app.id, ScreenshotPlanner::folderKey);
    auto resolved = ScreenshotPlanner::resolveFolder(app.id, stored, project);
    // The app's own folder may have been kept before folders were checked, or have become a file.
    refuseFileAsScreenshotFolder(resolved);
    return resolved;
}

void MCPServer::rememberScreenshotFolder(const nlohmann::json& arguments, const TrackedApp& app) {
    const auto folder = args::optionalString("folder", arguments);
    if (!folder) return;
    // Kept, a folder that isn't there (a typo) would be every later call's default.
    std::error_code error;
    if (!std::filesystem::is_directory(ScreenshotPlanner::storedFolder(*folder, std::nullopt), error)) return;
    const auto value = ScreenshotPlanner::storedFolder(
        *folder, store_.appSetting(app.id, ScreenshotPlanner::stringCatalogKey));
    if (store_.appSetting(app.id, ScreenshotPlanner::folderKey) != value)
        store_.setAppSetting(app.id, ScreenshotPlanner::folderKey, value, clock_.now());
}

std::vector<std::string> MCPServer::listingLocales(const TrackedApp& app) {
    std::vector<std::string> locales;
    std::set<std::string> seen;
    const auto add = [&](const std::string& locale) {
        if (seen.insert(locale).second) locales.push_back(locale);
    };
    for (const auto& text : currentListing(app))
        add(text.locale);
    for (const auto& proposal : store_.proposals(app.id, {"draft", "approved", "uploaded"}))
        add(proposal.locale);
    return locales;
}

StringSource MCPServer::stringSource(const std::string& appID) {
    auto app = store_.app(appID);
    if (!app) args::refuseUnknownApp(appID);
    const auto path = store_.appSetting(app->id, "stringCatalog");
    if (!path)
        throw LumoError::notFound(
            "No Xcode project or String Catalog set for " + app->name +
            ". Ask the owner to choose it in the App text step, or call set_string_catalog with the .xcodeproj path.");
    auto locales = listingLocales(*app);
    std::vector<std::string> languages;
    for (const auto& locale : locales)
        languages.push_back(catalogLanguage(locale));
    auto strings = AppStringsSource::open(*path, app->id, languages, false, stop_);
    return {std::move(*app), std::move(locales), std::move(strings)};
}

} // namespace lumo
