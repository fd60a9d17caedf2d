// file_captures: files raw app captures saved anywhere under captures/<locale>/<device>, then checks
// every capture of the app's locales and canvases.
#include "base/LumoError.h"
#include "base/Text.h"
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

// Without a locale no capture could be filed, and every one would be refused for a reason it doesn't
// have ("put it in a folder named after its locale" while it is in one).
[[noreturn]] void refuseWithoutLocales(const TrackedApp& app, const std::vector<std::string>& requested) {
    if (!requested.empty())
        throw LumoError::badData("None of the locales given (" + Text::joined(requested, ", ") +
                                 ") is an App Store listing locale, so no capture can be filed under one. "
                                 "Pass codes such as " +
                                 app.primaryLocale + " or de-DE, then file the captures again.");
    throw LumoError::badData(
        "Lumo doesn't know " + app.name +
        "'s listing languages on this computer: no listing could be read from App Store Connect, and no copy of it or listing draft is saved here. "
        "So no capture can be filed under a locale. "
        "Pass locales, such as [\"" +
        app.primaryLocale +
        "\"], or have the owner open the app in Lumo while App Store Connect is reachable so its listing is saved, then file the captures again.");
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
    // Only the brief's languages and folder are used here; the canvases are settled (and perhaps
    // stored) once the call is known to have locales to file under and a captures folder to file into.
    const auto brief = screenshotToolBrief(server, app, arguments, {"draft", "approved", "uploaded"}, {}, "framed");
    const auto locales = screenshotToolLocales(requestedLocales, brief);
    if (locales.empty()) refuseWithoutLocales(app, requestedLocales);
    const auto captures = ScreenshotFlow::capturesFolder(brief.folder);
    CaptureFiler::requireCapturesFolder(captures);

    const auto devices = server.screenshotDevices(requestedDevices, app);
    const auto ellipses =
        AppTextEllipses::scan(app.id, server.store().appSetting(app.id, ScreenshotPlanner::stringCatalogKey));
    const auto result = CaptureFiler::file(source, captures, locales, captureCanvases(devices), ellipses);
    auto text = filingSummary(result) + jsonText(result.toJSON());
    server.rememberScreenshotFolder(arguments, app);
    return text;
}

} // namespace lumo
