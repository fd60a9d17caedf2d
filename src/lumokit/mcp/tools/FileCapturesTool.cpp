// file_captures: files raw app captures saved anywhere under captures/<locale>/<device>, then checks
// every capture of the app's locales and canvases.
#include "mcp/JSONText.h"
#include "mcp/tools/KnownAppArgument.h"
#include "mcp/tools/ScreenshotToolContext.h"
#include "mcp/tools/ScreenshotTools.h"
#include "screenshots/AppTextEllipses.h"
#include "screenshots/CaptureFiler.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotFlow.h"
#include "screenshots/ScreenshotPlanner.h"
#include "store/LumoStore.h"

namespace lumo {

namespace {

// Only catalog canvases name capture folders; other requested ids file and check nothing.
std::vector<std::string> captureCanvases(const std::vector<std::string>& devices) {
    std::vector<std::string> canvases;
    for (const auto& id : devices)
        if (ScreenshotDevice::find(id) != nullptr) canvases.push_back(id);
    return canvases;
}

std::string filingSummary(const CaptureFiler::Result& result) {
    const auto checked = std::to_string(result.checked);
    if (result.problems.empty()) return "Filed and checked " + checked + " captures; all pass.\n";
    return "Checked " + checked + " captures; " + std::to_string(result.problems.size()) +
           " need attention.\n";
}

} // namespace

std::string fileCapturesTool(MCPServer& server, const nlohmann::json& arguments) {
    const auto app = requireKnownApp(server, arguments);
    const auto requestedDevices = screenshotDevicesArgument(arguments);
    const auto requestedLocales = screenshotLocalesArgument(arguments);
    MCPServer::checkScreenshotFolderArgument(arguments);
    // Read before anything is stored, so a call without a usable source changes nothing.
    const auto source = MCPServer::captureSourceArgument(arguments);

    const auto devices = server.screenshotDevices(requestedDevices, app);
    const auto brief =
        screenshotToolBrief(server, app, arguments, {"draft", "approved", "uploaded"}, devices, "framed");
    const auto captures = ScreenshotFlow::capturesFolder(server.screenshotFolder(arguments, app));
    const auto locales = screenshotToolLocales(requestedLocales, brief);
    const auto ellipses =
        AppTextEllipses::scan(app.id, server.store().appSetting(app.id, ScreenshotPlanner::stringCatalogKey));
    const auto result = CaptureFiler::file(source, captures, locales, captureCanvases(devices), ellipses);
    auto text = filingSummary(result) + jsonText(result.toJSON());
    server.rememberScreenshotFolder(arguments, app);
    return text;
}

} // namespace lumo
