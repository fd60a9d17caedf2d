// The edit sheet's chips, keyword field rewrites and approval rule.
#include "app/model/mainlanguage/EditDraftRules.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// `checked` false leaves `recent` empty, which is not the same as a check whose rank is absent.
// The chip shows "new" for the first and a dash for the second.
KeywordStatus editStatus(std::string country, std::string term, std::optional<int64_t> rank,
                         bool checked = true, bool active = true) {
    KeywordStatus status;
    status.keyword.country = std::move(country);
    status.keyword.term = std::move(term);
    status.keyword.active = active;
    if (checked) {
        KeywordCheck check;
        check.rank = rank;
        status.recent.push_back(check);
    }
    return status;
}

TEST(EditDraftRules, TrackedWordsAreTheCountrysActiveTermsOncePerSpellingBestRankFirst) {
    // "Apple" and "apple" are one word, and the first one listed stays even though the later one
    // ranks #1. "hund" belongs to another country and "old" is inactive, so its rank of 2 doesn't
    // help it.
    const std::vector<KeywordStatus> statuses = {
        editStatus("us", "zebra", 3),
        editStatus("us", "Apple", std::nullopt),
        editStatus("us", "apple", 1),
        editStatus("us", "banana", std::nullopt, false),
        editStatus("de", "hund", 1),
        editStatus("us", "cherry", 3),
        editStatus("us", "old", 2, true, false),
    };
    std::vector<std::string> terms;
    for (const KeywordStatus* status : EditDraftRules::trackedWords(statuses, "us"))
        terms.push_back(status->keyword.term + " " + EditDraftRules::chipRank(*status));
    // cherry and zebra tie at #3 and are ordered by term. Words without a rank follow the ranked
    // ones.
    EXPECT_EQ(terms, (std::vector<std::string>{"cherry #3", "zebra #3", "Apple —", "banana new"}));
}

TEST(EditDraftRules, ChipsRewriteTheFieldWithBareCommasAndRespectTheLimit) {
    ListingText text;
    // A toggle rewrites the whole field, not just its own word: spaces around words and the empty
    // entry between two commas go, while the spelling "Cat" stays.
    text.keywords = "dog, Cat ,, bird";
    EditDraftRules::toggle(text, "fish");
    EXPECT_EQ(text.keywords, "dog,Cat,bird,fish");
    EXPECT_TRUE(EditDraftRules::inField(text, "cat"));
    // Words match whatever their case, so "CAT" finds "Cat" and removes it rather than adding a
    // second spelling.
    EditDraftRules::toggle(text, "CAT");
    EXPECT_EQ(text.keywords, "dog,bird,fish");
    text.keywords = "dog";
    EditDraftRules::toggle(text, "dog");
    EXPECT_FALSE(text.keywords); // absent, not an empty text

    // The joining comma counts towards the limit of 100: "abc" would make 101 characters, while
    // "ab" makes 97 + 1 + 2 = 100 and just fits.
    text.keywords = std::string(97, 'a');
    EXPECT_FALSE(EditDraftRules::fits(text, "abc")); // 97 + 1 + 3
    EXPECT_TRUE(EditDraftRules::fits(text, "ab"));
    // With no field there is no comma to add, so a single word may fill all 100 characters.
    text.keywords.reset();
    EXPECT_TRUE(EditDraftRules::fits(text, std::string(100, 'b')));
}

TEST(EditDraftRules, ApprovalNeedsAChangeWithinTheLimits) {
    ListingText draft;
    draft.name = "Alpha";
    ListingText edited = draft;
    // Text equal to the draft can't be approved, even when its length is fine.
    EXPECT_FALSE(EditDraftRules::mayApprove(edited, draft));
    edited.name = "A";
    EXPECT_FALSE(EditDraftRules::mayApprove(edited, draft)); // too short
    // Clearing the name is a change that may be approved, unlike the one-letter name above. The
    // empty input goes through `fieldValue` first, as the length rule would otherwise have a text
    // to judge.
    edited.name = EditDraftRules::fieldValue("");
    EXPECT_TRUE(EditDraftRules::mayApprove(edited, draft));
    edited.name = "Alpha Pro";
    EXPECT_TRUE(EditDraftRules::mayApprove(edited, draft));
}

TEST(EditDraftRules, OnlyDescriptionPromoAndWhatsNewKeepLineBreaks) {
    ListingText draft;
    draft.name = "Dog\nTrainer";
    draft.subtitle = "Sit\r\nstay";
    // U+2028 is Unicode's line separator. It counts as a line break like \n, so looking for \n and
    // \r alone would miss it.
    draft.keywords = "dog\u2028cat";
    draft.promotionalText = "New\nlevels";
    draft.description = "One.\n\nTwo.";
    const ListingText folded = EditDraftRules::foldedForEditing(draft);
    EXPECT_EQ(folded.name, "Dog Trainer");
    EXPECT_EQ(folded.subtitle, "Sit stay"); // a CRLF is one break
    EXPECT_EQ(folded.keywords, "dog cat");
    EXPECT_EQ(folded.promotionalText, draft.promotionalText);
    EXPECT_EQ(folded.description, draft.description);
    // Two carriage returns are two breaks and give two spaces; only \r followed by \n folds into
    // one. U+2029, the paragraph separator, folds too.
    EXPECT_EQ(EditDraftRules::oneLine("a\r\rb\u2029"), "a  b ");

    std::vector<std::string> labels;
    for (const auto& field : EditDraftRules::fields(draft))
        labels.push_back(field.label);
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Name", "Subtitle", "Keywords", "Promo text", "Description"}));
    // The What's New field is listed only when the draft has that text. It then takes index 4,
    // where Description stood, so an index into this list isn't fixed to one field.
    draft.whatsNew = "Fixes";
    EXPECT_EQ(EditDraftRules::fields(draft)[4].label, "What's New");
}

} // namespace
} // namespace lumo::testing
