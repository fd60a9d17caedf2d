/*
 * Answers release_plan with one JSON object describing where an app's release stands. The app
 * found from the arguments goes to releasePlanRows, which joins three sources by locale: open
 * proposals, the current listing and the screenshot word statuses. The statuses drive the join, so
 * a locale gets a row just when ScreenshotCopy reports a status for it. The app's settings then
 * supply the screenshot folder and the connected project.
 */
#include "mcp/JSONText.h"
#include "mcp/MCPServer.h"
#include "mcp/tools/KnownAppArgument.h"
#include "mcp/tools/ReleaseSyncTools.h"
#include "screenshots/ScreenshotCopy.h"
#include "screenshots/ScreenshotPlanner.h"
#include "store/LumoStore.h"
#include "store/ReleaseTargets.h"

#include <algorithm>

namespace lumo {

namespace {

// One target locale of the plan.
struct ReleasePlanRow {
    std::string locale;
    std::string listing; // "draft", "approved", "uploaded", "live" or "missing"
    std::string words;   // the screenshot words' state

    nlohmann::json toJSON() const { return {{"listing", listing}, {"locale", locale}, {"words", words}}; }
};

// The newest open draft's status for the locale, else whether the live listing has it.
std::string planListingState(const std::string& locale, const std::vector<Proposal>& newestFirst,
                             const std::vector<ListingText>& live) {
    // The first match wins and no dates are compared, so the caller must pass the newest proposal
    // first. With a "draft" ahead of an older "uploaded" for the same locale the answer is
    // "draft", and the live listing is not consulted.
    for (const auto& proposal : newestFirst)
        if (proposal.locale == locale) return proposal.status;
    const bool isLive =
        std::any_of(live.begin(), live.end(), [&](const ListingText& text) { return text.locale == locale; });
    return isLive ? "live" : "missing";
}

std::vector<ReleasePlanRow> releasePlanRows(MCPServer& server, const TrackedApp& app) {
    auto& store = server.store();
    // A proposal in any other status is not fetched, so it cannot hide the "live" or "missing"
    // answer.
    const auto drafts = store.proposals(app.id, {"draft", "approved", "uploaded"});
    const auto live = server.currentListing(app);
    const auto targets = ReleaseTargets::locales(app.primaryLocale, app.countries);
    const auto words =
        ScreenshotCopy::load(app.id, store).statuses(targets, app.primaryLocale, store.reviews(app.id));
    std::vector<ReleasePlanRow> rows;
    for (const auto& status : words)
        rows.push_back({status.locale, planListingState(status.locale, drafts, live), status.state});
    return rows;
}

} // namespace

std::string releasePlanTool(MCPServer& server, const nlohmann::json& arguments) {
    const auto app = requireKnownApp(server, arguments);
    auto locales = nlohmann::json::array();
    for (const auto& row : releasePlanRows(server, app))
        locales.push_back(row.toJSON());
    const auto project = server.store().appSetting(app.id, ScreenshotPlanner::stringCatalogKey);
    const auto folder = server.store().appSetting(app.id, ScreenshotPlanner::folderKey);
    nlohmann::json plan{{"app", app.id},
                        {"countries", app.countries},
                        {"locales", std::move(locales)},
                        {"primary", app.primaryLocale},
                        {"screenshots", ScreenshotPlanner::resolveFolder(app.id, folder, project)}};
    // The key is left out, not set to null, when no project is stored; readers must test for its
    // presence.
    if (project) plan["project"] = *project;
    return jsonText(plan);
}

} // namespace lumo
