// The ship step's texts as plain functions: where each part of the update stands, and what the
// version and build cards say.
#include "app/model/ship/ShipCards.h"
#include "app/model/ship/ShipReadiness.h"
#include "app/model/ship/ShipSummary.h"
#include "asc/ASCListing.h"
#include "asc/ASCPurchase.h"
#include "pricing/SavedPricePlan.h"
#include "publish/ASCBuild.h"
#include "store/Proposal.h"
#include "store/PurchaseDraft.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// The status defaults to draft, the one that waits for approval, so a test spells out a status
// only where it differs.
Proposal shipDraft(const std::string& locale, const std::string& status = "draft") {
    Proposal proposal;
    proposal.locale = locale;
    proposal.status = status;
    return proposal;
}

TEST(ShipReadinessTexts, NothingDraftedLeavesBothLanguagesNotStartedAndTwoOptionalRows) {
    // An approved and a rejected proposal are both given, one for the main language and one for
    // another. Neither waits for a decision, so both rows read as though nothing had been drafted.
    const auto rows =
        ShipReadiness::rows("en-US", {shipDraft("en-US", "approved"), shipDraft("de-DE", "rejected")});
    EXPECT_EQ(rows[0].detail, "No draft yet. Ask your agent to optimize the main language.");
    EXPECT_EQ(rows[1].detail, "No drafts yet. Your agent drafts one per language.");
    EXPECT_EQ(rows[0].state, ShipReadiness::Status::empty);
    EXPECT_EQ(rows[1].state, ShipReadiness::Status::empty);
    EXPECT_EQ(ShipReadiness::pillText(rows[1].state), "Not started");
    EXPECT_EQ(ShipReadiness::pillText(rows[2].state), "Optional");
    EXPECT_EQ(ShipReadiness::pillText(rows[3].state), "Optional");
    // The rows come in a fixed order: main language, other languages, screenshots, pricing. The
    // checks by index in these tests rely on it.
    EXPECT_EQ(rows[2].step, Step::screenshots);
    EXPECT_EQ(rows[3].step, Step::pricing);
}

TEST(ShipReadinessTexts, CountsDistinctOtherLocalesExactly) {
    struct Case {
        std::vector<Proposal> proposals;
        ShipReadiness::Status main;
        std::string others;
    };
    // Languages are counted, not proposals: three drafts for fr-FR and one for de-DE make 2. A
    // draft for the main language affects the first row and is left out of the second. The
    // sentence changes between singular and plural with the count.
    const std::vector<Case> cases{
        {{shipDraft("en-US")},
         ShipReadiness::Status::waiting,
         "No drafts yet. Your agent drafts one per language."},
        {{shipDraft("fr-FR")},
         ShipReadiness::Status::empty,
         "1 language draft is waiting for you to approve."},
        {{shipDraft("fr-FR"), shipDraft("fr-FR"), shipDraft("fr-FR"), shipDraft("de-DE")},
         ShipReadiness::Status::empty,
         "2 language drafts are waiting for you to approve."},
        // Letter case alone makes another language.
        {{shipDraft("en-us")},
         ShipReadiness::Status::empty,
         "1 language draft is waiting for you to approve."},
    };
    for (const auto& c : cases) {
        const auto rows = ShipReadiness::rows("en-US", c.proposals);
        EXPECT_EQ(rows[0].state, c.main) << c.others;
        EXPECT_EQ(rows[1].detail, c.others);
    }
    EXPECT_EQ(ShipReadiness::pillText(ShipReadiness::Status::waiting), "Needs your OK");
    EXPECT_EQ(ShipReadiness::pillTone(ShipReadiness::Status::waiting), Tone::okay);
}

TEST(ShipReadinessTexts, AnUnnamedPrimaryLocaleIsTitledByItsIdentifier) {
    // A locale with no known name still gets a usable title, with its identifier exactly as given.
    EXPECT_EQ(ShipReadiness::rows("zz-Qq9", {})[0].title, "zz-Qq9 listing");
}

ASCVersion shipVersion(const std::string& number, const std::string& state) {
    ASCVersion v;
    v.versionString = number;
    v.state = state;
    return v;
}

TEST(VersionCardTexts, SaysWhyThereIsNoVersionToEdit) {
    ASCListing listing;
    // Just the opening is compared, up to the first word of the sentence that follows, so the rest
    // can be reworded without touching this test.
    EXPECT_TRUE(
        ShipCards::noVersionText(listing).starts_with("App Store Connect has no version yet. Promotional"));
    // The same listing now has a version, so the text names its number and says it is live; the
    // state's own identifier is not shown.
    listing.version = shipVersion("1.2", "READY_FOR_SALE");
    EXPECT_TRUE(ShipCards::noVersionText(listing).starts_with("1.2 is live. Promotional"));
    const auto pending = shipVersion("1.3", "WAITING_FOR_REVIEW");
    EXPECT_EQ(ShipCards::pendingTitle(pending), "Next version waits for 1.3");
    EXPECT_TRUE(ShipCards::pendingText(pending).starts_with("1.3 is waiting for review. Apple allows"));
}

