// screenshot_brief: the canvases, folder, languages, templates and design rules of an app's
// screenshots, as one JSON document.
#include "mcp/JSONText.h"
#include "mcp/tools/KnownAppArgument.h"
#include "mcp/tools/ScreenshotToolContext.h"
#include "mcp/tools/ScreenshotTools.h"
#include "screenshots/ScreenshotPlanner.h"
#include "store/LumoStore.h"

namespace lumo {

std::string screenshotBriefTool(MCPServer& server, const nlohmann::json& arguments) {
    const auto app = requireKnownApp(server, arguments);
    const auto requested = screenshotDevicesArgument(arguments);
    // Runs before the store and the listing are read, so a bad folder argument ends the call
    // early.
    MCPServer::checkScreenshotFolderArgument(arguments);
    const auto devices = server.screenshotDevices(requested, app);
    // An app without a stored template choice gets "framed".
    const auto templateID = server.store().appSetting(app.id, ScreenshotPlanner::templateKey).value_or("framed");
    const auto brief =
        screenshotToolBrief(server, app, arguments, {"draft", "approved", "uploaded"}, devices, templateID);
    auto text = jsonText(brief.toJSON());
    // Comes after the brief has been built and turned into text, so a call that throws on the way
    // leaves the remembered folder unchanged.
    server.rememberScreenshotFolder(arguments, app);
    return text;
}

} // namespace lumo
