// watch_competitor: adds a rival to the app's watched list, or takes one off it.
#include "base/LumoError.h"
#include "base/Text.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/ResearchTools.h"
#include "mcp/tools/ServerClients.h"
#include "mcp/tools/TrackedAppArgument.h"
#include "research/PublicStore.h"
#include "research/Rivals.h"
#include "store/LumoStore.h"

#include <algorithm>

namespace lumo {

namespace {

std::vector<Rival> watchedRivals(LumoStore& store, const std::string& appID) {
    return Rivals::decode(store.appSetting(appID, Rivals::settingKey));
}

// Why the rival is not added, as an ordinary answer; none when it may be.
std::optional<std::string> addRefusal(const TrackedApp& app, const std::vector<Rival>& rivals, int64_t id) {
    if (app.storeID == id) return "That's the app itself.";
    const auto watched =
        std::find_if(rivals.begin(), rivals.end(), [&](const Rival& r) { return r.id == id; });
    if (watched != rivals.end()) return "Already watching " + watched->name + ".";
    if (rivals.size() >= Rivals::limit)
        return "Already watching " + std::to_string(Rivals::limit) + " rivals. Remove one first.";
    return std::nullopt;
}

std::string watchedNames(const std::vector<Rival>& rivals) {
    std::string names;
    for (const Rival& rival : rivals)
        names += (names.empty() ? "" : ", ") + rival.name + " (" + std::to_string(rival.id) + ")";
    return names;
}

std::string watchingText(const std::vector<Rival>& rivals) {
    if (rivals.empty()) return "No rivals watched.";
    return "Watching: " + watchedNames(rivals) + ". Their ranks are recorded from the next keyword check.";
}

Rival lookUpRival(MCPServer& server, const TrackedApp& app, int64_t id) {
    const std::string country = app.countries.empty() ? "us" : app.countries.front();
    const auto found = requirePublicStore(server).lookup({id}, country, server.stopToken());
    if (found.empty())
        throw LumoError::notFound("No app " + std::to_string(id) + " on the " + Text::uppercased(country) +
                                  " App Store.");
    return Rival{id, found.front().name};
}

// Reads the list again and writes the change in one immediate transaction, so a change the window
// made since the first read is neither lost nor duplicated.
std::string storeChange(LumoStore& store, const Clock& clock, const TrackedApp& app, int64_t id,
                        const std::optional<Rival>& added) {
    return store.transaction([&]() -> std::string {
        auto rivals = watchedRivals(store, app.id);
        if (added) {
            if (const auto refusal = addRefusal(app, rivals, id)) return *refusal;
            rivals.push_back(*added);
        } else if (std::erase_if(rivals, [&](const Rival& rival) { return rival.id == id; }) == 0) {
            throw LumoError::notFound("Not watching " + std::to_string(id) + ", so nothing was removed. " +
                                      (rivals.empty() ? "No rivals watched." : "Watching: " + watchedNames(rivals) + "."));
        }
        store.setAppSetting(app.id, Rivals::settingKey, Rivals::encode(rivals), clock.now());
        return watchingText(rivals);
    });
}

} // namespace

std::string watchCompetitorTool(MCPServer& server, const nlohmann::json& arguments) {
    const TrackedApp app = requireTrackedApp(server, arguments);
    const auto id = Rivals::parseID(args::requiredString("competitor", arguments));
    if (!id) throw LumoError::badData("competitor must be an App Store ID or apps.apple.com link");

    if (args::optionalBool("remove", arguments) == true)
        return storeChange(server.store(), server.clock(), app, *id, std::nullopt);
    if (const auto refusal = addRefusal(app, watchedRivals(server.store(), app.id), *id)) return *refusal;
    // The lookup runs outside the transaction: no network call holds the database.
    return storeChange(server.store(), server.clock(), app, *id, lookUpRival(server, app, *id));
}

} // namespace lumo
