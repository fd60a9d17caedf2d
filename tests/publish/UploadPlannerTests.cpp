/*
 * Feeds hand-built App Store Connect listings and drafts to the planner and checks the steps,
 * blockers and warnings that come out. A draft is matched to the live language by locale, compared
 * field by field, and turned into requests against either the app info or the version
 * localization. Blockers and warnings are plain sentences compared word for word, so rewording one
 * means changing it here too. The last tests cover two helpers around the plan: one warns about
 * drafts newer than the approved text, the other finds approved drafts that a plan no longer needs
 * to send.
 */
#include "asc/ASCListing.h"
#include "publish/UploadPlanner.h"
#include "store/Proposal.h"
#include "store/PurchaseDraft.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace lumo;

namespace upload_planner_tests {

using nlohmann::json;

// Builds a language as it exists in App Store Connect. A missing id means the language has no
// localization record on that side, which the planner treats differently from an empty field.
ListingText language(const std::string& locale, std::optional<std::string> appInfoID,
                     std::optional<std::string> versionID) {
    ListingText text;
    text.locale = locale;
    text.appInfoLocalizationID = std::move(appInfoID);
    text.versionLocalizationID = std::move(versionID);
    return text;
}

// Carries no localization ids; the planner takes them from the listing's language with the same
// locale.
ListingText draft(const std::string& locale) {
    ListingText text;
    text.locale = locale;
    return text;
}

// An English app with a German language, on an editable version 2.0 and an editable app info.
ASCListing listing(const std::string& versionState = "PREPARE_FOR_SUBMISSION") {
    ASCListing made;
    made.app.id = "100";
    made.app.name = "Chess Clock";
    // Matches the first language below, whose name and links are the source for languages that
    // lack their own.
    made.app.primaryLocale = "en-US";
    made.version = ASCVersion{"v1", "IOS", "2.0", versionState, std::nullopt, std::nullopt};
    made.appInfoID = "ai1";
    ListingText english = language("en-US", "ai-en", "vl-en");
    english.name = "Chess Clock";
    english.subtitle = "Timer for games";
    english.keywords = "chess,clock";
    english.whatsNew = "Fixes";
    english.supportUrl = "https://example.com/support";
    english.marketingUrl = "https://example.com";
    english.privacyPolicyUrl = "https://example.com/privacy";
    ListingText german = language("de-DE", "ai-de", "vl-de");
    german.name = "Schachuhr";
    german.keywords = "schach";
    german.whatsNew = "Fehler behoben";
    german.supportUrl = "https://example.com/support";
    german.marketingUrl = "https://example.com";
    german.privacyPolicyUrl = "https://example.com/privacy";
    // Tests change the German entry as languages[1], so this order matters.
    made.languages = {english, german};
    return made;
}

// Parsing makes comparisons independent of key order and spacing, and throws if a step's body
// isn't JSON.
json bodyOf(const UploadStep& step) {
    return json::parse(step.body);
}

TEST(UploadPlanner, DraftsBecomePatchesOfTheirLocalizations) {
    ListingText german = draft("de-DE");
    german.name = "Schachuhr Pro";
    german.subtitle = "";       // empty values are never sent
    german.keywords = "schach"; // unchanged
    german.description = "Neu";
    const UploadPlan plan = UploadPlanner::plan(listing(), {german});
    // Four fields were set but two survive: the name goes to the app info localization and the
    // description to the version localization, each with its own step.
    ASSERT_EQ(plan.steps.size(), 2u);
    EXPECT_TRUE(plan.blockers.empty());
    const UploadStep& names = plan.steps[0];
    EXPECT_EQ(names.kind, UploadStep::Kind::updateNameSubtitle);
    EXPECT_EQ(names.path, "/v1/appInfoLocalizations/ai-de");
    EXPECT_EQ(names.fields, (std::map<std::string, std::string>{{"name", "Schachuhr Pro"}}));
    EXPECT_EQ(
        bodyOf(names),
        json::parse(
            R"({"data":{"attributes":{"name":"Schachuhr Pro"},"id":"ai-de","type":"appInfoLocalizations"}})"));
    // The JSON library sorts object keys and dump() without an indent adds no whitespace, so
    // parsing and dumping again must give back the same bytes.
    EXPECT_EQ(names.body, bodyOf(names).dump()) << "sorted keys, no whitespace";
    EXPECT_EQ(plan.steps[1].path, "/v1/appStoreVersionLocalizations/vl-de");
    EXPECT_EQ(plan.steps[1].fields, (std::map<std::string, std::string>{{"description", "Neu"}}));
    EXPECT_EQ(plan.steps[1].id, 1);
    EXPECT_TRUE(plan.held.empty());
}

TEST(UploadPlanner, ADraftLikeTheLiveTextPlansNothing) {
    ListingText german = draft("de-DE");
    german.name = "Schachuhr";
    german.keywords = "schach";
    german.whatsNew = "Fehler behoben";
    const UploadPlan plan = UploadPlanner::plan(listing(), {german});
    EXPECT_TRUE(plan.steps.empty());
    EXPECT_TRUE(plan.blockers.empty());
    EXPECT_TRUE(plan.warnings.empty());
}

TEST(UploadPlanner, ANewLanguageIsCreatedWithTheMainNameAndLinks) {
    ListingText french = draft("fr-FR");
    french.keywords = "échecs";
    const UploadPlan plan = UploadPlanner::plan(listing(), {french});
    ASSERT_EQ(plan.steps.size(), 2u);
    const json info = bodyOf(plan.steps[0]);
    EXPECT_EQ(plan.steps[0].kind, UploadStep::Kind::addLanguageNameSubtitle);
    EXPECT_EQ(plan.steps[0].method, "POST");
    // The draft holds keywords only. Name and privacy link are filled in from the English main
    // language, because the app info record is created along with the version one.
    EXPECT_EQ(info["data"]["attributes"], json({{"locale", "fr-FR"},
                                                {"name", "Chess Clock"},
                                                {"privacyPolicyUrl", "https://example.com/privacy"}}));
    EXPECT_EQ(info["data"]["relationships"],
              json::parse(R"({"appInfo":{"data":{"id":"ai1","type":"appInfos"}}})"));
    // A create names its parent through a relationship and has no id of its own yet.
    EXPECT_FALSE(info["data"].contains("id"));
    const json version = bodyOf(plan.steps[1]);
    EXPECT_EQ(version["data"]["attributes"], json({{"keywords", "échecs"},
                                                   {"locale", "fr-FR"},
                                                   {"marketingUrl", "https://example.com"},
                                                   {"supportUrl", "https://example.com/support"}}));
    EXPECT_EQ(version["data"]["relationships"]["appStoreVersion"]["data"]["id"], "v1");
    // The borrowed name is reported so that nobody is surprised by an English name on the French
    // page. The missing description is only a warning and doesn't hold up the plan.
    EXPECT_EQ(plan.warnings,
              (std::vector<std::string>{"fr-FR: no name given, using \"Chess Clock\".",
                                        "fr-FR: Apple needs a description in this language before review."}));
}

TEST(UploadPlanner, BlockersSayWhatAppStoreConnectAllows) {
    struct Case {
        const char* what;
        // Changes a fresh listing and German draft, so each case states only what differs from an
        // editable version 2.0.
        std::function<void(ASCListing&, ListingText&)> setUp;
        std::vector<std::string> blockers;
        std::size_t steps;
    };
    const std::vector<Case> cases{
        {"promotional text alone on a live version",
         [](ASCListing& l, ListingText& d) {
             l.version->state = "READY_FOR_SALE";
             d.promotionalText = "Now faster";
         },
         {},
         1},
        {"keywords on a live version, nothing pending",
         [](ASCListing& l, ListingText& d) {
             // Compare with the case before: promotional text alone is sent on a live version, but
             // adding keywords drops the whole version step, promotional text included, hence zero
             // steps.
             l.version->state = "READY_FOR_SALE";
             d.promotionalText = "Now faster";
             d.keywords = "uhr";
         },
         {"de-DE: keywords and description need a new version. Create one above (2.0 is READY_FOR_SALE)."},
         0},
        {"no version at all",
         [](ASCListing& l, ListingText& d) {
             // With no version to name, the text in brackets becomes "none found" instead of a
             // number and state.
             l.version.reset();
             d.keywords = "uhr";
         },
         {"de-DE: keywords and description need a new version. Create one above (none found)."},
         0},
        {"name while the app info is locked and a version waits",
         [](ASCListing& l, ListingText& d) {
             l.appInfoEditable = false;
             // A waiting version changes the advice: the message names 2.1 and its state rather
             // than telling the user to create a version.
             l.pending = ASCVersion{"v2", "IOS", "2.1", "WAITING_FOR_REVIEW", std::nullopt, std::nullopt};
             d.name = "Uhr";
         },
         {"de-DE: name and subtitle need a new version. 2.1 is waiting for review; Apple allows the next "
          "version "
          "once it's released (or removed from review)."},
         0},
        {"a new language while the app info is locked",
         [](ASCListing& l, ListingText& d) {
             // The block concerns the app info side only. The version is still editable, so the
             // French description keeps its step and the count is one.
             l.appInfoEditable = false;
             d.locale = "fr-FR";
             d.description = "Une horloge";
         },
         {"fr-FR: a new language needs a new version. Create one above."},
         1},
        {"a new language without an app info",
         [](ASCListing& l, ListingText& d) {
             l.appInfoID.reset();
             d.locale = "fr-FR";
             d.description = "Une horloge";
         },
         {"fr-FR: App Store Connect has no editable app info."},
         1},
        {"a text over the limits is still planned",
         [](ASCListing&, ListingText& d) { d.subtitle = std::string(31, 'x'); },
         {"de-DE: Subtitle is 31 characters; the limit is 30."},
         1},
        {"a localization id that can't go into a path",
         [](ASCListing& l, ListingText& d) {
             // As a path segment ".." would mean the parent folder, so the id is refused and no
             // step is built from it.
             l.languages[1].appInfoLocalizationID = "..";
             d.name = "Uhr";
         },
         {"de-DE: \"..\" isn't a valid App Store Connect id."},
         0},
    };
    // Blockers and steps are independent results: the 31-character subtitle breaks the limit of 30
    // and is reported, yet its step is still planned. Callers have to look at the blockers, not at
    // whether steps exist.
    for (const Case& c : cases) {
        ASCListing l = listing();
        ListingText d = draft("de-DE");
        c.setUp(l, d);
        const UploadPlan plan = UploadPlanner::plan(l, {d});
        EXPECT_EQ(plan.blockers, c.blockers) << c.what;
        EXPECT_EQ(plan.steps.size(), c.steps) << c.what;
    }
}

TEST(UploadPlanner, TranslationsMustBeMadeFromTheMainWordingOfThisPlan) {
    ListingText german = draft("de-DE");
    german.keywords = "uhr";
    german.subtitle = std::string(40, 'x'); // breaks the rules too, but only the outdated source is reported
    // Records the main wording that the translation was made from: name, subtitle and keywords. It
    // equals the live English text, so on its own it would be current.
    german.sourceASO = ListingText::ASOSource{"en-US", "Chess Clock", "Timer for games", "chess,clock"};
    ListingText english = draft("en-US");
    // The comparison uses the main wording as it will be after this plan. The approved draft turns
    // "chess,clock" into "chess,timer", which makes the German source outdated although the live
    // text hasn't changed yet.
    english.keywords = "chess,timer";
    const UploadPlan outdated = UploadPlanner::plan(listing(), {english, german});
    EXPECT_EQ(outdated.blockers,
              std::vector<std::string>{"de-DE: the main listing changed. Have your agent review "
                                       "this language against the new wording and propose it "
                                       "again."});
    ASSERT_EQ(outdated.steps.size(), 1u) << "the German draft gets no step";
    EXPECT_EQ(outdated.steps[0].locale, "en-US");

    german.sourceASO->keywords = "chess,timer";
    // Once the source matches, the length check applies again, so the 40-character subtitle has to
    // go or it would become the blocker.
    german.subtitle.reset();
    const UploadPlan current = UploadPlanner::plan(listing(), {english, german});
    EXPECT_TRUE(current.blockers.empty());
    EXPECT_EQ(current.steps.size(), 2u);
}

TEST(UploadPlanner, LinksOfExistingLanguagesJoinTheirPatch) {
    ASCListing l = listing();
    // One link is unset and the other is an empty string; both count as missing and are copied
    // from the English language. The marketing link is still there and isn't touched.
    l.languages[1].privacyPolicyUrl.reset();
    l.languages[1].supportUrl = "";
    ListingText german = draft("de-DE");
    german.name = "Uhr";
    const UploadPlan plan = UploadPlanner::plan(l, {german});
    // The privacy link shares a path with the new name and joins that patch. The support link
    // belongs to the version localization, where the draft changes nothing, so it forms a step
    // alone.
    ASSERT_EQ(plan.steps.size(), 2u);
    EXPECT_EQ(plan.steps[0].id, 0);
    EXPECT_EQ(plan.steps[0].fields,
              (std::map<std::string, std::string>{{"name", "Uhr"},
                                                  {"privacyPolicyUrl", "https://example.com/privacy"}}));
    // The body has to be rebuilt on a merge. Checking fields alone would miss a link that is shown
    // but never sent.
    EXPECT_EQ(bodyOf(plan.steps[0])["data"]["attributes"].size(), 2u);
    EXPECT_EQ(plan.steps[1].fields,
              (std::map<std::string, std::string>{{"supportUrl", "https://example.com/support"}}));

    const UploadPlan withoutDrafts = UploadPlanner::plan(l, {});
    EXPECT_EQ(withoutDrafts.steps.size(), 2u) << "links are copied even with nothing approved";
}

TEST(UploadPlanner, AddStepMergesPatchesOfOnePathKeepingTheFirstValues) {
    std::vector<UploadStep> steps;
    UploadPlanner::addStep("de-DE", UploadStep::Kind::updateNameSubtitle, "PATCH",
                           "/v1/appInfoLocalizations/a%2Fb", {{"name", "A"}}, std::nullopt, steps);
    // Same path as the first call, so no second step appears. The earlier name "A" wins over "B",
    // and only the new subtitle is added.
    UploadPlanner::addStep("de-DE", UploadStep::Kind::updateNameSubtitle, "PATCH",
                           "/v1/appInfoLocalizations/a%2Fb", {{"name", "B"}, {"subtitle", "S"}}, std::nullopt,
                           steps);
    // No fields means nothing to send, so the list stays at one step.
    UploadPlanner::addStep("de-DE", UploadStep::Kind::setPrices, "POST", "/v1/x", {}, std::nullopt, steps);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].fields, (std::map<std::string, std::string>{{"name", "A"}, {"subtitle", "S"}}));
    EXPECT_EQ(bodyOf(steps[0])["data"]["id"], "a/b") << "the id as Apple gave it, not its path form";
}

