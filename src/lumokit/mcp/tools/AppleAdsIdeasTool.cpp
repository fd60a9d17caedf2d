/*
 * Answers one request for Apple Ads keyword ideas as plain text. The checks run from the broadest
 * obstacle to the narrowest: a connected client, a tracked app, a live store id, then valid
 * countries, and Apple is asked after all of them pass. The idea groups that come back are either
 * reported as empty or listed under their seed, with a star on terms the app already tracks. The
 * star depends on both sides going through the same AppleAds::termKey.
 */
#include "mcp/tools/KeywordPlanTools.h"

#include "ads/AppleAds.h"
#include "base/LumoError.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/AnswerText.h"
#include "mcp/tools/AppleAdsNotConnected.h"
#include "mcp/tools/CatalogCountries.h"
#include "mcp/tools/TrackedAppArgument.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <set>

namespace lumo {

namespace {

constexpr int64_t largestLimit = 50;
constexpr std::size_t mostSeeds = 5;

// "de, at,,ch,de" gives de, at, ch: pieces trimmed of spaces and tabs, empty ones and repeats
// dropped.
std::vector<std::string> countryPieces(const nlohmann::json& arguments) {
    std::vector<std::string> pieces;
    const auto text = args::optionalString("countries", arguments);
    if (!text) return pieces;
    // The set spots repeats while the vector keeps the order in which the countries were given.
    std::set<std::string> seen;
    for (auto& piece : Text::listItems(*text))
        if (seen.insert(piece).second) pieces.push_back(std::move(piece));
    // The count is taken after repeats are dropped, so a long list that repeats a few countries
    // still passes.
    if (pieces.size() > args::listLength)
        throw LumoError::badData(
            "Pass at most " + NumberText::integer(static_cast<int64_t>(args::listLength)) +
            " countries at a time (" + NumberText::integer(static_cast<int64_t>(pieces.size())) +
            " given). Split them over several calls.");
    return pieces;
}

// An integer limit is capped at 50 and a negative one counts as 0; without one it is 50.
int64_t limitArgument(const nlohmann::json& arguments) {
    const auto limit = args::optionalInteger("limit", arguments);
    return limit ? std::clamp<int64_t>(*limit, 0, largestLimit) : largestLimit;
}

// Seeds beyond the fifth are dropped without an error, unlike surplus countries: seven seeds
// become the first five. The limits passed to stringArrayArgument apply before this cut.
std::vector<std::string> seedArgument(const nlohmann::json& arguments) {
    auto seeds = args::stringArrayArgument("seeds", arguments, args::listLength, args::termLength);
    if (seeds.size() > mostSeeds) seeds.resize(mostSeeds);
    return seeds;
}

// Groups can come back without ideas in them, so testing whether the group list is empty would not
// be enough.
bool hasIdeas(const std::vector<AdsIdeaGroup>& groups) {
    return std::any_of(groups.begin(), groups.end(),
                       [](const AdsIdeaGroup& group) { return !group.ideas.empty(); });
}

std::string noIdeasText(const std::vector<std::string>& countries) {
    if (countries.empty()) return "Apple Ads had no ideas for this app.";
    return "Apple Ads had no ideas for this app in " + Text::uppercased(Text::joined(countries, ", ")) +
           ".";
}

// Holds normalised keys, not the terms as typed, so a lookup must also pass through
// AppleAds::termKey.
std::set<std::string> trackedTermKeys(LumoStore& store, const std::string& appID) {
    std::set<std::string> keys;
    for (const auto& keyword : store.keywords(appID, std::nullopt, false))
        keys.insert(AppleAds::termKey(keyword.term));
    return keys;
}

std::string ideaList(const std::vector<AdsIdeaGroup>& groups, const std::set<std::string>& tracked) {
    std::vector<std::string> lines{
        "Apple Ads keyword ideas (Apple's relative popularity 0\u2013100; * = already tracked):"};
    for (const auto& group : groups) {
        // A group without a seed holds the ideas Apple derived from the app itself.
        lines.push_back(group.seed ? "From \u201c" + *group.seed + "\u201d:" : "From the app:");
        for (const auto& idea : group.ideas) {
            std::string line = "  " + answer::pieces({idea.text, NumberText::integer(idea.popularity)});
            if (tracked.count(AppleAds::termKey(idea.text)) > 0) line += " *";
            lines.push_back(std::move(line));
        }
    }
    return answer::lines(lines);
}

} // namespace

std::string appleAdsIdeasTool(MCPServer& server, const nlohmann::json& arguments) {
    AppleAds* ads = server.ads();
    // This comes before any argument is read, so a missing connection is reported even when the
    // arguments are wrong too.
    if (ads == nullptr) return appleAdsMissing(server.adsKeyringFailure());
    const auto appID = args::requiredString("app_id", arguments);
    const auto app = server.store().app(appID);
    if (!app) throw LumoError::notFound(unknownTrackedApp);
    // An app without a store id gets an ordinary answer, not an error, and the check guards the
    // dereference of storeID below.
    if (!app->storeID) return "This app isn't live on the App Store yet, so Apple Ads has no ideas for it.";

    const auto countries = countryPieces(arguments);
    // An empty list passes, which leaves the request without a country filter.
    requireCatalogCountries(countries);
    const auto groups = ads->ideas(*app->storeID, countries, seedArgument(arguments),
                                   limitArgument(arguments), false, server.stopToken());
    if (!hasIdeas(groups)) return noIdeasText(countries);
    return ideaList(groups, trackedTermKeys(server.store(), app->id));
}

} // namespace lumo
