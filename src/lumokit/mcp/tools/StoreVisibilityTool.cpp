#include "account/VantorAccount.h"
#include "asc/AppStoreConnect.h"
#include "base/Text.h"
#include "impact/VantorImpact.h"
#include "impact/VisibilityRefresh.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/KnownAppArgument.h"
#include "mcp/tools/SearchableCountry.h"
#include "mcp/tools/ReleaseSyncTools.h"
#include "mcp/tools/ServerClients.h"
#include "store/LumoStore.h"

#include <algorithm>

namespace lumo {

namespace {

// Country lines a report shows at most; the rest are counted in one line.
constexpr std::size_t visibilityCountryLines = 40;

const char* const refreshFailedNote = "Couldn\u2019t refresh Apple\u2019s reports.";
const char* const vantorUnavailableNote = "Vantor visibility is unavailable.";

struct VisibilityQuestion {
    TrackedApp app;
    Release release;
    std::optional<std::string> country;
    bool refresh = false;
};

// The release judged: the latest live date; among equal dates, the last in the store's order.
Release releaseToJudge(std::vector<Release> releases) {
    std::stable_sort(releases.begin(), releases.end(),
                     [](const Release& a, const Release& b) { return a.liveAt < b.liveAt; });
    return releases.back();
}

// The service's own analysis when the owner keeps a copy there and the service has one; a failure
// leaves its note for the local answer.
std::optional<std::string> serviceReport(MCPServer& server, const VisibilityQuestion& question,
                                         std::string& note) {
    if (server.store().setting(VantorAccount::syncEnabledKey) != "1") return std::nullopt;
    try {
        const auto client = requireVantorClient(server);
        const auto result = VantorImpact::load(server.store(), client, question.app.id,
                                               question.app.ascID.value_or(question.app.id), question.release,
                                               server.clock(), server.stopToken());
        if (const VisibilityImpact* impact = result.value())
            return impact->report(question.app.name, visibilityCountryLines, question.country);
    } catch (const std::exception&) {
        note = vantorUnavailableNote;
    }
    return std::nullopt;
}

// The app's SKU, looked up once in App Store Connect and kept; false when storing it failed.
bool ensureSKU(MCPServer& server, AppStoreConnect& asc, const TrackedApp& app) {
    if (server.store().appSetting(app.id, "sku") || !app.bundleID) return true;
    std::optional<std::string> sku;
    try {
        sku = asc.app(*app.bundleID, server.stopToken()).sku;
    } catch (const std::exception&) {
        // Without the SKU the reports still refresh; only the sales side of the analysis waits.
    }
    if (!sku) return true;
    try {
        server.store().setAppSetting(app.id, "sku", sku, server.clock().now());
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

std::optional<std::string> refreshStatusNote(const VisibilityStatus& status) {
    switch (status.kind) {
    case VisibilityStatus::Kind::ready:
        return std::nullopt;
    case VisibilityStatus::Kind::notStarted:
        return "Apple isn't preparing App Analytics reports for this app yet. "
               "The owner can start them from the app's Overview in Lumo (Ask Apple to start reports), or by connecting Vantor.";
    case VisibilityStatus::Kind::stopped:
        return "Apple stopped this app's App Analytics reports for inactivity. "
               "The owner can restart them from the app's Overview in Lumo.";
    case VisibilityStatus::Kind::waitingForFirstFiles:
        return "Apple is still preparing the first reports (usually 1\u20132 days).";
    }
    return std::nullopt;
}

// Brings Apple's reports into the store when the server can reach App Store Connect for this app.
void refreshReports(MCPServer& server, const VisibilityQuestion& question, std::string& note) {
    AppStoreConnect* asc = server.asc();
    if (asc == nullptr || !question.app.ascID) return;
    try {
        if (!ensureSKU(server, *asc, question.app)) {
            note = refreshFailedNote;
            return;
        }
        const auto result =
            VisibilityRefresh::refresh(server.store(), *asc, question.app.id, *question.app.ascID,
                                       question.refresh, server.clock().now());
        std::vector<std::string> sentences;
        if (auto statusText = refreshStatusNote(result.status)) sentences.push_back(std::move(*statusText));
        if (auto leftOut = result.note()) sentences.push_back(std::move(*leftOut));
        if (!sentences.empty()) note = Text::joined(sentences, " ");
    } catch (const std::exception&) {
        note = refreshFailedNote;
    }
}

std::string storedReportsText(MCPServer& server, const VisibilityQuestion& question) {
    const auto impact =
        VisibilityImpact::measure(server.store(), question.app.id, question.release, std::nullopt);
    if (!impact) return "Apple's reports don't reach the day " + question.release.version + " went live yet.";
    return impact->report(question.app.name, visibilityCountryLines, question.country);
}

} // namespace

std::string storeVisibilityTool(MCPServer& server, const nlohmann::json& arguments) {
    auto app = requireKnownApp(server, arguments);
    // Every argument is read before anything is asked or stored.
    auto country = args::optionalString("country", arguments, args::termLength);
    if (country) country = storefrontCountry(*country);
    const bool refresh = args::optionalBool("refresh", arguments).value_or(false);
    auto releases = server.store().releases(app.id);
    if (releases.empty()) return "No release recorded yet, so there's nothing to compare.";
    const VisibilityQuestion question{std::move(app), releaseToJudge(std::move(releases)), std::move(country),
                                      refresh};

    std::string note;
    if (auto answer = serviceReport(server, question, note)) return *answer;
    refreshReports(server, question, note);
    const auto text = storedReportsText(server, question);
    return note.empty() ? text : note + " " + text;
}

} // namespace lumo