TEST(UploadPlanner, WhatsNewIsWantedInEveryLanguageOfAnUpdate) {
    ASCListing l = listing();
    // What's New is asked for only when the app already has a live version, which makes this
    // upload an update.
    l.hasLiveVersion = true;
    l.languages[1].whatsNew.reset();
    l.languages.push_back(language("ja", std::nullopt, std::nullopt)); // no version localization
    ListingText french = draft("fr-FR");
    french.description = "Une horloge";
    ListingText english = draft("en-US");
    // An empty draft value isn't sent and so doesn't clear the live "Fixes"; English must stay out
    // of the warning.
    english.whatsNew = "";
    const UploadPlan plan = UploadPlanner::plan(l, {french, english});
    // German lost its text and the new French language brings none, so both are named. Japanese
    // has no version localization and no draft that would create one, so it is skipped. This
    // single warning follows those about individual languages.
    EXPECT_EQ(plan.warnings.back(),
              "What's New is empty in de-DE, fr-FR. Apple needs it in every language before review.");
}

TEST(UploadPlanner, NewerDraftsWarnOncePerLocale) {
    const auto proposal = [](const std::string& locale, const std::string& status, double createdAt) {
        Proposal made;
        made.locale = locale;
        made.status = status;
        made.createdAt = createdAt;
        return made;
    };
    // For de-DE the newest approval at 30 beats the draft at 20, so nothing is said. For fr-FR the
    // drafts at 11 and 12 both follow the approval at 10 but give one warning. A locale with no
    // approval has nothing to upload and stays silent.
    const UploadPlan plan = UploadPlanner::approvedProposals({
        proposal("de-DE", "approved", 10), proposal("de-DE", "approved", 30),
        proposal("de-DE", "draft", 20), // older than the newest approval
        proposal("fr-FR", "approved", 10), proposal("fr-FR", "draft", 11), proposal("fr-FR", "draft", 12),
        proposal("ja", "draft", 50), // nothing approved
    });
    EXPECT_EQ(plan.warnings,
              std::vector<std::string>{"fr-FR: a newer draft is waiting for review. Upload sends the "
                                       "older approved text unless you decide on the new one first."});
    EXPECT_TRUE(plan.steps.empty());
}

