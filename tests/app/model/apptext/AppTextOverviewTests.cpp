/*
 * Checks how drafted translations are presented and counted next to the texts a catalog already
 * holds. One group of tests feeds drafts and reviews through the row builder, which finds the
 * English text, judges the back-translation and collects flag notes. The other builds the overview
 * from the same kind of input and follows its tiles, the languages needing work and the agent
 * prompt as drafts and flags are added. Both read a small catalog that the fixture writes to a
 * temporary folder and opens anew for each test.
 */
#include "app/model/apptext/AppTextDraftRows.h"
#include "app/model/apptext/AppTextOverview.h"
#include "apptext/StringCatalog.h"
#include "fakes/TempFolder.h"
#include "store/StringDraft.h"
#include "store/StringReviewIndex.h"

#include <fstream>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// The subject joins locale and key, so a review reaches a draft only when both match; "fr" is
// fixed because the drafts here are all French.
Review appTextReview(const std::string& key, const std::string& verdict) {
    Review review;
    review.subject = Review::stringSubject("fr", key);
    review.reviewer = "b"; // not the drafts' writer, so the verdict counts
    review.verdict = verdict;
    return review;
}

TEST(AppTextDraftRows, BackTranslationIsFaithfulFromHalfTheSourceWords) {
    struct Case {
        std::optional<std::string> back;
        std::optional<std::string> source;
        bool faithful;
    };
    // The share is measured against the source's words, four in "the dog ate bones", so two must
    // come back. Extra words in the back-translation cost nothing: "See you LATER, friend" holds
    // both words of "Later you!" and passes with two to spare.
    const std::vector<Case> cases{
        {"the cat sat", "the dog ate bones", false},    // one word fewer than half
        {"the dog is here", "the dog ate bones", true}, // exactly half
        {"See you LATER, friend", "Later you!", true},  // case and punctuation don't count
        {"anything", "123 %", true},                    // no letters in the source
        {std::nullopt, "Save", false},                  // no back-translation
        {"Save", std::nullopt, false},                  // a key the source lacks
        {"Éditer le profil", "éditer", true},           // letters beyond ASCII
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppTextDraftRows::faithful(c.back, c.source), c.faithful) << c.back.value_or("none");
}

TEST(AppTextDraftRows, TheDiscardQuestionCountsTheDraftsThatGo) {
    EXPECT_EQ(AppTextDraftRows::discardQuestion(1, "German"), "Discard 1 German draft?");
    EXPECT_EQ(AppTextDraftRows::discardQuestion(3, "German"), "Discard 3 German drafts?");
}

// A catalog of three keys in which French has only "Cancel".
class AppTextOverviewFixture : public ::testing::Test {
protected:
    AppTextOverviewFixture() {
        const std::string path = folder.file("Localizable.xcstrings");
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before open reads it.
        std::ofstream(path) << R"({"sourceLanguage":"en","version":"1.0","strings":{
            "Save":{},"Cancel":{"localizations":{"fr":{"stringUnit":{"state":"translated","value":"Annuler"}}}},
            "Delete":{}}})";
        strings = StringCatalog::open(path);
    }
    // Declared before strings, so the folder is destroyed after the fixture has let go of the
    // catalog.
    TempFolder folder;
    std::shared_ptr<const AppStrings> strings;
};

TEST_F(AppTextOverviewFixture, RowsShowTheSourceOrTheKeyAndNotesOfFlags) {
    // "Gone" is not a key of the catalog, so its row falls back to the key as the English text;
    // without a back-translation it shows a dash and can't be faithful.
    const std::vector<StringDraft> drafts{{"fr", "Save", "Enregistrer", "Save", "a"},
                                          {"fr", "Gone", "Parti", std::nullopt, "a"}};
    const Review flag = appTextReview("Save", "flag");
    const Review ok = appTextReview("Save", "ok");
    // Both reviews concern the same draft, yet its row gets one note: the "ok" adds none.
    const StringReviewIndex reviews({flag, ok});
    const auto rows = AppTextDraftRows::rows(drafts, *strings, reviews);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].english, "Save");
    EXPECT_TRUE(rows[0].faithful);
    EXPECT_EQ(rows[0].notes, std::vector<std::string>{""}); // a flag without a note: an empty line
    EXPECT_EQ(rows[1].english, "Gone");
    EXPECT_EQ(rows[1].means, "—");
    EXPECT_FALSE(rows[1].faithful);
}

TEST_F(AppTextOverviewFixture, TilesCountMissingTextsNoDraftCoversAndNameLanguagesThatNeedWork) {
    std::vector<StringDraft> drafts{{"fr", "Save", "Enregistrer", "Save", "a"}};
    auto overview = AppTextOverview::make(*strings, {"fr"}, drafts, StringReviewIndex{});
    ASSERT_EQ(overview.tiles.size(), 1u);
    // One of three keys has French text, which gives 33 %; the waiting draft for "Save" doesn't
    // raise it.
    EXPECT_EQ(overview.tiles[0].percent, 33);
    EXPECT_EQ(overview.tiles[0].missing, 1); // "Delete"; "Save" has a draft
    EXPECT_EQ(overview.tiles[0].toReview, 1);
    EXPECT_EQ(overview.stats[0].value, "3");
    EXPECT_EQ(overview.needingWork.size(), 1u); // one draft for two missing texts

    // Now both missing texts have a draft, so French leaves the list and the prompt is empty.
    drafts.push_back({"fr", "Delete", "Supprimer", "Delete", "a"});
    overview = AppTextOverview::make(*strings, {"fr"}, drafts, StringReviewIndex{});
    EXPECT_TRUE(overview.needingWork.empty());
    EXPECT_EQ(overview.agentPrompt(), "");

    // A flagged draft is work again: the prompt names French although every missing text still has
    // its draft.
    const Review flag = appTextReview("Delete", "flag");
    overview = AppTextOverview::make(*strings, {"fr"}, drafts, StringReviewIndex({flag}));
    EXPECT_EQ(overview.tiles[0].flagged, 1);
    EXPECT_EQ(overview.agentPrompt(),
              "Translate the in-app text with Vantor Lumo into French. Use app_text_status, get_strings and "
              "submit_strings, with a back-translation for every string.");
}

} // namespace
} // namespace lumo::testing
