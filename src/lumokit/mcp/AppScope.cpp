#include "mcp/AppScope.h"

#include "base/LumoError.h"

namespace lumo {

void AppScope::requireDraftOfApp(const std::string& what, int64_t id,
                                 const std::optional<std::string>& ownerAppID, const std::string& appID,
                                 const std::string& listingTool) {
    if (ownerAppID == appID) return;
    throw LumoError::notFound("This app has no " + what + " #" + std::to_string(id) + ". Use an id that " +
                              listingTool + " lists for app_id " + appID + ".");
}

} // namespace lumo
