// The main-language step over a real store: the draft beside the live listing, and the edit sheet
// that approves it with the owner's changes.
#include "ModelFixture.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/languages/AgentPrompt.h"
#include "app/ui/mainlanguage/EditDraftSheet.h"
#include "app/ui/mainlanguage/KeywordChips.h"
#include "app/ui/mainlanguage/KeywordDiffChips.h"
#include "app/ui/mainlanguage/MarkedText.h"
#include "app/ui/mainlanguage/MainLanguageScreen.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Builds the main-language screen over the fixture's store. A test writes its app, keywords and
// draft first, because show() reads them once while it builds the screen.
class MainLanguageStep : public ModelFixture {
protected:
    MainLanguageScreen& show(const TrackedApp& app) {
        // The apps must be known to the model before one is selected, and the selection must have
        // loaded before the screen is built. The last settle() completes what showing it started.
        model().reloadApps();
        model().setSelectedAppID(app.id);
        settle();
        screen = std::make_unique<MainLanguageScreen>(model(), app);
        screen->resize(1100, 1400);
        screen->show();
        settle();
        return *screen;
    }

    std::unique_ptr<MainLanguageScreen> screen;
};

TEST_F(MainLanguageStep, WithoutADraftTheAgentTaskShows) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    show(app);
    // No draft means there is nothing to edit, so the link isn't there at all.
    EXPECT_EQ(screen->editLink(), nullptr);
    auto* prompt = screen->findChild<AgentPrompt*>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isVisibleTo(screen.get()));
}

TEST_F(MainLanguageStep, EditSheetApprovesOnlyAChangedDraftWithinTheLimits) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    addKeyword("a", "us", "dog trainer", {3});
    // Tracked but not among the draft's keywords, and without a rank. That makes it a word the
    // sheet offers as a chip.
    addKeyword("a", "us", "puppy", {});
    ListingText listing;
    listing.locale = "en-US";
    listing.name = "Alpha";
    // The space after the comma is deliberate: the chip click further down must remove it.
    listing.keywords = "dog, cat";
    const Proposal draft = server->addProposal("a", listing, "Dogs sell.", {}, "writer");
    show(app);
    ASSERT_NE(screen->editLink(), nullptr);
    screen->editLink()->click();
    EditDraftSheet* sheet = screen->editSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->approveButton().isEnabled()); // nothing changed yet

    // One letter is below the shortest name allowed. The text has changed, yet approval stays off,
    // so a change alone is not enough.
    sheet->editor("Name")->setPlainText("A");
    EXPECT_EQ(sheet->problems(), QStringList{"Name is too short."});
    EXPECT_FALSE(sheet->approveButton().isEnabled());

    sheet->editor("Name")->setPlainText("Alpha Dog");
    ASSERT_NE(sheet->chip("puppy"), nullptr);
    // Adds the word to the end of the keywords field. The field is written anew from its words, so
    // "dog, cat" becomes "dog,cat,puppy".
    sheet->chip("puppy")->click();
    EXPECT_EQ(sheet->text().keywords, "dog,cat,puppy"); // the chip rewrote the field with bare commas
    EXPECT_TRUE(sheet->approveButton().isEnabled());
    sheet->approveButton().click();
    settle();
    // Read from the store and not from the sheet: approving must save the edited texts together
    // with the new status.
    const auto stored = server->proposal(draft.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, "approved");
    EXPECT_EQ(stored->listing.name, "Alpha Dog");
    EXPECT_EQ(stored->listing.keywords, "dog,cat,puppy");
}

TEST_F(MainLanguageStep, RejectingTheDraftFallsBackToTheAgentTask) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    ListingText listing;
    listing.locale = "en-US";
    listing.subtitle = "Train your dog";
    const Proposal draft = server->addProposal("a", listing, "Dogs sell.", {}, "writer");
    show(app);
    // The draft brings a subtitle and no keywords; the row still counts one chip.
    EXPECT_EQ(screen->findChild<KeywordChips*>()->chipCount(), 1);
    ASSERT_NE(screen->rejectLink(), nullptr);
    screen->rejectLink()->click();
    settle();
    EXPECT_EQ(server->proposal(draft.id)->status, "rejected");
    // The link goes away with the draft, so the same draft can't be rejected twice.
    EXPECT_EQ(screen->rejectLink(), nullptr);
}

TEST(ListingDiffWidgets, MarksFollowTheWordDiff) {
    const KeywordDiffChips chips("dog,Cat,cat, bird", std::string("cat,fish"), KeywordDiffChips::Mark::added);
    // Case and spaces around a word don't count: "Cat" and "cat" are both found in "cat,fish",
    // while "dog" and "bird" are not and get a mark. A repeated word keeps its own entry.
    EXPECT_EQ(chips.marks(), (std::vector<bool>{true, false, false, true}));
    // Without a text to compare with, nothing is marked, rather than every word.
    const KeywordDiffChips unmarked("dog,cat", std::nullopt, KeywordDiffChips::Mark::removed);
    EXPECT_EQ(unmarked.marks(), (std::vector<bool>{false, false}));

    // A changed separator marks nothing; an accent does.
    const MarkedText text(WordDiff::marked("Dog/Cat café", "dog cat cafe"), Tone::good, false, ColorToken::text);
    // The slash against a space and the capitals are no difference, but "café" against "cafe" is.
    // The text itself stays as it was written.
    EXPECT_EQ(text.markedWords(), QStringList{"café"});
    EXPECT_EQ(text.toPlainText(), "Dog/Cat café");
}

} // namespace
} // namespace lumo::testing
