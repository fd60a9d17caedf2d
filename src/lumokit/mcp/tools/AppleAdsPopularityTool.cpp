/*
 * Answers with Apple's weekly search popularity, by one of two routes. Given terms are asked of
 * Apple for one country and the rows are saved to the store; without terms, the tracker refreshes
 * the app's stored figures and they are read back through its keyword statuses. Both routes yield
 * the same row type, so one formatter serves both: it sorts the rows that have a figure and names
 * the others in a closing line.
 */
#include "mcp/tools/KeywordPlanTools.h"

#include "ads/AdsWeek.h"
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
#include "tracking/Tracker.h"

#include <algorithm>
#include <stdexcept>

namespace lumo {

namespace {

// More terms than this in one call is a mistake, not a research step; Apple is asked 100 at a time.
constexpr std::size_t mostTerms = 500;

// Given terms: asks Apple for exactly those words in the one country and keeps every row it answers.
std::vector<AdsPopularity> givenTermRows(MCPServer& server, AppleAds& ads,
                                         const std::vector<std::string>& terms,
                                         const std::optional<std::string>& country) {
    // A country is optional for tracked keywords but required with terms, since nothing else says
    // which storefront is meant. The check also guards the dereferences below.
    if (!country) throw LumoError::badData("Pass country with terms.");
    requireCatalogCountries({*country});
    const auto week = AdsWeek::latest(server.clock().now());
    auto rows = ads.popularity(terms, {*country}, week.start, week.end, server.stopToken());
    // Saved before the answer is built, so the figures stay in the store for later reads.
    server.store().saveAdsPopularity(rows, server.clock().now());
    return rows;
}

// Tracked keywords: brings every country's stored figures up to date, then lists the asked ones.
std::vector<AdsPopularity> trackedKeywordRows(MCPServer& server, const std::string& appID,
                                              const std::optional<std::string>& country, bool refresh) {
    Tracker* tracker = server.tracker();
    // A missing tracker is a fault in how the server was set up, not in the agent's arguments,
    // hence logic_error and not a LumoError.
    if (tracker == nullptr) throw std::logic_error("The server was started without its tracker.");
    // The refresh has to come before the statuses are read, or the answer would show the figures
    // from before it. It covers the whole app even when one country is asked for; the country
    // narrows the reading below.
    tracker->refreshAdsPopularity(std::vector<std::string>{appID}, refresh, server.stopToken());
    std::vector<AdsPopularity> rows;
    for (const auto& status : server.store().keywordStatuses(appID, country))
        if (status.apple) rows.push_back(*status.apple);
    return rows;
}

// Called for rows that have a popularity, so its fallback to 0 isn't reached from
// popularityAnswer.
std::string figureLine(const AdsPopularity& row) {
    std::string line = answer::pieces({Text::uppercased(row.country), row.term,
                                       NumberText::integer(row.popularity.value_or(0)),
                                       "tier " + NumberText::integer(row.tier.value_or(0))});
    if (row.genre) line += std::string(answer::pieceSeparator) + "top in " + Text::lowercased(*row.genre);
    return line;
}

std::string popularityAnswer(const std::vector<AdsPopularity>& rows,
                             const std::optional<std::string>& country) {
    // Returning here for no rows also makes rows.front() valid in the heading below.
    if (rows.empty())
        return "No tracked keywords" + (country ? " in " + Text::uppercased(*country) : std::string()) +
               " to look up.";
    std::vector<std::string> lines{"Apple Ads search popularity, week of " + rows.front().week +
                                   " (1\u2013100 across all genres; tier 1\u20135 as in Apple Ads):"};
    // Rows without a popularity are kept apart so that a missing figure is never printed as 0.
    std::vector<AdsPopularity> listed;
    std::vector<std::string> unlisted;
    for (const auto& row : rows) {
        if (row.popularity)
            listed.push_back(row);
        else
            unlisted.push_back(Text::uppercased(row.country) + " " + row.term);
    }
    // The stable sort keeps equal figures in their incoming order: 40, 70, 40 becomes 70, then the
    // first 40, then the second. Dereferencing is fine because listed holds rows with a
    // popularity.
    std::stable_sort(listed.begin(), listed.end(), [](const AdsPopularity& a, const AdsPopularity& b) {
        return *a.popularity > *b.popularity;
    });
    for (const auto& row : listed)
        lines.push_back(figureLine(row));
    if (!unlisted.empty())
        lines.push_back("Not in Apple's lists (each genre's top 500 terms), so no Apple figure: " +
                        Text::joined(unlisted, ", "));
    return answer::lines(lines);
}

} // namespace

std::string appleAdsPopularityTool(MCPServer& server, const nlohmann::json& arguments) {
    AppleAds* ads = server.ads();
    if (ads == nullptr) return appleAdsMissing(server.adsKeyringFailure());
    const auto appID = args::requiredString("app_id", arguments);
    if (!server.store().app(appID)) throw LumoError::notFound(unknownTrackedApp);
    auto country = args::optionalString("country", arguments);
    // Lowercased once here, so "DE" and "de" select the same keywords and the same storefront.
    if (country) country = Text::lowercased(*country);
    const auto terms = args::stringArrayArgument("terms", arguments, mostTerms, args::termLength);
    const bool refresh = args::optionalBool("refresh", arguments).value_or(false);

    // An empty terms array counts as no terms and takes the tracked route. The refresh flag
    // matters on that route alone; given terms are asked of Apple on each call.
    const auto rows = terms.empty() ? trackedKeywordRows(server, appID, country, refresh)
                                    : givenTermRows(server, *ads, terms, country);
    return popularityAnswer(rows, country);
}

} // namespace lumo
