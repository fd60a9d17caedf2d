#include "mcp/tools/KeywordPlanTools.h"

#include "base/LumoError.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/TextMatch.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/AnswerText.h"
#include "mcp/tools/StorefrontLines.h"
#include "store/LumoStore.h"

#include <map>
#include <set>

namespace lumo {

namespace {

// Each pair of a term and a country is one match and one label of the answer, so their number
// bounds the work and the answer of one call.
constexpr std::size_t mostDropPairs = 1'000;

struct DropRequest {
    std::string appID;
    std::string reason;
    std::vector<std::string> countries; // lower-cased, each once
    std::vector<std::string> terms;     // as passed, each match key once
};

// The terms in order, each drop key once: a repeat would only meet the same keyword again.
std::vector<std::string> uniqueTerms(std::vector<std::string> terms) {
    std::set<std::string> seen;
    std::erase_if(terms,
                  [&](const std::string& term) { return !seen.insert(TextMatch::looseFold(term)).second; });
    return terms;
}

DropRequest readRequest(const nlohmann::json& arguments) {
    DropRequest request;
    request.appID = args::requiredString("app_id", arguments);
    request.reason = args::requiredString("reason", arguments, args::noteLength);
    auto countries = args::stringArrayArgument("countries", arguments, args::listLength, args::termLength);
    if (const auto country = args::optionalString("country", arguments, args::termLength))
        countries.push_back(*country);
    request.countries = uniqueLowercasedCodes(countries);
    auto terms = args::stringArrayArgument("terms", arguments, args::listLength, args::termLength);
    if (const auto term = args::optionalString("term", arguments, args::termLength)) terms.push_back(*term);
    request.terms = uniqueTerms(std::move(terms));
    if (request.countries.empty() || request.terms.empty())
        throw LumoError::badData("Pass term or terms, and country or countries.");
    if (const auto pairs = request.countries.size() * request.terms.size(); pairs > mostDropPairs)
        throw LumoError::badData("Pass at most " + NumberText::integer(static_cast<int64_t>(mostDropPairs)) +
                                 " term and country pairs at a time (" +
                                 NumberText::integer(static_cast<int64_t>(pairs)) +
                                 " given). Split them over several calls.");
    return request;
}

std::string label(const std::string& term, const std::string& country) {
    return term + " (" + Text::uppercased(country) + ")";
}

// One tracked keyword to drop, and the country it was found under.
struct Drop {
    TrackedKeyword keyword;
    std::string country;
};

} // namespace

std::string dropKeywordTool(MCPServer& server, const nlohmann::json& arguments) {
    const auto request = readRequest(arguments);
    auto& store = server.store();
    // Else an unknown app would read as one whose keywords aren't tracked.
    if (!store.app(request.appID)) args::refuseUnknownApp(request.appID);
    std::vector<Drop> drops;
    std::vector<std::string> notTracked;
    for (const auto& country : request.countries) {
        // The first keyword of each drop key, read once per country.
        std::map<std::string, TrackedKeyword> byKey;
        for (auto& keyword : store.keywords(request.appID, country, false)) {
            auto key = TextMatch::looseFold(keyword.term);
            byKey.try_emplace(std::move(key), std::move(keyword));
        }
        for (const auto& term : request.terms) {
            if (const auto match = byKey.find(TextMatch::looseFold(term)); match != byKey.end())
                drops.push_back({match->second, country});
            else
                notTracked.push_back(label(term, country));
        }
    }
    if (drops.empty())
        throw LumoError::notFound("None of those are tracked: " + Text::joined(notTracked, ", "));

    // Every flag and its reason land together or not at all.
    store.transaction([&] {
        for (const auto& drop : drops) {
            store.setKeywordActive(drop.keyword.id, false);
            store.setAppSetting(request.appID, "dropped:" + drop.country + ":" + drop.keyword.term,
                                request.reason, server.clock().now());
        }
    });
    std::vector<std::string> dropped;
    for (const auto& drop : drops)
        dropped.push_back(label(drop.keyword.term, drop.country));
    std::string text = "Stopped tracking " + NumberText::integer(static_cast<int64_t>(dropped.size())) +
                       ": " + Text::joined(dropped, ", ") + ". History kept.";
    if (!notTracked.empty()) text += " Not tracked: " + Text::joined(notTracked, ", ") + ".";
    return text;
}

} // namespace lumo
