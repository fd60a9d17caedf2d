#pragma once

#include "account/SidebarOrder.h"
#include "store/AgentActivity.h"
#include "store/TrackedApp.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// The rows of the sidebar list: "All apps", then a header and the entries of each group.
struct SidebarRow {
    enum class Kind { allApps, header, entry };
    Kind kind = Kind::entry;
    SidebarOrder::Group group = SidebarOrder::Group::rest;
    SidebarOrder::Entry entry; // for entries
    // For entries: the tracked app the row stands for (first with the entry's id), if any.
    std::optional<TrackedApp> app;

    // The selection value: "__all__", or the entry's id; empty for headers.
    std::string selectionID() const;
};

struct SidebarRows {
    SidebarRows() = delete;

    // "All apps" only with two tracked apps or more and an empty search as typed.
    static std::vector<SidebarRow> build(const std::vector<TrackedApp>& apps,
                                         const std::vector<SidebarOrder::Entry>& entries,
                                         const std::string& query);
    static std::string_view groupTitle(SidebarOrder::Group group);
    static std::string groupExplanation(SidebarOrder::Group group);
    // "<n> first-time downloads in the last 30 days".
    static std::string downloadsTooltip(int downloads);
    // The agent call that lights a row's dot: the newest on the app less than 60 s old.
    static std::optional<AgentActivity> liveCall(const std::vector<AgentActivity>& activity,
                                                 const std::string& appID, double now);
    // "<agent> is working" or "<agent> hit a problem".
    static std::string liveCallTooltip(const AgentActivity& call);
};

// The display form of an app's name: the text before the first separator (":", " – ", " — ",
// " - ", " | ", " for ", " pour ") that is not at the very start, trimmed of spaces and tabs.
std::string shortAppName(std::string_view name);

} // namespace lumo
