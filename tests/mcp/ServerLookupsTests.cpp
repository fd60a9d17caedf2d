#include "fakes/TempFolder.h"
#include "mcp/MCPServer.h"
#include "store/LumoStore.h"
#include "store/TrackedApp.h"

#include <gtest/gtest.h>

using lumo::ListingText;
using lumo::LumoStore;
using lumo::MCPServer;
using lumo::ServerEnvironment;

namespace {

ListingText text(const std::string& locale, std::optional<std::string> name,
                 std::optional<std::string> subtitle = {}) {
    ListingText listing;
    listing.locale = locale;
    listing.name = std::move(name);
    listing.subtitle = std::move(subtitle);
    return listing;
}

class ServerLookups : public ::testing::Test {
protected:
    void SetUp() override {
        app.id = "app-1";
        app.name = "Habit";
        app.primaryLocale = "en-US";
        store.saveApp(app);
    }

    void approve(const ListingText& listing) {
        store.decideProposal(store.addProposal(app.id, listing, "why", {}, "writer").id, "approved");
    }

    lumo::testing::TempFolder temp;
    LumoStore store{temp.file("Lumo.sqlite")};
    MCPServer server{store, MCPServer::Clients{}, ServerEnvironment::fixed({})};
    lumo::TrackedApp app;
};

} // namespace

TEST_F(ServerLookups, WithoutAppStoreConnectTheSavedCopyIsTheListing) {
    EXPECT_TRUE(server.currentListing(app).empty());
    for (const std::string unreadable : {"[]", "not json", "{\"locale\":\"en-US\"}"}) {
        store.setAppSetting(app.id, "listingSnapshot", unreadable, 100);
        EXPECT_FALSE(server.listingSnapshot(app)) << unreadable;
    }
    store.setAppSetting(app.id, "listingSnapshot",
                        R"([{"locale":"en-US","name":"Habit"},{"locale":"de-DE"}])", 200);
    const auto saved = server.listingSnapshot(app);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->first.size(), 2u);
    EXPECT_EQ(saved->second, 200.0);
    EXPECT_EQ(server.currentListing(app), saved->first);
}

TEST_F(ServerLookups, TheMainListingLaysTheApprovedPrimaryDraftOverTheLiveText) {
    const std::vector<ListingText> live = {text("de-DE", "Gewohnheit"),
                                           text("en-US", "Habit", "Daily goals")};
    EXPECT_EQ(server.mainListing(app, live), live[1]);
    approve(text("de-DE", "Gewohnheiten"));
    approve(text("en-US", std::nullopt, "Streaks that stick"));
    EXPECT_EQ(server.mainListing(app, live), text("en-US", "Habit", "Streaks that stick"));
    EXPECT_EQ(server.mainListing(app, {live[0]}), text("en-US", std::nullopt, "Streaks that stick"));
}

TEST_F(ServerLookups, ListingLocalesJoinTheListingAndOpenDraftsOnce) {
    store.setAppSetting(app.id, "listingSnapshot", R"([{"locale":"en-US"},{"locale":"fr-FR"}])", 100);
    store.addProposal(app.id, text("fr-FR", "Habitude"), "why", {}, "writer");
    store.addProposal(app.id, text("ja", "習慣"), "why", {}, "writer");
    auto locales = server.listingLocales(app);
    std::sort(locales.begin(), locales.end());
    EXPECT_EQ(locales, (std::vector<std::string>{"en-US", "fr-FR", "ja"}));
}

TEST_F(ServerLookups, AnUnreadableGlossaryIsEmpty) {
    EXPECT_TRUE(server.glossaryTerms(app.id).empty());
    store.setAppSetting(app.id, "glossary", R"([{"note":"no term"}])", 100);
    EXPECT_TRUE(server.glossaryTerms(app.id).empty());
    store.setAppSetting(app.id, "glossary", R"([{"term":"Zigbee"},{"term":"MQTT","note":"protocol"}])", 100);
    const auto terms = server.glossaryTerms(app.id);
    ASSERT_EQ(terms.size(), 2u);
    EXPECT_EQ(terms[1].term, "MQTT");
    EXPECT_EQ(terms[1].note, "protocol");
}
