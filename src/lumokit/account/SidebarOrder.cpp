/*
 * Merges the tracked apps and the products into one list of entries, then turns that list into the
 * sidebar's sections. entries() pairs an app with a product by store id or, failing that, by name,
 * and adds the products that no app claimed. sections() takes such a list, keeps the names that
 * match the search, assigns the rest of the work to groupOf and sortGroup, and returns the groups
 * in the order of groupOrder. Nothing is kept between calls.
 */
#include "account/SidebarOrder.h"

#include "base/Text.h"

#include <algorithm>
#include <array>
#include <set>
#include <unordered_map>

namespace lumo {

namespace {

using Product = VantorProducts::Product;
using Entry = SidebarOrder::Entry;
using Group = SidebarOrder::Group;

// Both the order of the sections and the list groupNamed searches: a group left out here would
// neither be shown nor be found by name.
constexpr std::array<Group, 4> groupOrder{Group::starred, Group::inLumo, Group::popular, Group::rest};

// An app's App Store id as text: its App Store Connect id, else its store id, else its own id.
std::string storeKey(const TrackedApp& app) {
    if (app.ascID) return *app.ascID;
    if (app.storeID) return std::to_string(*app.storeID);
    return app.id;
}

// A missing key and an id without a count both give 0.
int downloadsAt(const std::map<std::string, int>& downloads, const std::optional<std::string>& key) {
    if (!key) return 0;
    const auto found = downloads.find(*key);
    return found == downloads.end() ? 0 : found->second;
}

// The app's own icon wins and the product's only fills a gap. The star comes from the product
// alone, so an app without a match is never starred.
Entry trackedEntry(const TrackedApp& app, const Product* product,
                   const std::map<std::string, int>& downloads) {
    const std::string key = storeKey(app);
    return Entry{app.id,
                 app.name,
                 app.iconURL ? app.iconURL : (product ? product->iconUrl : std::nullopt),
                 true,
                 static_cast<int>(app.countries.size()),
                 downloadsAt(downloads, key),
                 product != nullptr && product->isStarred,
                 product ? std::optional(product->slug) : std::nullopt,
                 key};
}

// Zero countries and the false tracked flag are what set these entries apart in groupOf and
// sortGroup.
Entry productEntry(const Product& product, const std::map<std::string, int>& downloads) {
    const auto trackID = product.trackID();
    return Entry{std::string(SidebarOrder::productPrefix) + product.slug,
                 product.name,
                 product.iconUrl,
                 false,
                 0,
                 downloadsAt(downloads, trackID),
                 product.isStarred,
                 product.slug,
                 trackID};
}

// Each sort is stable, so ties keep the order of the incoming list, which from entries() means
// apps before products.
void sortGroup(Group group, std::vector<Entry>& entries) {
    const auto byCountriesThenDownloads = [](const Entry& a, const Entry& b) {
        if (a.countries != b.countries) return a.countries > b.countries;
        return a.downloads > b.downloads;
    };
    switch (group) {
    case Group::starred:
        std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
            // Needed besides the country count: a tracked app with no countries would otherwise
            // tie with an untracked product and could fall behind it on downloads.
            if (a.tracked != b.tracked) return a.tracked;
            return byCountriesThenDownloads(a, b);
        });
        break;
    case Group::inLumo:
        std::stable_sort(entries.begin(), entries.end(), byCountriesThenDownloads);
        break;
    case Group::popular:
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.downloads > b.downloads; });
        break;
    case Group::rest:
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return Text::localizedCaseInsensitivePrecedes(a.name, b.name);
        });
        break;
    }
}

} // namespace

std::string_view SidebarOrder::rawValue(Group group) {
    switch (group) {
    case Group::starred:
        return "Starred";
    case Group::inLumo:
        return "In Lumo";
    case Group::popular:
        return "Popular \u00b7 not localized yet";
    case Group::rest:
        return "Other apps";
    }
    return {};
}

std::optional<Group> SidebarOrder::groupNamed(std::string_view raw) {
    for (const Group group : groupOrder)
        if (rawValue(group) == raw) return group;
    return std::nullopt;
}

// The order of the tests matters. A starred app stays under starred even when it is tracked, and a
// tracked one never reaches the download test, so popular and rest hold only untracked, unstarred
// entries.
Group SidebarOrder::groupOf(const Entry& entry) {
    if (entry.starred) return Group::starred;
    if (entry.tracked) return Group::inLumo;
    if (entry.downloads >= popularDownloads) return Group::popular;
    return Group::rest;
}

// Only the part before the first colon counts, so "Notes: Daily Journal" and "notes" share the key
// "notes" and a subtitle does not prevent a match.
std::string SidebarOrder::nameKey(std::string_view name) {
    const auto pieces = Text::listItems(name, Text::PieceTrim::none, ':');
    return Text::lowercased(Text::trimmedSpaces(pieces.empty() ? name : std::string_view(pieces.front())));
}

std::vector<Entry> SidebarOrder::entries(const std::vector<TrackedApp>& apps,
                                         const std::vector<Product>& products,
                                         const std::map<std::string, int>& downloads) {
    // The maps point into the caller's products, which is fine as they last only for this call and
    // the entries copy what they need.
    std::unordered_map<std::string, const Product*> byTrackID;
    std::unordered_map<std::string, const Product*> byName;
    for (const auto& product : products) {
        // A product with a track id is matched by id only, never by name. On duplicates the last
        // product wins for an id, but the first wins for a name, since emplace keeps what is
        // there.
        if (const auto trackID = product.trackID())
            byTrackID[*trackID] = &product;
        else
            byName.emplace(nameKey(product.name), &product);
    }
    const auto find = [](const auto& map, const std::string& key) -> const Product* {
        const auto found = map.find(key);
        return found == map.end() ? nullptr : found->second;
    };

    std::vector<Entry> result;
    std::set<std::string> matchedIDs;
    for (const auto& app : apps) {
        const Product* product = find(byTrackID, storeKey(app));
        // storeKey prefers the other ids, so the app's own id gets its own try before the looser
        // match by name.
        if (!product) product = find(byTrackID, app.id);
        if (!product) product = find(byName, nameKey(app.name));
        // Matched products stay in the maps, so two apps can share one; its id is noted here to
        // keep it from being listed again as an untracked entry.
        if (product) matchedIDs.insert(product->id);
        result.push_back(trackedEntry(app, product, downloads));
    }
    for (const auto& product : products)
        if (!matchedIDs.contains(product.id)) result.push_back(productEntry(product, downloads));
    return result;
}

std::vector<SidebarOrder::Section> SidebarOrder::sections(const std::vector<Entry>& entries,
                                                          std::string_view search) {
    const std::string term = Text::trimmedSpaces(search);
    std::map<Group, std::vector<Entry>> grouped;
    for (const auto& entry : entries)
        if (Text::localizedCaseInsensitiveContains(entry.name, term))
            grouped[groupOf(entry)].push_back(entry);

    std::vector<Section> result;
    for (const Group group : groupOrder) {
        auto found = grouped.find(group);
        // A group without matches gets no section, so no empty headings are returned.
        if (found == grouped.end()) continue;
        sortGroup(group, found->second);
        result.emplace_back(group, std::move(found->second));
    }
    return result;
}

} // namespace lumo
