#include "base/LumoError.h"
#include "base/UTCDays.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/ReleaseSyncTools.h"
#include "store/LumoStore.h"

#include <nlohmann/json.hpp>

namespace lumo {

namespace {

// Noon UTC, as releases inferred from the daily sales reports are stored, so that the day reads
// the same in every time zone the window may run in.
constexpr double recordedReleaseHour = 12 * 3600;

} // namespace

std::string recordReleaseTool(MCPServer& server, const nlohmann::json& arguments) {
    // Only a real day written yyyy-MM-dd ("2024-03-01"), nothing around it.
    const auto day = UTCDays::parse(args::requiredString("live_date", arguments));
    if (!day) throw LumoError::badData("live_date must be YYYY-MM-DD");
    const auto appID = args::requiredString("app_id", arguments);
    const auto version = args::requiredString("version", arguments, args::termLength);
    // No lookup first: the release's reference to its app refuses an id no tracked app has.
    server.store().saveRelease(appID, version, *day + recordedReleaseHour, "owner", std::nullopt);
    return "Recorded.";
}

} // namespace lumo