// The arguments follow the field order of ASCBuild, because the return fills the struct by
// position. Here `of` is the version the build belongs to, which may be unknown, and `uploaded` is
// a time in seconds.
ASCBuild shipBuildRow(const std::string& id, const std::string& number, std::optional<std::string> of,
                      const std::string& processing, std::optional<double> uploaded = std::nullopt) {
    return {id, number, std::move(of), processing, uploaded};
}

TEST(BuildCardTexts, PillFollowsTheAttachedBuild) {
    // The newest build stands first. The table below depends on that: b2 is the one offered, and
    // b1 is the older one.
    const std::vector<ASCBuild> builds{shipBuildRow("b2", "42", "2.0", "VALID"),
                                       shipBuildRow("b1", "41", "2.0", "VALID")};
    struct Case {
        std::optional<std::string> attached;
        std::string pill;
        Tone tone;
        std::optional<std::string> offered;
    };
    // The offer depends on whether the newest build is the attached one: with b1 attached b2 is
    // offered, with b2 attached there is nothing to offer. An attached build that isn't in the
    // list can't be named by number, so the pill turns general but keeps its good tone.
    const std::vector<Case> cases{
        {"b1", "Build 41 attached", Tone::good, "b2"},
        {"b2", "Build 42 attached", Tone::good, std::nullopt},
        {"gone", "A build is attached", Tone::good, "b2"},
        {std::nullopt, "No build yet", Tone::okay, "b2"},
    };
    for (const auto& c : cases) {
        const auto card = ShipCards::buildCard("2.0", builds, c.attached, 0);
        EXPECT_EQ(card.pillText, c.pill);
        EXPECT_EQ(card.pillTone, c.tone) << c.pill;
        // Turns the offered row into an optional id, so that no offer compares equal to nullopt.
        EXPECT_EQ(card.newest ? std::optional(card.newest->buildID) : std::nullopt, c.offered) << c.pill;
        EXPECT_FALSE(card.missing) << c.pill;
    }
}

TEST(BuildCardTexts, NewestRowByProcessingState) {
    struct Case {
        ASCBuild build;
        std::string text;
        ShipCards::Offer offer;
    };
    // A build with no version of its own is taken as one of the version asked for, so the second
    // row still says 2.0. Its upload time is 86400 seconds before the time passed in, one day,
    // which reads as yesterday. Only a valid build can be used, one in processing can be checked
    // again, and a refused one offers nothing and quotes Apple's state in lower case.
    const std::vector<Case> cases{
        {shipBuildRow("b", "7", "2.0", "VALID"), "Build 7 of 2.0 is ready.", ShipCards::Offer::use},
        {shipBuildRow("b", "7", std::nullopt, "VALID", 1000.0 - 86400),
         "Build 7 of 2.0 is ready, uploaded yesterday.", ShipCards::Offer::use},
        {shipBuildRow("b", "8", "2.0", "PROCESSING"),
         "Build 8 is still processing at Apple. It's usually ready within 30 minutes.",
         ShipCards::Offer::checkAgain},
        {shipBuildRow("b", "9", "2.0", "INVALID_BINARY"), "Build 9 can't be used: Apple says invalid_binary.",
         ShipCards::Offer::none},
    };
    for (const auto& c : cases) {
        // A valid build of version 1.0 stands first in the list and must be passed over, so the
        // card can't simply take the first entry.
        const auto card = ShipCards::buildCard("2.0", {shipBuildRow("old", "1", "1.0", "VALID"), c.build},
                                               std::nullopt, 1000);
        ASSERT_TRUE(card.newest) << c.text;
        EXPECT_EQ(card.newest->text, c.text);
        EXPECT_EQ(card.newest->offer, c.offer) << c.text;
    }
    EXPECT_EQ(ShipCards::buildCard("2.0", {shipBuildRow("b", "7", "2.0", "VALID")}, std::nullopt, 0)
                  .newest->buttonText,
              "Use build 7");
}

TEST(BuildCardTexts, BuildsOfOtherVersionsOnlyLeaveTheMissingSentence) {
    // A build exists, but of 1.9, so it counts as none for 2.0. In that case the card has the
    // missing sentence in place of a row to offer.
    const auto card = ShipCards::buildCard("2.0", {shipBuildRow("b", "7", "1.9", "VALID")}, std::nullopt, 0);
    EXPECT_FALSE(card.newest);
    EXPECT_EQ(card.missing,
              "No build of 2.0 has been uploaded yet. Archive in Xcode and upload, then come back.");
}

