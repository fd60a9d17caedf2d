#include "base/LumoError.h"
#include "base/UTCDays.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/ReleaseSyncTools.h"
#include "store/LumoStore.h"
#include "store/Release.h"

#include <nlohmann/json.hpp>

namespace lumo {

namespace {

constexpr double oneDay = 86'400;

bool alreadyRecorded(LumoStore& store, const std::string& appID, const std::string& version, double liveAt) {
    for (const Release& release : store.releases(appID))
        if (release.version == version && release.liveAt == liveAt && release.source == "owner" &&
            !release.note)
            return true;
    return false;
}

} // namespace

std::string recordReleaseTool(MCPServer& server, const nlohmann::json& arguments) {
    // The day's form is checked first, then the app id and the version are read; the app is looked up
    // last, where the store would refuse a row for an app it doesn't track. Only a real day written
    // yyyy-MM-dd ("2024-03-01") is taken, nothing around it.
    const auto liveDate = args::requiredString("live_date", arguments);
    const auto day = UTCDays::parse(liveDate);
    if (!day) throw LumoError::badData("live_date must be YYYY-MM-DD");
    const auto appID = args::requiredString("app_id", arguments);
    const auto version = args::requiredString("version", arguments, args::termLength);
    // As report days are: a day far ahead would stretch every chart and comparison up to it.
    if (liveDate > UTCDays::format(server.clock().now() + oneDay))
        throw LumoError::badData("live_date " + liveDate +
                                 " lies in the future. Give the day the version went live.");
    if (!server.store().app(appID)) args::refuseUnknownApp(appID);
    const double liveAt = Release::namedDay(*day);
    if (alreadyRecorded(server.store(), appID, version, liveAt))
        return "Nothing changed: " + version + " is already recorded as live on " + liveDate + ".";
    server.store().saveRelease(appID, version, liveAt, "owner", std::nullopt);
    return "Recorded.";
}

} // namespace lumo
