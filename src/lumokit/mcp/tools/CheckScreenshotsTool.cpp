// check_screenshots: every expected set of the app's screenshot folder against the App Store's
// sizes, counts and formats.
#include "mcp/JSONText.h"
#include "mcp/tools/KnownAppArgument.h"
#include "mcp/tools/ScreenshotToolContext.h"
#include "mcp/tools/ScreenshotTools.h"
#include "screenshots/ScreenshotChecker.h"
#include "screenshots/ScreenshotDevice.h"

namespace lumo {

std::string checkScreenshotsTool(MCPServer& server, const nlohmann::json& arguments) {
    const auto app = requireKnownApp(server, arguments);
    const auto requested = screenshotDevicesArgument(arguments);
    MCPServer::checkScreenshotFolderArgument(arguments);
    const auto brief =
        screenshotToolBrief(server, app, arguments, {"draft", "approved"}, ScreenshotDevice::coreIDs(), "framed");
    const auto devices = server.screenshotDevices(requested, app);
    const auto folder = server.screenshotFolder(arguments, app);
    const auto report = ScreenshotChecker::check(folder, briefLocales(brief), devices);
    auto text =
        std::string(report.ready() ? "Ready: every language has valid screenshots.\n" : "Not ready yet.\n") +
        jsonText(report.toJSON());
    server.rememberScreenshotFolder(arguments, app);
    return text;
}

} // namespace lumo
