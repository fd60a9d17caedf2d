#include "base/LumoError.h"
#include "base/UTCDays.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/KnownAppArgument.h"
#include "mcp/tools/ReleaseSyncTools.h"
#include "store/LumoStore.h"

#include <nlohmann/json.hpp>

namespace lumo {

namespace {

constexpr double oneDay = 86'400;

// Noon UTC, as releases inferred from the daily sales reports are stored, so that the day reads
// the same in every time zone the window may run in.
constexpr double recordedReleaseHour = 12 * 3600;

} // namespace

std::string recordReleaseTool(MCPServer& server, const nlohmann::json& arguments) {
    // Only a real day written yyyy-MM-dd ("2024-03-01"), nothing around it.
    const auto liveDate = args::requiredString("live_date", arguments);
    const auto day = UTCDays::parse(liveDate);
    if (!day) throw LumoError::badData("live_date must be YYYY-MM-DD");
    const auto app = requireKnownApp(server, arguments);
    const auto version = args::requiredString("version", arguments, args::termLength);
    // As report days are: a day far ahead would stretch every chart and comparison up to it.
    if (liveDate > UTCDays::format(server.clock().now() + oneDay))
        throw LumoError::badData("live_date " + liveDate +
                                 " lies in the future. Give the day the version went live.");
    server.store().saveRelease(app.id, version, *day + recordedReleaseHour, "owner", std::nullopt);
    return "Recorded.";
}

} // namespace lumo
