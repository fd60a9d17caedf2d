/*
 * Checks the wording, order, counts and colour tones of the app text card by calling its helpers
 * directly on small hand-made values; no model or file is involved. The tests go from the size of
 * the work through the hints about untranslated text in the code to the tile that sums up one
 * state. Expected numbers that follow the user's locale are built with the same grouping helper,
 * so the tests hold in any locale.
 */
#include "app/model/apptext/AppTextCardTexts.h"
#include "app/model/apptext/AppTextOverview.h"
#include "apptext/WorkSize.h"
#include "base/LocaleData.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

TEST(AppTextCardTexts, WorkSizeShowsOnlyThePartsThatCount) {
    WorkSize size;
    size.store = {{"Description", 300, 1}, {"Subtitle", 4, 1}};
    EXPECT_EQ(AppTextCardTexts::workSizeLines(size),
              (std::vector<WorkSizeLine>{{Tone::none, "App Store: description", 300},
                                         {Tone::none, "App Store: subtitle", 4}}))
        << "without app text and text in the code, only the store";
    size.appText = WorkSize::Part{"App text", 1200, 80};
    size.hardCoded = WorkSize::Part{"Code", 0, 0};
    // App text leads the list, ahead of the store's lines.
    EXPECT_EQ(AppTextCardTexts::workSizeLines(size).front(),
              (WorkSizeLine{Tone::good, "App text agents can translate now", 1200}));
    // One line for app text and two for the store; the part with 0 words adds none.
    EXPECT_EQ(AppTextCardTexts::workSizeLines(size).size(), 3u)
        << "text in the code with no words has no line";
    size.hardCoded->words = 7;
    // Once it has words, text in the code takes second place, between app text and the store.
    EXPECT_EQ(AppTextCardTexts::workSizeLines(size)[1],
              (WorkSizeLine{Tone::okay, "Text in the code: needs a code change first", 7}));
    // All parts count: 300 + 4 + 1200 + 7 = 1511 words.
    EXPECT_EQ(AppTextCardTexts::workSizeTotal(size), "about " + LocaleData::groupedInteger(1511))
        << "grouped after the user's locale";

    // Without keywords there is no note at all.
    EXPECT_EQ(AppTextCardTexts::keywordNote(0), "");
    EXPECT_EQ(AppTextCardTexts::keywordNote(1),
              "Keywords (1) are researched for each country, not translated, so they aren't counted.");
    EXPECT_EQ(AppTextCardTexts::keywordNote(12000).find("Keywords (12000)"), 0u) << "a plain integer";
}

TEST(AppTextCardTexts, HintsSplitByWhatIsKeptAndSumUp) {
    AppTextHints::Check hints;
    hints.scanned = true;
    hints.examples = {
        {"App/Home.swift", 12, "Hello"}, {"App/Home.swift", 20, "Bye"}, {"App/A.swift", 3, "Hi"}};
    const auto split = AppTextCardTexts::splitHints(hints, {"App/Home.swift:20"});
    ASSERT_EQ(split.open.size(), 2u);
    EXPECT_EQ(split.open[1].text, "Hi") << "in the scan's order";
    ASSERT_EQ(split.kept.size(), 1u);
    EXPECT_EQ(split.kept[0].text, "Bye");

    EXPECT_EQ(AppTextCardTexts::hintSummary(true, 1, 0),
              "1 text may show in English in every language. A hint from the code: it can miss text, or list "
              "text that never shows.");
    // Only the start is compared, as that is where the plural shows.
    EXPECT_EQ(AppTextCardTexts::hintSummary(true, 2, 5).substr(0, 8), "2 texts ");
    EXPECT_EQ(AppTextCardTexts::hintSummary(true, 0, 3),
              "No text found that skips translation. 3 kept in English on purpose.");
    // With nothing kept, the second sentence is left out instead of saying 0.
    EXPECT_EQ(AppTextCardTexts::hintSummary(true, 0, 0), "No text found that skips translation.");
    // Without a scan the counts say nothing, so the 4 is ignored.
    EXPECT_EQ(AppTextCardTexts::hintSummary(false, 4, 0),
              "Source hint unavailable. Choose the Xcode project to check plain text in Swift files.");
}

TEST(AppTextCardTexts, ATileNamesItsMostUrgentCount) {
    struct Case {
        AppTextTile tile;
        // 0 goes with the good tone, 1 with okay and 2 with bad, as the checks at the end show.
        int level;
        std::string status;
    };
    const auto tile = [](int64_t missing, int64_t needsReview, int64_t waiting, int64_t flagged,
                         int64_t toReview) {
        AppTextTile made;
        made.missing = missing;
        made.needsReview = needsReview;
        made.waiting = waiting;
        made.flagged = flagged;
        made.toReview = toReview;
        return made;
    };
    // The first count that applies decides, and smaller worries behind it go unmentioned: 1200
    // missing hide the flagged one, and 2 flagged hide the one to review. Waiting drafts alone
    // keep the tile at level 0; they raise it to 1 when they are still to be reviewed.
    const std::vector<Case> cases{
        {tile(1200, 0, 2, 1, 0), 2, LocaleData::groupedInteger(1200) + " not translated"}, // missing first
        {tile(0, 0, 3, 2, 1), 2, "2 flagged by a reviewer"},
        {tile(0, 0, 3, 0, 3), 1, "3 waiting for review"},
        {tile(0, 4, 0, 0, 0), 1, "4 to check in Xcode"},
        {tile(0, 0, 5, 0, 0), 0, "5 ready to write"}, // green, with drafts to open
        {tile(0, 0, 0, 0, 0), 0, "Everything translated"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppTextCardTexts::tileLevel(c.tile), c.level) << c.status;
        EXPECT_EQ(AppTextCardTexts::tileStatus(c.tile), c.status);
    }
    EXPECT_EQ(AppTextCardTexts::tileTone(tile(0, 0, 5, 0, 0)), Tone::good);
    EXPECT_EQ(AppTextCardTexts::tileTone(tile(0, 1, 0, 0, 0)), Tone::okay);
    EXPECT_EQ(AppTextCardTexts::tileTone(tile(1, 0, 0, 0, 0)), Tone::bad);
}

} // namespace
} // namespace lumo::testing
