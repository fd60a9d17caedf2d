#pragma once

#include "store/SQLite.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace lumo {

class LumoStore;

// One logged tool call of an agent: who called which tool for which app, a one-line summary,
// whether it succeeded, and the workspace step of the window the call concerns.
struct AgentActivity {
    int64_t id = 0;
    double at = 0; // seconds since 1970
    std::string agent;
    std::string tool;
    std::optional<std::string> appID;
    std::string summary;
    bool ok = false;
    std::string step; // "overview", "english", "languages", "screenshots", "appText" or "pricing"

    bool operator==(const AgentActivity&) const = default;

    // Inserts one row; every 100th row prunes the log to the newest 2000 rows.
    static void record(LumoStore& store, const std::string& agent, const std::string& tool,
                       const std::optional<std::string>& appID, const std::string& summary, bool ok,
                       const std::string& step, double at);

    // Reads a row; unexpected column kinds give the defaults, never a failure.
    static AgentActivity decode(const SQLite::Row& row);

    // The workspace step of a tool call. `mainLocale` is the app's primary locale.
    static std::string stepFor(const std::string& tool, const std::optional<std::string>& locale,
                               const std::optional<std::string>& country, const std::string& mainLocale);

    // The one-line summary of a tool call: its label and the arguments that say what it was about,
    // with the first line of the error when it failed.
    static std::string summaryFor(const std::string& tool, const nlohmann::json& arguments,
                                  const std::optional<std::string>& error);

    // The label of a tool: its table entry, else its name with blanks for "_" and a capital first.
    static std::string label(const std::string& tool);

    // Keys "id", "at", "agent", "tool", "appID" (left out when none), "summary", "ok", "step".
    nlohmann::json toJSON() const;
    static AgentActivity fromJSON(const nlohmann::json& json);
};

} // namespace lumo
