/*
 * Checks what happens when the owner decides on drafts, and the smaller choices around it:
 * recording a release day, snoozing a question and adding an app. Each test writes a draft or some
 * state, calls the model, lets it settle and reads the outcome from the store rather than from the
 * object it passed in. Approval is limited to the selected app and its main language, which is why
 * the fixture selects Alpha at the start and tests change the selection on purpose.
 */
#include "ModelFixture.h"
#include "app/model/CountryForLocale.h"
#include "app/model/KeywordsModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/PricingModel.h"
#include "app/model/ValueTexts.h"
#include "base/NumberText.h"

namespace lumo::testing {
namespace {

// A proposed keyword with just its term; the meaning, the idea and the remaining optional value
// are left out.
Proposal::ProposedKeyword keyword(const std::string& term) {
    return {term, std::nullopt, std::nullopt, std::nullopt};
}

// Alpha ("a", primary locale en-US, countries us and de) and Beta ("b"), with Alpha selected.
class Decisions : public ModelFixture {
protected:
    Decisions() {
        addApp("a", "Alpha", {"us", "de"});
        addApp("b", "Beta");
        model().reloadApps();
        settle();
        model().setSelectedAppID("a");
        settle();
    }
    ~Decisions() override { closeModel(); }

    // The locale is set on the listing and also goes into its name, so drafts in different
    // languages can be told apart. The returned proposal is a draft that the tests can decide on.
    Proposal propose(const std::string& appID, const std::string& locale,
                     std::vector<Proposal::ProposedKeyword> keywords = {}) {
        ListingText listing;
        listing.locale = locale;
        listing.name = "Alpha " + locale;
        return server->addProposal(appID, listing, "why", keywords, "claude");
    }
    // Reads the stored proposal again, because the one passed in is a copy that still holds the
    // status from before the decision. The proposal must exist in the store.
    std::string statusOf(const Proposal& proposal) { return server->proposal(proposal.id)->status; }
};

TEST_F(Decisions, ApprovesOnlyDraftsOfTheSelectedAppInItsMainLanguage) {
    const Proposal german = propose("a", "de-DE");
    const Proposal beta = propose("b", "en-US");
    // Each draft misses one condition: the first is for Alpha but not in en-US, the second is in
    // en-US but belongs to Beta. Both approvals are dropped without a message.
    model().decideProposal(german, true);
    model().decideProposal(beta, true);
    settle();
    EXPECT_EQ(statusOf(german), "draft");
    EXPECT_EQ(statusOf(beta), "draft");
    EXPECT_FALSE(model().message());

    model().decideProposal(german, false); // a rejection is never gated
    settle();
    EXPECT_EQ(statusOf(german), "rejected");
}

TEST_F(Decisions, ApprovingAddsTheProposedKeywordsWithAnEditedListing) {
    const Proposal main = propose("a", "en-US", {{"budget", "money plan", std::nullopt, "saving"}, keyword("planner")});
    ListingText edited = main.listing;
    edited.name = "Alpha Budget";
    // The edited listing takes the place of the proposed one in the stored draft, so what is
    // approved is the text as the owner left it.
    model().decideProposal(main, true, edited);
    settle();
    EXPECT_EQ(statusOf(main), "approved");
    EXPECT_EQ(server->proposal(main.id)->listing.name, "Alpha Budget");
    // The draft's locale en-US leads to the country us, one of Alpha's two, and both keywords are
    // placed there.
    const auto keywords = server->keywords("a", std::string("us"), false);
    ASSERT_EQ(keywords.size(), 2u);
    const auto budget = std::find_if(keywords.begin(), keywords.end(),
                                     [](const TrackedKeyword& keyword) { return keyword.term == "budget"; });
    ASSERT_NE(budget, keywords.end());
    EXPECT_EQ(budget->meaning, "money plan");
    EXPECT_EQ(budget->idea, "saving");
    EXPECT_EQ(budget->source, "agent");
    EXPECT_EQ(model().keywords().proposals().size(), 1u) << "the selected app was reloaded";
}

TEST_F(Decisions, ApprovedKeywordsGoToTheDraftsOwnAppWhenAnotherIsSelectedMeanwhile) {
    TrackedApp russian = addApp("r", "Rus", {"ru"});
    russian.primaryLocale = "ru";
    server->saveApp(russian);
    model().reloadApps();
    // The draft's app has to be selected when the decision is made, or the approval would be
    // dropped.
    model().setSelectedAppID("r");
    settle();
    const Proposal main = propose("r", "ru", {keyword("планы")});
    // Holding the workers keeps the decision unfinished while the selection moves to Alpha.
    // Without this the decision could be over before the switch, and the test would prove nothing.
    holdWorkers();
    model().decideProposal(main, true);
    model().setSelectedAppID("a"); // Alpha's countries would place a Russian word in "by"
    release();
    settle();
    EXPECT_EQ(statusOf(main), "approved");
    EXPECT_EQ(server->keywords("r", std::string("ru"), false).size(), 1u);
    // Counting over all countries as well shows that the word was not also added somewhere else.
    EXPECT_EQ(server->keywords("r", std::nullopt, false).size(), 1u);
    EXPECT_EQ(server->app("r")->countries, std::vector<std::string>{"ru"});
}

TEST_F(Decisions, AFailedDecisionSaysSoAndAddsNothing) {
    const Proposal main = propose("a", "en-US", {keyword("budget")});
    // Makes saving the decision fail while the keywords can still be stored. That none appear
    // shows that they depend on the decision having been saved.
    exec("DROP TABLE proposals");
    model().decideProposal(main, true);
    settle();
    ASSERT_TRUE(model().message());
    EXPECT_TRUE(model().message()->starts_with("Couldn't save the listing decision. ")) << *model().message();
    EXPECT_TRUE(server->keywords("a", std::nullopt, false).empty());
}

TEST_F(Decisions, PicksTheCountryOfAListingLocale) {
    TrackedApp app;
    // gb comes first on purpose: en-US must still give us, which shows that the region counts for
    // more than the order of the list.
    app.countries = {"gb", "us"};
    TrackedApp brazil;
    brazil.countries = {"us"};
    // The last two rows fix how a region is measured: in characters, not bytes. A lone é takes two
    // bytes in UTF-8 but is one character, so it is no region and the result is us. ÉÉ is two
    // characters and is accepted in lower case.
    const struct {
        std::string locale;
        const TrackedApp* app;
        std::string country;
    } cases[] = {
        {"en-US", &app, "us"},      // the app's own country whose storefront speaks it
        {"en-GB", &app, "gb"},      //
        {"pt-BR", &brazil, "br"},   // no app country speaks it: the region
        {"zh-Hans", nullptr, "cn"}, // a longer region: the first storefront of that locale
        {"ru", nullptr, "by"},      // no region at all: the same
        {"xx", nullptr, "us"},      // nothing matches
        {"-", nullptr, "us"},       //
        {"x-é", nullptr, "us"},     // one character, though two bytes
        {"x-ÉÉ", nullptr, "éé"},    // two characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(countryForLocale(c.locale, c.app), c.country) << c.locale;
}

TEST_F(Decisions, PurchaseDraftsAreGatedOnlyWhenApproved) {
    PurchaseDraft draft;
    draft.appID = "a";
    draft.purchaseID = "p1";
    draft.productID = "coins";
    draft.kind = "CONSUMABLE";
    draft.locale = "de-DE";
    draft.name = "Münzen";
    draft.createdBy = "claude";
    draft = server->savePurchaseDraft(draft);
    // The draft is for the selected app but in de-DE, while Alpha's main language is en-US, so the
    // approval has no effect. The rejection and the return to draft below go through.
    model().decidePurchaseDraft(draft, "approved");
    settle();
    EXPECT_EQ(server->purchaseDraft(draft.id)->status, "draft");
    model().decidePurchaseDraft(draft, "rejected");
    settle();
    EXPECT_EQ(server->purchaseDraft(draft.id)->status, "rejected");
    model().decidePurchaseDraft(draft, "draft");
    settle();
    EXPECT_EQ(server->purchaseDraft(draft.id)->status, "draft");
    // Three decisions later there is still one draft: a decision changes the stored one and does
    // not add another.
    EXPECT_EQ(model().pricing().purchaseDrafts().size(), 1u);
}

TEST_F(Decisions, FindsThePurchaseTextADraftWouldReplace) {
    PurchaseDraft draft;
    draft.purchaseID = "p1";
    draft.locale = "de-DE";
    EXPECT_FALSE(model().pricing().currentPurchaseText(draft)) << "no context";
    ASCContext context;
    ASCPurchase purchase;
    purchase.id = "p1";
    // Two texts for the same purchase, so finding t2 takes both the purchase and the locale.
    purchase.texts = {{"en-US", "Coins", std::nullopt, "t1"}, {"de-DE", "Münzen", "Viele", "t2"}};
    context.purchases.push_back(purchase);
    stage().setContext(context);
    EXPECT_EQ(model().pricing().currentPurchaseText(draft)->id, "t2");
    // The locale still matches, but no purchase has this identifier, so nothing is found.
    draft.purchaseID = "p9";
    EXPECT_FALSE(model().pricing().currentPurchaseText(draft));
}

TEST_F(Decisions, RecordsTheGoLiveDayUnderTheUploadedVersion) {
    const double day = schedule.now() - 86'400;
    // Two versions are on offer, the uploaded 2.3 and the listing's 2.4. The uploaded one names
    // the release.
    server->setAppSetting("a", "uploadedVersion", "2.3", schedule.now());
    ASCListing listing;
    listing.version = ASCVersion{};
    listing.version->versionString = "2.4";
    stage().setListing(listing);
    model().portfolio().recordGoLive(day);
    settle();
    auto releases = server->releases("a");
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].version, "2.3");
    EXPECT_EQ(releases[0].source, "owner");

