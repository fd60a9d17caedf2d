#include "mcp/tools/KeywordPlanTools.h"

#include "base/LumoError.h"
#include "base/NumberText.h"
#include "base/Text.h"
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

// What isn't tracked, and the tools that list keywords and start tracking one.
std::string notTrackedSentence(const std::string& term, const std::string& country,
                               const std::string& appName) {
    if (TextMatch::fold(term).empty())
        return "Not tracked: no term was given. "
               "Pass the term whose checks you want; get_board lists the tracked keywords.";
    return "Not tracked: \"" + args::shownInput(term) + "\" in " +
           Text::uppercased(args::shownInput(country)) + " for " + appName +
           ". get_board lists the tracked keywords; research_keywords with save true starts tracking a term.";
}

} // namespace

std::string keywordHistoryTool(MCPServer& server, const nlohmann::json& arguments) {
    const auto appID = args::requiredString("app_id", arguments);
    const auto country = args::requiredString("country", arguments);
    // A blank or missing term is no argument error: it simply matches no keyword.
    const auto term = args::optionalString("term", arguments, args::termLength).value_or("");
    const auto app = server.store().app(appID);
    if (!app) args::refuseUnknownApp(appID);

    // Dropped keywords keep their history, so inactive ones are searched too.
    const auto key = TextMatch::fold(term);
    const auto keywords = server.store().keywords(appID, country, true);
    const auto match = std::find_if(keywords.begin(), keywords.end(), [&](const TrackedKeyword& keyword) {
        return !key.empty() && TextMatch::fold(keyword.term) == key;
    });
    if (match == keywords.end()) throw LumoError::notFound(notTrackedSentence(term, country, app->name));

    // A check dated outside the calendar (a clock or a sync gone wrong) must not hide the others.
    std::vector<std::string> leftOut, lines;
    for (const auto& check : server.store().recentChecks(match->id, shownChecks)) {
        try {
            lines.push_back(historyLine(check));
        } catch (const std::exception& error) {
            leftOut.push_back("Left out a check of " + match->term +
                              ", which can't be read: " + error.what());
        }
    }
    leftOut.insert(leftOut.end(), lines.begin(), lines.end());
    return answer::lines(leftOut);
}

} // namespace lumo
