// import_source_screenshots: the owner's ordered source-language captures and their titles. The
// arguments are read and checked here; filing the captures is not in this build yet.
#include "base/LumoError.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/ScreenshotTools.h"
#include "mcp/tools/ToolDefinition.h"
#include "screenshots/SourceScreenshot.h"

#include <vector>

namespace lumo {

namespace {

std::vector<SourceScreenshot> sourceScreenshotsArgument(const nlohmann::json& arguments) {
    const auto* shots = args::Object(arguments).member("shots");
    if (shots == nullptr || !shots->is_array())
        throw LumoError::badData("Supply an ordered list of source captures and their titles.");
    std::vector<SourceScreenshot> decoded;
    for (const auto& shot : args::objectArrayArgument("shots", arguments))
        decoded.push_back({args::requiredString("path", shot), args::requiredString("headline", shot, args::noteLength),
                           args::optionalString("subheadline", shot, args::noteLength)});
    return decoded;
}

} // namespace

std::string importSourceScreenshotsTool(MCPServer&, const nlohmann::json& arguments) {
    sourceScreenshotsArgument(arguments);
    args::requiredString("app_id", arguments);
    args::requiredString("device", arguments, args::termLength);
    throwNotInThisBuild("import_source_screenshots");
}

} // namespace lumo