    // Beta has no uploaded version stored, so its release is named after the day it went live.
    model().setSelectedAppID("b");
    settle();
    model().portfolio().recordGoLive(day);
    settle();
    releases = server->releases("b");
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].version, "Update " + ValueTexts::shortDate(day));
}

TEST_F(Decisions, SnoozesTheQuestionForThreeDays) {
    model().portfolio().snoozeQuestion();
    settle();
    const auto until = server->appSetting("a", "askSnoozedUntil");
    ASSERT_TRUE(until);
    // Three days are 3 × 86,400 = 259,200 seconds, added to the fixture's clock. The setting is
    // stored as text and parsed back before comparing.
    EXPECT_EQ(NumberText::parseDecimal(*until), schedule.now() + 259'200);
    EXPECT_TRUE(model().portfolio().cycles().contains("a"));
}

TEST_F(Decisions, AddsAnAppWithoutAClientAndSelectsIt) {
    ASCApp gamma;
    gamma.id = "g1";
    gamma.name = "Gamma";
    gamma.bundleID = "com.example.gamma";
    gamma.primaryLocale = "en-US";
    // Collects each value busy takes. Comparing the whole list proves that the text is shown once
    // and then cleared.
    std::vector<std::optional<std::string>> busy;
    QObject::connect(&model(), &AppModel::changed, [&](AppModel::Field field) {
        if (field == AppModel::Field::busy) busy.push_back(model().busy());
    });
    model().addApp(gamma);
    settle();
    EXPECT_EQ(busy, (std::vector<std::optional<std::string>>{"Adding Gamma…", std::nullopt}));
    EXPECT_EQ(model().selectedAppID(), "g1");
    EXPECT_TRUE(server->app("g1"));
    // The new app's one country follows from its primary locale en-US.
    EXPECT_EQ(server->app("g1")->countries, std::vector<std::string>{"us"});
    EXPECT_FALSE(model().message());
}

} // namespace
} // namespace lumo::testing
