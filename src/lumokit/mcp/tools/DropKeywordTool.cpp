#include "mcp/tools/KeywordPlanTools.h"

#include "base/LumoError.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/TextMatch.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/AnswerText.h"
#include "store/LumoStore.h"

#include <algorithm>

namespace lumo {

namespace {

struct DropRequest {
    std::string appID;
    std::string reason;
    std::vector<std::string> countries; // lower-cased, repeats kept
    std::vector<std::string> terms;     // as passed
};

DropRequest readRequest(const nlohmann::json& arguments) {
    DropRequest request;
    request.appID = args::requiredString("app_id", arguments);
    request.reason = args::requiredString("reason", arguments);
    auto countries = args::stringArrayArgument("countries", arguments);
    if (const auto country = args::optionalString("country", arguments)) countries.push_back(*country);
    for (const auto& country : countries)
        request.countries.push_back(Text::lowercased(country));
    request.terms = args::stringArrayArgument("terms", arguments);
    if (const auto term = args::optionalString("term", arguments)) request.terms.push_back(*term);
    if (request.countries.empty() || request.terms.empty())
        throw LumoError::badData("Pass term or terms, and country or countries.");
    return request;
}

std::string label(const std::string& term, const std::string& country) {
    return term + " (" + Text::uppercased(country) + ")";
}

} // namespace

std::string dropKeywordTool(MCPServer& server, const nlohmann::json& arguments) {
    const auto request = readRequest(arguments);
    auto& store = server.store();
    std::vector<std::string> dropped;
    std::vector<std::string> notTracked;
    for (const auto& country : request.countries) {
        // Read once per country: a term named twice meets the same keyword twice.
        const auto keywords = store.keywords(request.appID, country, false);
        for (const auto& term : request.terms) {
            const auto key = TextMatch::looseFold(term);
            const auto match =
                std::find_if(keywords.begin(), keywords.end(), [&](const TrackedKeyword& keyword) {
                    return TextMatch::looseFold(keyword.term) == key;
                });
            if (match == keywords.end()) {
                notTracked.push_back(label(term, country));
                continue;
            }
            // The flag and its reason land together or not at all.
            store.transaction([&] {
                store.setKeywordActive(match->id, false);
                store.setAppSetting(request.appID, "dropped:" + country + ":" + match->term, request.reason,
                                    server.clock().now());
            });
            dropped.push_back(label(match->term, country));
        }
    }
    if (dropped.empty())
        throw LumoError::notFound("None of those are tracked: " + Text::joined(notTracked, ", "));
    std::string text = "Stopped tracking " + NumberText::integer(static_cast<int64_t>(dropped.size())) +
                       ": " + Text::joined(dropped, ", ") + ". History kept.";
    if (!notTracked.empty()) text += " Not tracked: " + Text::joined(notTracked, ", ") + ".";
    return text;
}

} // namespace lumo
