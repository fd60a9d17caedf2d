/*
 * Looks up tracked apps and cycles, and changes single entries of the maps kept per app id. Each
 * `put` method updates its map first and then announces the field, so whoever reacts reads the new
 * value.
 */
#include "app/model/PortfolioModel.h"

namespace lumo {

namespace {

// Sets or, for none, removes the key's entry of the map.
template <typename Value> void put(std::map<std::string, Value>& map, const std::string& key, std::optional<Value> value) {
    if (value)
        map[key] = std::move(*value);
    else
        map.erase(key);
}

} // namespace

// The pointer leads into `apps_`, so don't keep it across a change of the list or a `co_await`;
// `saveGoLive` copies the id for that reason.
const TrackedApp* PortfolioModel::app(const std::string& appID) const {
    for (const TrackedApp& app : apps_)
        if (app.id == appID) return &app;
    return nullptr;
}

const TrackedApp* PortfolioModel::selectedApp(const std::optional<std::string>& selectedAppID) const {
    return selectedAppID ? app(*selectedAppID) : nullptr;
}

std::optional<Cycle> PortfolioModel::cycleOf(const std::optional<std::string>& appID) const {
    if (!appID) return std::nullopt;
    const auto found = cycles_.find(*appID);
    return found == cycles_.end() ? std::nullopt : std::optional<Cycle>(found->second);
}

void PortfolioModel::putCycle(const std::string& appID, std::optional<Cycle> cycle) {
    // Announced even when the entry is unchanged or there was none to remove, as no comparison is
    // made here.
    put(cycles_, appID, std::move(cycle));
    announce(ModelField::cycles);
}

void PortfolioModel::putWork(const std::string& appID, std::optional<LumoWork> work) {
    put(lumoWork_, appID, std::move(work));
    announce(ModelField::lumoWork);
}

void PortfolioModel::putStats(const std::string& appID, AppStats stats) {
    // Stats are not optional, so this adds or overwrites an entry but can't remove one.
    appStats_[appID] = std::move(stats);
    announce(ModelField::appStats);
}

void PortfolioModel::putScore(const std::string& appID, std::optional<int64_t> score) {
    put(appScores_, appID, score);
    announce(ModelField::appScores);
}

void PortfolioModel::putImpact(const std::string& appID, std::optional<ReleaseImpact> impact) {
    put(appImpacts_, appID, std::move(impact));
    announce(ModelField::appImpacts);
}

} // namespace lumo
