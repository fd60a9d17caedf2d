// check_screenshots: every expected set of the app's screenshot folder against the App Store's
// sizes, counts and formats.
#include "mcp/JSONText.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/KnownAppArgument.h"
#include "mcp/tools/ScreenshotToolContext.h"
#include "mcp/tools/ScreenshotTools.h"
#include "screenshots/ScreenshotChecker.h"
#include "screenshots/ScreenshotDevice.h"

#include <filesystem>

namespace lumo {

namespace {

// The first line of the answer: ready or not, and when the folder isn't there, that it isn't.
std::string readiness(const ScreenshotReport& report, const std::string& folder, bool named) {
    if (report.ready()) return "Ready: every language has valid screenshots.\n";
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return "Not ready yet.\n";
    if (named)
        return "Not ready yet. There is no folder at " + folder +
               ", so it isn't kept as the app's screenshot folder. "
               "Check the path, or save the screenshots there first.\n";
    return "Not ready yet. There is no folder at " + folder + " yet. Save the screenshots there.\n";
}

} // namespace

std::string checkScreenshotsTool(MCPServer& server, const nlohmann::json& arguments) {
    const auto app = requireKnownApp(server, arguments);
    const auto requested = screenshotDevicesArgument(arguments);
    MCPServer::checkScreenshotFolderArgument(arguments);
    const auto brief =
        screenshotToolBrief(server, app, arguments, {"draft", "approved"}, ScreenshotDevice::coreIDs(), "framed");
    const auto devices = server.screenshotDevices(requested, app);
    const auto folder = server.screenshotFolder(arguments, app);
    const auto report = ScreenshotChecker::check(folder, briefLocales(brief), devices);
    auto text = readiness(report, folder, args::optionalString("folder", arguments).has_value()) +
                jsonText(report.toJSON());
    server.rememberScreenshotFolder(arguments, app);
    return text;
}

} // namespace lumo
