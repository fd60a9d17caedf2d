// The other languages' draft cards: their field rows, stale warning, rationale fold and flag notes.
#include "app/model/languages/DraftCardTexts.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Name and keywords are fixed, so two texts made here differ in the subtitle alone.
ListingText mainText(std::string subtitle) {
    ListingText text;
    text.locale = "en-US";
    text.name = "Alpha";
    text.subtitle = std::move(subtitle);
    text.keywords = "dog,cat";
    return text;
}

TEST(DraftCardTexts, RowsFollowTheFieldsTheDraftCarries) {
    ListingText listing;
    listing.subtitle = "Hunde trainieren";
    auto rows = DraftCardTexts::fieldRows(listing);
    ASSERT_EQ(rows.size(), 1u);
    // The last number is the length of the text: "Hunde trainieren" has 5 + 1 + 10 = 16
    // characters.
    EXPECT_EQ(rows[0], (DraftCardTexts::FieldRow{"Subtitle", 30, "Hunde trainieren", false, false, 16}));
    // Empty is not the same as unset: an unset field has no row, while an empty one gets a row
    // marked as no change.
    listing.keywords = "";
    rows = DraftCardTexts::fieldRows(listing);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[1].keywords);
    EXPECT_TRUE(rows[1].noChange);
}

// The current main wording is the approved proposal for the primary locale if there is one, and
// otherwise the live listing. A draft is stale when the wording it recorded as its source differs
// from that.
TEST(DraftCardTexts, StaleWhenTheCurrentMainWordingDiffersFromTheOneWrittenAgainst) {
    TrackedApp app;
    app.primaryLocale = "en-US";
    ASCListing listing;
    listing.languages = {mainText("Live subtitle")};
    Proposal approved;
    approved.locale = "en-US";
    approved.status = "approved";
    approved.listing.subtitle = "Approved subtitle";

    Proposal draft;
    draft.locale = "de-DE";
    EXPECT_FALSE(DraftCardTexts::stale(draft, app, listing, {approved})); // no source recorded

    draft.listing.sourceASO = mainText("Live subtitle").asoFields();
    // The draft was written against the live subtitle, but an approved one has since replaced it.
    // Without that proposal, in the next check, the live text is current again and the draft is up
    // to date.
    EXPECT_TRUE(DraftCardTexts::stale(draft, app, listing, {approved}));
    EXPECT_FALSE(DraftCardTexts::stale(draft, app, listing, {}));
    draft.listing.sourceASO = mainText("Approved subtitle").asoFields();
    EXPECT_FALSE(DraftCardTexts::stale(draft, app, listing, {approved}));
    EXPECT_FALSE(DraftCardTexts::stale(draft, app, std::nullopt, {})); // nothing to compare with
}

TEST(DraftCardTexts, RationaleFoldsAfter280CharactersAndFlagsNeedAVerdictOtherThanOk) {
    // A rationale of exactly 280 characters is still shown whole; the fold starts at 281.
    EXPECT_FALSE(DraftCardTexts::rationaleFolds(std::string(280, 'a')));
    EXPECT_TRUE(DraftCardTexts::rationaleFolds(std::string(281, 'a')));
    Review ok;
    ok.reviewer = "gpt";
    ok.verdict = "ok";
    Review flag;
    flag.reviewer = "gemini";
    flag.verdict = "flag";
    Review worded = flag;
    // The verdict is compared exactly, so "OK" in capitals is not "ok" and its note is listed. A
    // note that is missing leaves just the reviewer's name and a colon.
    worded.verdict = "OK";
    worded.note = "Too long";
    EXPECT_EQ(DraftCardTexts::flagNotes({ok, flag, worded}),
              (std::vector<std::string>{"gemini: ", "gemini: Too long"}));
}

} // namespace
} // namespace lumo::testing
