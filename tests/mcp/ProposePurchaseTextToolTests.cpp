/*
 * Tests the propose_purchase_text tool from the call's arguments to the reply and the stored
 * drafts. The fixture saves an app linked to "asc1" and scripts the App Store Connect answers for
 * its purchases; propose() then runs the tool as a named agent, and stored() reads back what was
 * saved. The tests compare replies word for word, so a changed message, draft number or check
 * order shows up here. Draft numbers such as #1 rely on each test starting with an empty store.
 */
#include "asc/ASCFixture.h"
#include "mcp/DraftToolFixture.h"

using lumo::PurchaseDraft;
using lumo::testing::FakeAppStoreConnect;
using nlohmann::json;

namespace {

json version(const std::string& id) {
    return FakeAppStoreConnect::resource("inAppPurchaseVersions", id,
                                         {{"version", 1}, {"state", "PREPARE_FOR_SUBMISSION"}});
}

json text(const std::string& id, const std::string& locale, const std::string& name,
          const std::string& description) {
    return FakeAppStoreConnect::resource("inAppPurchaseLocalizations", id,
                                         {{"locale", locale}, {"name", name}, {"description", description}});
}

// App Store Connect with one in-app purchase (texts in German and English) and one subscription
// without texts, for the App Store Connect app "asc1".
class ProposePurchaseTextTool : public lumo::testing::ASCFixture {
protected:
    using Outcome = lumo::testing::DraftToolHarness::Outcome;
    static constexpr auto ok = lumo::testing::DraftToolHarness::ok;
    static constexpr auto error = lumo::testing::DraftToolHarness::error;
    // References to the harness's strings, not copies, so the expected replies use the same text
    // the harness holds.
    static inline const std::string& ownerReviews = lumo::testing::DraftToolHarness::ownerReviews;
    static inline const std::string& agentsReview = lumo::testing::DraftToolHarness::agentsReview;

    void SetUp() override {
        drafts.app.ascID = "asc1";
        // The tool is given only the app's id, so it can learn ascID only from the store. Changing
        // drafts.app without saving it again would not reach the tool.
        drafts.store.saveApp(drafts.app);
        api.document("/v1/apps/asc1/appInfos", {{"data", json::array()}});
        api.list("/v1/apps/asc1/inAppPurchasesV2",
                 {FakeAppStoreConnect::resource("inAppPurchases", "p1",
                                                {{"inAppPurchaseType", "NON_CONSUMABLE"},
                                                 {"productId", "pro.lifetime"},
                                                 {"state", "APPROVED"}})},
                 50);
        api.list("/v2/inAppPurchases/p1/versions", {version("v1")}, 50);
        api.list("/v1/inAppPurchaseVersions/v1/localizations",
                 {text("l1", "de-DE", "Für immer", "Alles, für immer."),
                  text("l2", "en-US", "Lifetime", "Everything, forever.")},
                 50);
        // Subscriptions arrive in two parts: the group's relationship names s1, and the included
        // resource with the same type and id carries its productId. Both must agree, or
        // pro.monthly cannot be tied to s1.
        api.document(
            "/v1/apps/asc1/subscriptionGroups",
            {{"data",
              {{{"type", "subscriptionGroups"},
                {"id", "g1"},
                {"relationships",
                 {{"subscriptions", {{"data", {{{"type", "subscriptions"}, {"id", "s1"}}}}}}}}}}},
             {"included",
              {FakeAppStoreConnect::resource("subscriptions", "s1", {{"productId", "pro.monthly"}})}}});
        api.list("/v1/subscriptions/s1/versions", {version("sv1")}, 50);
        // With no texts on s1, a proposal for it has no existing wording to be compared with.
        api.list("/v1/subscriptionVersions/sv1/localizations", {}, 50);
    }

    // Takes the arguments by value because it adds app_id; the caller's json stays unchanged and
    // can be proposed again. An app_id passed in by a test would be overwritten.
    Outcome propose(json arguments, const std::string& agent = "claude", bool connected = true) {
        arguments["app_id"] = drafts.app.id;
        lumo::MCPServer::Clients clients;
        // The fixture keeps ownership of the client; the server only borrows the pointer. When
        // connected is false, asc keeps its default value.
        if (connected) clients.asc = client.get();
        return drafts.call(drafts.serverFor(agent, clients), "propose_purchase_text", arguments);
    }

