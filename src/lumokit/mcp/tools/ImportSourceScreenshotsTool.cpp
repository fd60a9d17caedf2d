// import_source_screenshots: files the owner's ordered source-language captures of one canvas with
// their titles, which become the source words of that canvas.
#include "base/LumoError.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/ScreenshotTools.h"
#include "screenshots/SourceScreenshot.h"

#include <vector>

namespace lumo {

namespace {

// Titles are kept exactly as sent; a blank path or headline is left to the import, which names the
// capture that lacks one.
std::vector<SourceScreenshot> sourceScreenshotsArgument(const nlohmann::json& arguments) {
    const auto* shots = args::Object(arguments).member("shots");
    if (shots == nullptr || !shots->is_array())
        throw LumoError::badData("Supply an ordered list of source captures and their titles.");
    constexpr auto kept = args::EmptyText::kept;
    std::vector<SourceScreenshot> decoded;
    for (const auto& shot : args::objectArrayArgument("shots", arguments))
        decoded.push_back({args::requiredString("path", shot, args::textLength, kept),
                           args::requiredString("headline", shot, args::noteLength, kept),
                           args::optionalString("subheadline", shot, args::noteLength, kept)});
    return decoded;
}

} // namespace

std::string importSourceScreenshotsTool(MCPServer& server, const nlohmann::json& arguments) {
    const auto shots = sourceScreenshotsArgument(arguments);
    const auto appID = args::requiredString("app_id", arguments);
    const auto device = args::requiredString("device", arguments, args::termLength);
    const auto folder =
        SourceScreenshot::importCaptures(server.store(), appID, device, shots, server.clientName(), server.clock().now());
    return "Filed " + std::to_string(shots.size()) + " source captures and their titles at " + folder + ".";
}

} // namespace lumo
