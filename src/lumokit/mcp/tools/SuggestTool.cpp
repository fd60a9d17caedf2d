#include "mcp/tools/KeywordPlanTools.h"

#include "base/LumoError.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/AnswerText.h"
#include "research/PublicStore.h"

namespace lumo {

std::string suggestTool(MCPServer& server, const nlohmann::json& arguments) {
    // Both are sent as given: the storefront lookup ignores case, and a prefix's spaces are part of
    // what someone types.
    const auto prefix = args::requiredString("prefix", arguments);
    const auto country = args::requiredString("country", arguments);
    PublicStore* publicStore = server.publicStore();
    if (publicStore == nullptr) throw LumoError::network("This server has no App Store search client.");
    return answer::lines(publicStore->hints(prefix, country, server.stopToken()));
}

} // namespace lumo