    std::vector<PurchaseDraft> stored() { return drafts.store.purchaseDrafts(drafts.app.id); }

    lumo::testing::DraftToolHarness drafts;
};

} // namespace

TEST_F(ProposePurchaseTextTool, TheArgumentsAreCheckedBeforeTheConnection) {
    // The same reply is expected in two situations: no client at all, and a client for an app
    // without an ascID.
    const std::string unconnected =
        "App Store Connect isn't connected for this app, so Lumo can't see its in-app purchases.";
    const json whole = {{"purchase_id", "p1"}, {"locale", "de-DE"}, {"name", "Pro"}};
    EXPECT_EQ(propose(whole, "claude", false), error(unconnected));
    // Each of these calls also lacks a connection, so getting the argument's own error proves that
    // this check runs first. The empty object lacks locale and name too, yet only purchase_id is
    // reported.
    for (const auto& [arguments, text] : std::vector<std::pair<json, std::string>>{
             {json::object(), "Unexpected data: Missing purchase_id"},
             {{{"purchase_id", "p1"}, {"locale", "es-mx"}, {"name", "Pro"}},
              "es-mx isn't an App Store language code."},
             {{{"purchase_id", "p1"}, {"locale", "de-DE"}, {"name", ""}},
              "Unexpected data: name is empty. Pass the name in the draft's language."},
             {{{"purchase_id", "p1"}, {"locale", "de-DE"}, {"name", "Pro"}, {"description", 4}},
              "Unexpected data: description must be a string, not 4."}})
        EXPECT_EQ(propose(arguments, "claude", false), error(text)) << arguments;
    // Now a client exists but the stored app has no ascID. The empty request list below shows that
    // neither this call nor the earlier ones reached the network.
    drafts.app.ascID.reset();
    drafts.store.saveApp(drafts.app);
    EXPECT_EQ(propose(whole), error(unconnected));
    EXPECT_TRUE(api.requests().empty());
    // Calls the harness directly because propose() would replace "nope" with the real id. The
    // missing purchase_id goes unreported, so the app is looked up first.
    EXPECT_EQ(drafts.call(drafts.serverFor("claude"), "propose_purchase_text", {{"app_id", "nope"}}),
              error(lumo::testing::unknownApp("nope")));
}

TEST_F(ProposePurchaseTextTool, RefusalsNameWhatToFixAndStoreNothing) {
    struct Case {
        json arguments;
        Outcome outcome;
    };
    // Blank names take two paths: two spaces are stopped as an empty argument, while "\n" gets
    // through to the text rules and collects three complaints, counted as 1 character. The s1 case
    // shows that keep_as_is does not excuse a line break. The last case shows that typography
    // findings for name and description are gathered into one reply.
    const std::vector<Case> cases = {
        {json::object(), error("Unexpected data: Missing purchase_id")},
        {{{"purchase_id", "pro"}, {"locale", "de-DE"}, {"name", "Pro"}},
         error("No in-app purchase or subscription pro. Known: p1 (pro.lifetime), s1 (pro.monthly)")},
        {{{"purchase_id", "p1"}, {"locale", "es-mx"}, {"name", "Pro"}},
         error("es-mx isn't an App Store language code.")},
        {{{"purchase_id", "p1"}, {"locale", "de-DE"}, {"name", "  "}},
         error("Unexpected data: name is empty. Pass the name in the draft's language.")},
        {{{"purchase_id", "p1"}, {"locale", "de-DE"}, {"name", "P"}},
         error("Name is 1 characters; Apple allows 2\u201330.")},
        {{{"purchase_id", "pro.lifetime"}, {"locale", "de-DE"}, {"name", "\n"}},
         error("Name is empty. Line breaks aren't allowed. Name is 1 characters; Apple allows 2\u201330.")},
        {{{"purchase_id", "s1"}, {"locale", "de-DE"}, {"name", "Pro\nMonat"}, {"keep_as_is", "on purpose"}},
         error("Line breaks aren't allowed.")},
        {{{"purchase_id", "p1"},
          {"locale", "de-DE"},
          {"name", "Für  immer"},
          {"description", "Alles, für immer. "}},
         error("Unexpected data: Not saved. Fix and propose again (or add keep_as_is saying why):\n"
               "name: Double space.\ndescription: Leading or trailing space.")},
    };
    for (const auto& [arguments, outcome] : cases)
        EXPECT_EQ(propose(arguments), outcome) << arguments.dump();
    // Checked once after all cases, since a single draft saved by any of them would make this
    // fail.
    EXPECT_TRUE(stored().empty());
}

