#include "mcp/tools/KeywordPlanTools.h"

#include "base/LumoError.h"
#include "base/NumberText.h"
#include "base/TextMatch.h"
#include "base/UTCDays.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/AnswerText.h"
#include "store/LumoStore.h"

#include <algorithm>

namespace lumo {

namespace {

constexpr int64_t shownChecks = 26;

std::string historyLine(const KeywordCheck& check) {
    return answer::pieces({UTCDays::format(check.checkedAt),
                           "rank " + (check.rank ? NumberText::integer(*check.rank) : "\u2014"),
                           "pop " + NumberText::integer(check.popularity),
                           "diff " + NumberText::integer(check.difficulty)});
}

} // namespace

std::string keywordHistoryTool(MCPServer& server, const nlohmann::json& arguments) {
    const auto appID = args::requiredString("app_id", arguments);
    const auto country = args::requiredString("country", arguments);
    // A blank or missing term is no argument error: it simply matches no keyword.
    const auto key = TextMatch::fold(args::optionalString("term", arguments, args::termLength).value_or(""));

    // Dropped keywords keep their history, so inactive ones are searched too.
    const auto keywords = server.store().keywords(appID, country, true);
    const auto match = std::find_if(keywords.begin(), keywords.end(), [&](const TrackedKeyword& keyword) {
        return !key.empty() && TextMatch::fold(keyword.term) == key;
    });
    if (match == keywords.end()) throw LumoError::notFound("Not tracked");

    std::vector<std::string> lines;
    for (const auto& check : server.store().recentChecks(match->id, shownChecks))
        lines.push_back(historyLine(check));
    return answer::lines(lines);
}

} // namespace lumo
