#include "account/SidebarOrder.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

using namespace lumo;
using Entry = SidebarOrder::Entry;
using Group = SidebarOrder::Group;
using Product = VantorProducts::Product;

namespace {

TrackedApp app(std::string id, std::string name, std::optional<std::string> ascID = {}, int countries = 1) {
    TrackedApp tracked;
    tracked.id = std::move(id);
    tracked.name = std::move(name);
    tracked.ascID = std::move(ascID);
    tracked.countries.assign(static_cast<size_t>(countries), "us");
    return tracked;
}

Product product(std::string id, std::string name, std::optional<std::string> trackID = {},
                bool starred = false) {
    Product p;
    p.id = id;
    p.slug = id + "-slug";
    p.name = std::move(name);
    p.type = "app";
    p.isStarred = starred;
    p.iconUrl = "https://cdn.example.com/" + id + ".png";
    if (trackID) p.appStore = Product::AppStore{trackID};
    return p;
}

std::vector<std::string> ids(const std::vector<Entry>& entries) {
    std::vector<std::string> result;
    for (const auto& entry : entries)
        result.push_back(entry.id);
    return result;
}

} // namespace

TEST(SidebarOrder, MergesEachAppOnce) {
    auto withStoreID = app("local-2", "Other");
    withStoreID.storeID = 456;
    const auto entries = SidebarOrder::entries(
        {app("local-1", "Notes", "123"), withStoreID, app("789", "By Id"),
         app("local-4", "Acme Notes: Journal")},
        {product("p1", "Notes", "123", true), product("p2", "Other", "456"), product("p3", "X", "789"),
         product("p4", "acme notes"), product("p5", "acme notes", "999"), product("p6", "Stranger")},
        {{"123", 40}, {"999", 12}});

    EXPECT_EQ(ids(entries), (std::vector<std::string>{"local-1", "local-2", "789", "local-4",
                                                      "vantor:p5-slug", "vantor:p6-slug"}));
    const auto& first = entries[0];
    EXPECT_EQ(first.name, "Notes");
    EXPECT_TRUE(first.starred);
    EXPECT_EQ(first.slug, "p1-slug");
    EXPECT_EQ(first.trackID, "123");
    EXPECT_EQ(first.downloads, 40);
    EXPECT_EQ(first.iconURL, "https://cdn.example.com/p1.png");
    EXPECT_EQ(entries[1].trackID, "456");
    EXPECT_EQ(entries[3].slug, "p4-slug");
    EXPECT_EQ(entries[4].downloads, 12);
    EXPECT_FALSE(entries[5].trackID);
    EXPECT_FALSE(entries[5].tracked);
}

TEST(SidebarOrder, ProductWithEmptyTrackIDMatchesByName) {
    const auto entries = SidebarOrder::entries({app("a", "Notes")}, {product("p", "notes", "")}, {});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].slug, "p-slug");
    const auto alone = SidebarOrder::entries({}, {product("p", "notes", "")}, {{"", 50}});
    EXPECT_FALSE(alone[0].trackID);
    EXPECT_EQ(alone[0].downloads, 0);
}

TEST(SidebarOrder, NameKeys) {
    EXPECT_EQ(SidebarOrder::nameKey("Acme Notes: Journal"), "acme notes");
    EXPECT_EQ(SidebarOrder::nameKey(": \tAcme\t"), "acme");
    EXPECT_EQ(SidebarOrder::nameKey("\u00a0Acme\u3000: x"), "acme");
    EXPECT_EQ(SidebarOrder::nameKey("::"), "::");
    EXPECT_EQ(SidebarOrder::nameKey("\u00c9COLE"), "\u00e9cole");
}

TEST(SidebarOrder, GroupsAndOrdersSections) {
    const std::vector<Entry> entries = {
        {"a", "Zeta", {}, true, 2, 5, false, {}, {}},
        {"b", "Beta", {}, true, 3, 1, false, {}, {}},
        {"c", "Gamma", {}, false, 0, 10, false, {}, {}},
        {"d", "Delta", {}, false, 0, 9, false, {}, {}},
        {"e", "alpha", {}, false, 0, 0, false, {}, {}},
        {"f", "Starred Product", {}, false, 0, 0, true, {}, {}},
        {"g", "Starred App", {}, true, 1, 0, true, {}, {}},
        {"h", "Zeta Twin", {}, true, 2, 5, false, {}, {}},
        {"i", "Popular", {}, false, 0, 50, false, {}, {}},
    };
    const auto sections = SidebarOrder::sections(entries, "");
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0].first, Group::starred);
    EXPECT_EQ(ids(sections[0].second), (std::vector<std::string>{"g", "f"}));
    EXPECT_EQ(ids(sections[1].second), (std::vector<std::string>{"b", "a", "h"}));
    EXPECT_EQ(ids(sections[2].second), (std::vector<std::string>{"i", "c"}));
    EXPECT_EQ(ids(sections[3].second), (std::vector<std::string>{"e", "d"}));
    EXPECT_EQ(SidebarOrder::rawValue(Group::popular), "Popular \u00b7 not localized yet");
    EXPECT_EQ(SidebarOrder::groupNamed("Other apps"), Group::rest);
    EXPECT_FALSE(SidebarOrder::groupNamed("other apps"));
}

TEST(SidebarOrder, SearchTrimsAndIgnoresCase) {
    const std::vector<Entry> entries = {{"a", "Acme Notes", {}, true, 1, 0, false, {}, {}},
                                        {"b", "Other", {}, true, 1, 0, false, {}, {}}};
    EXPECT_EQ(SidebarOrder::sections(entries, "   ")[0].second.size(), 2u);
    const auto found = SidebarOrder::sections(entries, "\u00a0NOTES\t");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(ids(found[0].second), std::vector<std::string>{"a"});
    EXPECT_TRUE(SidebarOrder::sections({}, "").empty());
    EXPECT_TRUE(SidebarOrder::entries({}, {}, {}).empty());
}

// Case folds in full and as the user's language folds it.
TEST(SidebarOrder, SearchFoldsCaseInTheUsersLocale) {
    const std::vector<Entry> entries = {{"street", "Straße Guide", {}, true, 1, 0, false, {}, {}},
                                        {"city", "İstanbul Metro", {}, true, 1, 0, false, {}, {}},
                                        {"inn", "Inn Finder", {}, true, 1, 0, false, {}, {}}};
    const struct {
        const char* locale;
        const char* search;
        std::vector<std::string> found;
    } cases[] = {{"en_US", "strasse", {"street"}},
                 {"de_DE", "STRASSE", {"street"}},
                 {"tr_TR", "istanbul", {"city"}},
                 {"tr_TR", "inn", {}},
                 {"tr_TR", "ınn", {"inn"}},
                 {"en_US", "inn", {"inn"}},
                 {"en_US", "e", {"street", "city", "inn"}}};
    const icu::Locale before = icu::Locale::getDefault();
    for (const auto& c : cases) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(c.locale), status);
        std::vector<std::string> found;
        for (const auto& [group, section] : SidebarOrder::sections(entries, c.search))
            for (const std::string& id : ids(section))
                found.push_back(id);
        std::sort(found.begin(), found.end());
        std::vector<std::string> expected = c.found;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << c.locale << " " << c.search;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(before, status);
}
