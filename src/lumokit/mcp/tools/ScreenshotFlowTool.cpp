// screenshot_flow: the app's whole screenshot workflow, step by step, with what can be done now.
#include "base/LumoError.h"
#include "base/Text.h"
#include "mcp/JSONText.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/KnownAppArgument.h"
#include "mcp/tools/ScreenshotToolContext.h"
#include "mcp/tools/ScreenshotTools.h"
#include "screenshots/ScreenshotFlow.h"
#include "store/LumoStore.h"

#include <filesystem>

namespace lumo {

namespace {

// Each accepted text becomes one line of the stored list, so one holding a line break is refused
// before the call stores anything.
std::vector<std::string> acceptTextsArgument(const nlohmann::json& arguments) {
    auto texts = args::stringArrayArgument("accept_texts", arguments);
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i].find_first_of("\r\n") != std::string::npos)
            throw LumoError::badData("accept_texts[" + std::to_string(i) + "] \"" + args::shownInput(texts[i]) +
                                     "\" holds a line break; accept each line of it as its own text.");
    return texts;
}

// "Ready now: app-text, style (owner)\n", or nothing when no step can be taken.
std::string readyLine(const ScreenshotFlow& flow) {
    std::vector<std::string> ready;
    for (const auto& step : flow.steps)
        if (step.state == "next") ready.push_back(step.id);
        else if (step.state == "owner") ready.push_back(step.id + " (owner)");
    return ready.empty() ? std::string() : "Ready now: " + Text::joined(ready, ", ") + "\n";
}

// A folder the agent named that isn't there (a typo, say) is used for this call only; the agent is
// told, so it doesn't drop captures into a path nothing else will read.
std::string missingFolderLine(const nlohmann::json& arguments, const std::string& folder) {
    std::error_code error;
    if (!args::optionalString("folder", arguments) || std::filesystem::is_directory(folder, error)) return {};
    return "There is no folder at " + folder +
           ", so it isn't kept as the app's screenshot folder. Check the path, or create the folder first.\n";
}

} // namespace

std::string screenshotFlowTool(MCPServer& server, const nlohmann::json& arguments) {
    const auto app = requireKnownApp(server, arguments);
    const auto requestedDevices = screenshotDevicesArgument(arguments);
    const auto requestedLocales = screenshotLocalesArgument(arguments);
    const auto accept = acceptTextsArgument(arguments);
    MCPServer::checkScreenshotFolderArgument(arguments);

    const auto devices = server.screenshotDevices(requestedDevices, app);
    const auto brief = screenshotToolBrief(server, app, arguments, {"draft", "approved", "uploaded"}, devices, "framed");
    const auto flow =
        ScreenshotFlow::load(app, server.store(), screenshotToolLocales(requestedLocales, brief), devices,
                             brief.folder, accept, server.clock().now(), server.stopToken());
    auto text = missingFolderLine(arguments, brief.folder) + readyLine(flow) + jsonText(flow.toJSON());
    server.rememberScreenshotFolder(arguments, app);
    return text;
}

} // namespace lumo