TEST_F(ProposePurchaseTextTool, TheReplyNamesWhoApprovesTheLanguage) {
    EXPECT_EQ(propose({{"purchase_id", "pro.lifetime"},
                       {"locale", "fr-FR"},
                       {"name", "À vie"},
                       {"description", "Tout, pour toujours."},
                       {"back_translation", "For life"}}),
              ok("Draft #1 saved for pro.lifetime in fr-FR. " + agentsReview));
    // Passes the id p1 where the call before used the product id; both replies name pro.lifetime.
    // The language decides the ending: fr-FR goes to agents for review, en-US to the owner.
    EXPECT_EQ(propose({{"purchase_id", "p1"}, {"locale", "en-US"}, {"name", "Lifetime"}}),
              ok("Draft #2 saved for pro.lifetime in en-US. " + ownerReviews));

    const auto saved = stored();
    // Must be an ASSERT, because the lines below index both entries.
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].purchaseID, "p1") << "found by its product id";
    EXPECT_EQ(saved[0].kind, "NON_CONSUMABLE");
    EXPECT_EQ(saved[0].backTranslation, "For life");
    EXPECT_EQ(saved[0].createdBy, "claude");
    // An omitted description is stored as absent, not as an empty string.
    EXPECT_EQ(saved[1].description, std::nullopt);
}

TEST_F(ProposePurchaseTextTool, SubscriptionsPassLongTextsWithANote) {
    // 31 characters is one over the in-app purchase limit of 30. For a subscription the draft is
    // still saved, and the reply gains a note instead of a refusal.
    EXPECT_EQ(propose({{"purchase_id", "s1"}, {"locale", "de-DE"}, {"name", std::string(31, 'M')}}),
              ok("Draft #1 saved for pro.monthly in de-DE. " + agentsReview +
                 "\nNote: Name is 31 characters; in-app purchases allow 30 and subscriptions are likely the "
                 "same."));
    EXPECT_FALSE(propose({{"purchase_id", "s1"}, {"locale", "de-DE"}, {"name", "M"}}).isError)
        << "subscriptions have no length rule";
}

TEST_F(ProposePurchaseTextTool, TypographyIsCheckedAgainstTheMainLanguageTextUnlessKeptOnPurpose) {
    // The glossary term counts here because p1's en-US name is "Lifetime"; "Lebenszeit" drops it,
    // so the draft is refused.
    drafts.store.setAppSetting(drafts.app.id, "glossary", R"([{"term":"Lifetime"}])", 100);
    const json renamed = {{"purchase_id", "p1"}, {"locale", "de-DE"}, {"name", "Lebenszeit"}};
    const auto refused = propose(renamed);
    EXPECT_EQ(refused,
              error("Unexpected data: Not saved. Fix and propose again (or add keep_as_is saying why):\n"
                    "name: Keep \"Lifetime\" exactly as written; it's a name."));
    auto kept = renamed;
    // The same proposal passes once a reason is given, so keep_as_is lifts typography findings.
    kept["keep_as_is"] = "German buyers know this word.";
    EXPECT_FALSE(propose(kept).isError);
}

TEST_F(ProposePurchaseTextTool, ANewDraftReplacesTheAuthorsOpenDraft) {
    const json arguments = {{"purchase_id", "p1"}, {"locale", "de-DE"}, {"name", "Für immer"}};
    propose(arguments, "claude");
    propose(arguments, "codex");
    // Claude's second proposal gets #3 although it replaces #1: numbers are not reused. Codex's #2
    // for the same purchase and language stays, because replacement is per author.
    EXPECT_EQ(propose(arguments, "claude"), ok("Draft #3 saved for pro.lifetime in de-DE. " + agentsReview));
    std::vector<std::string> authors;
    for (const auto& draft : stored())
        authors.push_back(draft.createdBy);
    // The order matters: codex's #2 comes before claude's #3, and claude appears once because #1
    // is gone.
    EXPECT_EQ(authors, (std::vector<std::string>{"codex", "claude"}));
}