TEST(UploadPlanner, SentDraftsAreTheApprovedOnesThePlanDoesNotSend) {
    Proposal german;
    german.locale = "de-DE";
    german.status = "approved";
    Proposal french = german;
    french.locale = "fr-FR";
    Proposal drafted = german;
    drafted.status = "draft";
    const auto purchase = [](const std::string& product, const std::string& locale) {
        PurchaseDraft made;
        made.productID = product;
        made.locale = locale;
        made.status = "approved";
        return made;
    };
    UploadPlan plan;
    UploadStep listingStep;
    // A step with a locale and no product stands for listing text, so it marks the German proposal
    // as still to be sent.
    listingStep.locale = "de-DE";
    UploadStep textStep = listingStep;
    textStep.kind = UploadStep::Kind::updatePurchaseText;
    textStep.product = "gold";
    UploadStep priceStep = textStep;
    // A price step for silver shares the locale of its text draft but sends no text, so it must
    // not make that draft look pending.
    priceStep.kind = UploadStep::Kind::setPrices;
    priceStep.product = "silver";
    plan.steps = {listingStep, textStep, priceStep};
    // Held entries are keyed "product|locale". The draft for pro in ja has no step, yet counts as
    // waiting rather than sent.
    plan.held = {"pro|ja"};
    const auto [proposals, purchases] = UploadPlanner::sentDrafts(
        {german, french, drafted},
        {purchase("gold", "de-DE"), purchase("silver", "de-DE"), purchase("pro", "ja")}, plan);
    // French is the one approved proposal without a step. German has one, and the remaining
    // proposal was never approved.
    ASSERT_EQ(proposals.size(), 1u);
    EXPECT_EQ(proposals[0].locale, "fr-FR");
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases[0].productID, "silver");

    // With a blocker, a missing step no longer proves that the text was sent. The same French and
    // silver drafts that were returned above are now left out.
    plan.blockers = {"stop"};
    const auto blocked = UploadPlanner::sentDrafts({french}, {purchase("silver", "de-DE")}, plan);
    EXPECT_TRUE(blocked.first.empty());
    EXPECT_TRUE(blocked.second.empty());
}

} // namespace upload_planner_tests