// Builds on shipDraft, changing the status and adding the texts. Left out, the listing is empty,
// which suits the tests that look at locales alone.
Proposal shipApprovedDraft(const std::string& locale, ListingText listing = {}) {
    Proposal proposal = shipDraft(locale, "approved");
    proposal.listing = std::move(listing);
    return proposal;
}

TEST(ShipSummaryTexts, FieldsDetailNamesSetFieldsInFixedOrder) {
    ListingText subtitleAndKeywords;
    subtitleAndKeywords.keywords = "a,b";
    // An empty subtitle is still a set field, since clearing a text is a change too. It must be
    // named in the detail, unlike a field never assigned.
    subtitleAndKeywords.subtitle = "";
    ListingText whatsNew;
    whatsNew.whatsNew = "Fixes";
    const ListingText none;
    EXPECT_EQ(ShipSummary::fieldsDetail({&subtitleAndKeywords}), "Subtitle, keywords");
    // The listings are passed with What's New first, yet it comes last: the order belongs to the
    // fields and not to the arguments. Fields from several listings merge into one line.
    EXPECT_EQ(ShipSummary::fieldsDetail({&whatsNew, &subtitleAndKeywords}), "Subtitle, keywords, What's New");
    EXPECT_EQ(ShipSummary::fieldsDetail({&none}), "No changes");
}

TEST(ShipSummaryTexts, ItemsCountLanguagesScreenshotsAndCountries) {
    SavedPricePlan one;
    one.chosen = {{"DEU", "p1"}};
    const std::map<std::string, SavedPricePlan> oneCountry{{"prod", one}};
    // One draft is approved and one is not, and only de-DE is counted and named. The single
    // screenshot and the single country check the singular forms.
    const auto single =
        ShipSummary::items("en-US", {shipApprovedDraft("de-DE"), shipDraft("fr-FR")}, 1, oneCountry);
    // The items are read by index below, so a wrong count has to end the test here.
    ASSERT_EQ(single.size(), 3u);
    EXPECT_EQ(single[0], (ShipSummary::Item{"1 language", "de-DE"}));
    EXPECT_EQ(single[1], (ShipSummary::Item{"1 screenshot", "Finished images from the Screenshots step"}));
    EXPECT_EQ(single[2], (ShipSummary::Item{"Prices for 1 country", "Take effect when uploaded"}));

    // Without screenshots or price plans there is no item for them, not even one with a zero. The
    // locales keep the order they were given in; sorting would put de-DE first.
    const auto plural =
        ShipSummary::items("en-US", {shipApprovedDraft("fr-FR"), shipApprovedDraft("de-DE")}, 0, {});
    ASSERT_EQ(plural.size(), 1u);
    EXPECT_EQ(plural[0], (ShipSummary::Item{"2 languages", "fr-FR, de-DE"}));
}

TEST(ShipSummaryTexts, ScreenshotsAloneLeaveNothingToShip) {
    PurchaseDraft purchase;
    // Drafts not yet approved don't count, neither for a listing nor for a purchase, whose status
    // is still the default here. Screenshots aren't among the arguments, so they can't change the
    // answer.
    EXPECT_TRUE(ShipSummary::nothingToShip({shipDraft("en-US")}, {purchase}, {}));
    purchase.status = "approved";
    EXPECT_FALSE(ShipSummary::nothingToShip({}, {purchase}, {}));
    EXPECT_FALSE(ShipSummary::nothingToShip({shipApprovedDraft("en-US")}, {}, {}));
    // A saved plan counts by being there, even when it has no countries chosen.
    EXPECT_FALSE(ShipSummary::nothingToShip({}, {}, {{"prod", SavedPricePlan{}}}));
}

TEST(ShipSummaryTexts, OnlyUnsentPurchasesWithAnApprovedTextAreLocked) {
    ASCPurchase queued;
    queued.id = "p1";
    queued.queuedUnsent = true;
    // Copied from the first, so it is queued and unsent as well. The two differ in id, and later
    // in whether their text is approved.
    ASCPurchase queuedWithoutText = queued;
    queuedWithoutText.id = "p2";
    ASCPurchase free;
    free.id = "p3";
    // Each draft is tied to its purchase by id. The second keeps its default status, so p2 lacks
    // an approved text, while p3 has one but isn't queued. Each fails one of the two conditions,
    // which leaves p1.
    std::vector<PurchaseDraft> drafts(3);
    drafts[0].purchaseID = "p1";
    drafts[0].status = "approved";
    drafts[1].purchaseID = "p2";
    drafts[2].purchaseID = "p3";
    drafts[2].status = "approved";
    const std::vector<ASCPurchase> purchases{queued, queuedWithoutText, free};
    const auto locked = ShipSummary::lockedPurchases(purchases, drafts);
    ASSERT_EQ(locked.size(), 1u);
    EXPECT_EQ(locked[0]->id, "p1");
}

} // namespace
} // namespace lumo::testing
