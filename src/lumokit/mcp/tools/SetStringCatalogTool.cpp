// set_string_catalog: where the app's own text lives, checked by opening it before it is stored.
#include "apptext/AppStrings.h"
#include "apptext/AppStringsSource.h"
#include "apptext/NormalizedPath.h"
#include "base/AppFolders.h"
#include "base/LumoError.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/AppTextTools.h"
#include "mcp/tools/KnownAppArgument.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

namespace lumo {

namespace {

namespace fs = std::filesystem;

// Paths longer than the system takes are no paths.
constexpr std::size_t pathLength = 4096;

bool isAppTextSourceName(const fs::path& path) {
    static constexpr std::array<std::string_view, 3> extensions = {".xcodeproj", ".xcworkspace", ".xcstrings"};
    const std::string extension = path.extension().string();
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

// The named path with "~" expanded, absolute, without "." and ".." or trailing slashes, and its
// symbolic links still in place.
fs::path namedPath(const std::string& path) {
    std::string expanded = AppFolders::expandingTilde(path);
    while (expanded.size() > 1 && expanded.back() == '/')
        expanded.pop_back();
    std::error_code error;
    fs::path absolute = fs::absolute(fs::path(expanded), error);
    if (error) absolute = fs::path(expanded);
    return absolute.lexically_normal();
}

constexpr const char* nextStep =
    "Pass the full path of the app's .xcodeproj, .xcworkspace or .xcstrings, starting with / or ~.";

// The agent's path made canonical. Only an Xcode project, workspace or String Catalog is opened, so
// an agent cannot have any other file read; and a symbolic link is not followed out of the folder
// that holds it, so the stored path is where the owner's project really is. A relative path is
// refused: the server's working folder is nothing the owner chose (for the window's agent, a
// folder deleted after the pass).
std::string canonicalSourcePath(const std::string& path) {
    if (!AppFolders::expandingTilde(path).starts_with('/'))
        throw LumoError::badData("path \"" + Text::escapedControls(path) + "\" is a relative path. " +
                                 nextStep);
    const std::string canonical = normalizedPath(path);
    if (!isAppTextSourceName(fs::path(canonical)))
        throw LumoError::badData(Text::escapedControls(path) +
                                 " isn't an Xcode project, workspace or String Catalog. "
                                 "Give the path of the .xcodeproj, .xcworkspace or .xcstrings.");
    const fs::path named = namedPath(path);
    const std::string folder = normalizedPath(named.parent_path().string());
    const bool inside = folder == "/" ? canonical.size() > 1
                                      : canonical.size() > folder.size() + 1 && canonical.starts_with(folder) &&
                                            canonical[folder.size()] == '/';
    if (!inside)
        throw LumoError::badData(Text::escapedControls(path) +
                                 " leads through a symbolic link out of its folder. "
                                 "Give the path of the project or catalog itself.");
    return canonical;
}

// Refuses a path where no source of that kind is, saying what to pass instead.
void requireSourceThere(const std::string& canonical) {
    const fs::path path(canonical);
    std::error_code error;
    const auto status = fs::status(path, error);
    const std::string extension = path.extension().string();
    const bool catalog = extension == ".xcstrings";
    if (fs::exists(status) && (!catalog || fs::is_regular_file(status))) return;
    const char* kind = catalog                     ? "String Catalog"
                       : extension == ".xcodeproj" ? "Xcode project"
                                                   : "Xcode workspace";
    throw LumoError::notFound(std::string("No ") + kind + " at " + canonical + ". " + nextStep);
}

} // namespace

std::string setStringCatalogTool(MCPServer& server, const nlohmann::json& arguments) {
    const TrackedApp app = requireKnownApp(server, arguments);
    const std::string path = canonicalSourcePath(args::requiredString("path", arguments, pathLength));
    requireSourceThere(path);
    const auto strings = AppStringsSource::open(path, app.id, {}, false, server.stopToken());
    server.store().setAppSetting(app.id, "stringCatalog", strings->path(), server.clock().now());
    return "Using " + strings->path() + ": " + NumberText::integer(static_cast<int64_t>(strings->entries().size())) +
           " strings, source language " + strings->sourceLanguage() +
           (strings->isProjectExport() ? " (read from the Xcode project, Info.plist text included)" : "") + ".";
}

} // namespace lumo
