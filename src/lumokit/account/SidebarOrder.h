#pragma once

#include "account/VantorProducts.h"
#include "store/TrackedApp.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumo {

// The sidebar's one column: the apps tracked here and the workspace's app products, each app
// once, grouped (starred, tracked, popular, the rest) and ordered.
struct SidebarOrder {
    SidebarOrder() = delete;

    // Untracked products with at least this many downloads are "popular".
    static constexpr int popularDownloads = 10;
    // Ids of workspace products that match no tracked app start with this.
    static constexpr std::string_view productPrefix = "vantor:";

    struct Entry {
        std::string id;
        std::string name;
        std::optional<std::string> iconURL;
        bool tracked = false;
        int countries = 0;
        int downloads = 0;
        bool starred = false;
        std::optional<std::string> slug;
        std::optional<std::string> trackID;

        bool operator==(const Entry&) const = default;
    };

    // In section order; the raw value is the section title.
    enum class Group { starred, inLumo, popular, rest };
    static std::string_view rawValue(Group group);
    static std::optional<Group> groupNamed(std::string_view raw);
    static Group groupOf(const Entry& entry);

    using Section = std::pair<Group, std::vector<Entry>>;

    // Tracked apps in their order, each lent its product's star, slug and icon, then the products
    // no app matched, in the service's order. Downloads are keyed by App Store id.
    static std::vector<Entry> entries(const std::vector<TrackedApp>& apps,
                                      const std::vector<VantorProducts::Product>& products,
                                      const std::map<std::string, int>& downloads);
    // Entries whose name holds the search text (case ignored), grouped and sorted; empty groups
    // are left out.
    static std::vector<Section> sections(const std::vector<Entry>& entries, std::string_view search);

    // The text before the first colon, spaces and tabs trimmed, lower-cased: "Acme Notes: Journal"
    // and "acme notes" share one.
    static std::string nameKey(std::string_view name);
};

} // namespace lumo
