#include "store/AgentActivity.h"
#include "store/LumoStore.h"

namespace lumo {

namespace {

constexpr int64_t pruneEvery = 100;
constexpr int64_t rowsKept = 2000;

} // namespace

// Runs on the store's lock; another process may insert between the insert and the prune, which
// still removes only the rows up to its own bound.
void AgentActivity::record(LumoStore& store, const std::string& agent, const std::string& tool,
                           const std::optional<std::string>& appID, const std::string& summary, bool ok,
                           const std::string& step, double at) {
    std::lock_guard lock(store.mutex_);
    const int64_t id = store.db_->run(
        "INSERT INTO agent_activity(at,agent,tool,app_id,summary,ok,step) VALUES(?,?,?,?,?,?,?)",
        {at, agent, tool, appID, summary, ok ? 1 : 0, step});
    if (id % pruneEvery != 0) return;
    store.db_->run("DELETE FROM agent_activity WHERE id <= ?", {id - rowsKept});
}

std::vector<AgentActivity> LumoStore::agentActivity(const std::optional<std::string>& appID, int64_t limit) {
    std::lock_guard lock(mutex_);
    const auto rows = appID
                          ? db_->query("SELECT * FROM agent_activity WHERE app_id=? ORDER BY id DESC LIMIT ?",
                                       {*appID, limit})
                          : db_->query("SELECT * FROM agent_activity ORDER BY id DESC LIMIT ?", {limit});
    std::vector<AgentActivity> activity;
    activity.reserve(rows.size());
    for (const auto& row : rows)
        activity.push_back(AgentActivity::decode(row));
    return activity;
}

} // namespace lumo
