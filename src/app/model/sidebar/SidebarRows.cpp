/*
 * Flattens the sidebar's groups into one list of rows and supplies the texts beside them. build
 * passes the entries and the search to SidebarOrder::sections, then puts a header before the
 * members of each group it gets back, keeping their order. selectionID gives each row its value in
 * the list's selection. liveCall finds the recent agent call for an app, and liveCallTooltip words
 * it.
 */
#include "app/model/sidebar/SidebarRows.h"

#include "app/model/SelectionIDs.h"
#include "base/Text.h"

#include <array>

namespace lumo {

std::string SidebarRow::selectionID() const {
    // There is no default label, so a compiler that checks enum switches can point here when a
    // kind is added.
    switch (kind) {
    case Kind::allApps:
        return SelectionIDs::allApps;
    case Kind::header:
        return "";
    case Kind::entry:
        break;
    }
    return entry.id;
}

std::vector<SidebarRow> SidebarRows::build(const std::vector<TrackedApp>& apps,
                                           const std::vector<SidebarOrder::Entry>& entries,
                                           const std::string& query) {
    std::vector<SidebarRow> rows;
    // Counts tracked apps rather than entries, and even a single space in the search hides the
    // row.
    if (apps.size() >= 2 && query.empty()) rows.push_back({SidebarRow::Kind::allApps, {}, {}, std::nullopt});
    for (auto& [group, members] : SidebarOrder::sections(entries, query)) {
        rows.push_back({SidebarRow::Kind::header, group, {}, std::nullopt});
        for (const SidebarOrder::Entry& entry : members) {
            SidebarRow row{SidebarRow::Kind::entry, group, entry, std::nullopt};
            // The row holds its own copy of the app. An entry marked as tracked but not found in
            // `apps` still gets a row, with `app` left empty.
            if (entry.tracked)
                for (const TrackedApp& app : apps)
                    if (app.id == entry.id) {
                        row.app = app;
                        break;
                    }
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

std::string_view SidebarRows::groupTitle(SidebarOrder::Group group) {
    return SidebarOrder::rawValue(group);
}

std::string SidebarRows::groupExplanation(SidebarOrder::Group group) {
    switch (group) {
    case SidebarOrder::Group::starred:
        return "Apps you starred, here or in Vantor. Stars are shared both ways.";
    case SidebarOrder::Group::inLumo:
        return "Apps Lumo is working on. More countries first.";
    // The number comes from SidebarOrder, so this text follows a change of the threshold.
    case SidebarOrder::Group::popular:
        return "Apps Lumo hasn't localized yet with " + std::to_string(SidebarOrder::popularDownloads) +
               "+ first-time downloads in the last 30 days. Most downloads first: the best next ones to start.";
    case SidebarOrder::Group::rest:
        break;
    }
    return "Your other Vantor apps, by name.";
}

std::string SidebarRows::downloadsTooltip(int downloads) {
    return std::to_string(downloads) + " first-time downloads in the last 30 days";
}

std::optional<AgentActivity> SidebarRows::liveCall(const std::vector<AgentActivity>& activity,
                                                   const std::string& appID, double now) {
    // Returns the first match, so `activity` must be ordered newest first. With now at 100, a call
    // at 41 counts and one at 40 doesn't; a call stamped later than now counts too.
    for (const AgentActivity& row : activity)
        if (row.appID == appID && now - row.at < 60) return row;
    return std::nullopt;
}

std::string SidebarRows::liveCallTooltip(const AgentActivity& call) {
    return call.agent + (call.ok ? " is working" : " hit a problem");
}

std::string shortAppName(std::string_view name) {
    static constexpr std::array<std::string_view, 7> separators{":", " – ", " — ", " - ", " | ", " for ", " pour "};
    std::string_view text = name;
    // Each separator cuts what the earlier ones left: "Trail – Maps for Hikers: Pro" loses ":
    // Pro", then everything from the dash, and ends as "Trail".
    for (const std::string_view separator : separators) {
        const size_t at = text.find(separator);
        // Requiring a position above 0 keeps a name that begins with a separator from being cut to
        // nothing.
        if (at != std::string_view::npos && at > 0) text = text.substr(0, at);
    }
    return Text::trimmedSpaces(text);
}

} // namespace lumo
