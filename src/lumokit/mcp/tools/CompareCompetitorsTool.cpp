// compare_competitors: the app's rank next to each watched rival's, keyword by keyword.
#include "base/Text.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/ResearchTools.h"
#include "mcp/tools/TrackedAppArgument.h"
#include "research/Rivals.h"
#include "store/LumoStore.h"

namespace lumo {

std::string compareCompetitorsTool(MCPServer& server, const nlohmann::json& arguments) {
    const TrackedApp app = requireTrackedApp(server, arguments);
    const auto rivals = Rivals::decode(server.store().appSetting(app.id, Rivals::settingKey));
    auto country = args::optionalString("country", arguments);
    if (country) country = Text::lowercased(*country);
    // Only each keyword's latest check takes part.
    const auto statuses = server.store().keywordStatuses(app.id, country, 1);
    return Rivals::report(Rivals::rows(statuses, rivals), rivals);
}

} // namespace lumo
