// The main-language step over a real store: the draft beside the live listing, and the edit sheet
// that approves it with the owner's changes.
#include "ModelFixture.h"
#include "PaintedTexts.h"
#include "SpokenTree.h"
#include "app/ui/agent/AgentPrompt.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Fades.h"
#include "app/ui/components/KeywordDiffChips.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/mainlanguage/EditDraftSheet.h"
#include "app/ui/mainlanguage/KeywordChips.h"
#include "app/ui/mainlanguage/LastReviewBanner.h"
#include "app/ui/mainlanguage/ListingFieldsDiff.h"
#include "app/ui/mainlanguage/MainLanguageScreen.h"
#include "app/ui/mainlanguage/MarkedText.h"
#include "app/ui/mainlanguage/WordPlanBoard.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTranslator>
#include <QVariantAnimation>
#include <algorithm>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Keeps the screen under test next to the model and store of the base fixture. Tests store their
// apps, keywords and drafts first and then call show(), directly or through one of the helpers.
class MainLanguageStep : public ModelFixture {
protected:
    // Reloads the apps first, so that one stored a moment ago can be selected, and settles before
    // the screen is made and again after it is shown. A second call replaces the screen, and
    // pointers into the old one die with it.
    MainLanguageScreen& show(const TrackedApp& app) {
        model().reloadApps();
        model().setSelectedAppID(app.id);
        settle();
        screen = std::make_unique<MainLanguageScreen>(model(), app);
        screen->resize(1100, 1400);
        screen->show();
        settle();
        return *screen;
    }
    // Shows app "a" with a draft of its English listing's subtitle.
    Proposal showEnglishDraft() {
        // An app sold in "us" has U.S. English as its main language, so this en-US draft is the
        // one the step shows.
        const TrackedApp app = addApp("a", "Alpha", {"us"});
        ListingText listing;
        listing.locale = "en-US";
        listing.subtitle = "Train your dog";
        const Proposal draft = server->addProposal("a", listing, "Dogs sell.", {}, "writer");
        show(app);
        return draft;
    }
    // Stores the app's main-language draft and opens it in the edit sheet.
    EditDraftSheet* editDraft(const TrackedApp& app, const ListingText& listing) {
        // Kept so that a test can look the draft up in the store by its id after the sheet has
        // changed or approved it.
        opened = server->addProposal(app.id, listing, "Dogs sell.", {}, "writer");
        show(app);
        // The link exists because a draft was stored just before; without one editLink() is null.
        // The sheet belongs to the screen, so callers get a plain pointer to it.
        screen->editLink()->click();
        return screen->editSheet();
    }

    // Declared in the derived class, so it is destroyed before the base fixture's own members.
    std::unique_ptr<MainLanguageScreen> screen;
    Proposal opened; // the draft editDraft stored
};

TEST_F(MainLanguageStep, WithoutADraftTheAgentTaskShows) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    show(app);
    // No proposal was stored, so there is nothing to edit and the step offers the agent's task in
    // its place.
    EXPECT_EQ(screen->editLink(), nullptr);
    auto* prompt = screen->findChild<AgentPrompt*>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isVisibleTo(screen.get()));

    ActionButton& copy = prompt->copyButton();
    EXPECT_EQ(copy.symbol(), "doc.on.doc");
    // "Copied" comes in with the quick spring, over the fading "Copy".
    Motion::setHeld(true);
    // Clicked while motion is held, so the fade over the button can be looked up and its duration
    // compared before it is gone.
    copy.click();
    CrossFade* fade = CrossFade::over(copy);
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->animation().duration(), Motion::springy().duration);
    Motion::setHeld(false);
    // The clipboard is emptied before each click, so the second round proves that a button already
    // reading "Copied" still copies.
    for (int click = 0; click < 2; ++click) {
        QApplication::clipboard()->clear();
        copy.click();
        EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Use Vantor Lumo to optimize"));
        EXPECT_EQ(copy.text(), "Copied");
        EXPECT_EQ(copy.symbol(), "checkmark");
    }
}

// Approved from the footer, whose button turns into the next step's, the focus moves to the status
// that now says "Approved".
TEST_F(MainLanguageStep, ApprovingMovesTheFocusToWhatSaysItIsApproved) {
    const Proposal draft = showEnglishDraft();
    screen->activateWindow();
    // Qt gives keyboard focus to a widget only in the active window, so the focus checks below
    // mean nothing until the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    ASSERT_NE(screen->editLink(), nullptr);
    screen->editLink()->setFocus(Qt::TabFocusReason);
    // Decided through the model and not by a control of the screen, so the screen has to learn of
    // it from the model and move the focus by itself.
    model().decideProposal(draft, true);
    settle();
    ASSERT_EQ(server->proposal(draft.id)->status, "approved");
    // Null here would mean that the focused widget went away without handing its focus on, which
    // leaves a keyboard user nowhere.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(screen->isAncestorOf(focused));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(focused)->text(QAccessible::Name), "Approved");
}

// Rejected from the card, whose Reject goes with it, the focus stays in the step on its title, which
// says the draft was rejected.
TEST_F(MainLanguageStep, RejectingMovesTheFocusToTheTitleThatSaysItIsRejected) {
    const Proposal draft = showEnglishDraft();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    auto buttons = screen->findChildren<QPushButton*>();
    const auto reject = std::find_if(buttons.begin(), buttons.end(), [](const QPushButton* button) {
        return button->text() == "Reject draft";
    });
    ASSERT_NE(reject, buttons.end());
    (*reject)->setFocus(Qt::TabFocusReason);
    (*reject)->click();
    // The click only starts the decision; the store and the screen are compared once it has run
    // through.
    settle();
    ASSERT_EQ(server->proposal(draft.id)->status, "rejected");
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(screen->isAncestorOf(focused));
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(focused);
    // The title keeps its own name, and the news of the rejection is heard as its description.
    EXPECT_EQ(heard->text(QAccessible::Name), "Your English (U.S.) listing");
    EXPECT_EQ(heard->text(QAccessible::Description), "English (U.S.) draft rejected");
}

TEST_F(MainLanguageStep, EditSheetApprovesOnlyAChangedDraftWithinTheLimits) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    // One keyword with a rank and one without any check, so that both kinds of chip value can be
    // heard below. The space in "dog, cat" matters too: a chip click later rewrites the field
    // without it.
    addKeyword("a", "us", "dog trainer", {3});
    addKeyword("a", "us", "puppy", {});
    ListingText listing;
    listing.locale = "en-US";
    listing.name = "Alpha";
    listing.keywords = "dog, cat";
    const Proposal draft = server->addProposal("a", listing, "Dogs sell.", {}, "writer");
    show(app);
    ASSERT_NE(screen->editLink(), nullptr);
    screen->editLink()->click();
    EditDraftSheet* sheet = screen->editSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->approveButton().isEnabled()); // nothing changed yet
    // Each field is heard by its label, not only shown it as a placeholder.
    for (const char* label : {"Name", "Subtitle"})
        EXPECT_EQ(QAccessible::queryAccessibleInterface(sheet->lineEditor(label))->text(QAccessible::Name),
                  label);
    for (const char* label : {"Keywords", "Description"})
        EXPECT_EQ(QAccessible::queryAccessibleInterface(sheet->boxEditor(label))->text(QAccessible::Name),
                  label);
    // The description editor, 150 high, on a rounded outline of radius 6 in the border colour.
    QWidget* outline = sheet->boxEditor("Description")->parentWidget();
    EXPECT_EQ(outline->height(), 150);
    // The outline is drawn into an image so that single pixels can be compared: the middle of the
    // top edge must carry the border colour, the corner must not.
    const QImage drawn = outline->grab().toImage();
    const QRgb border = Theme::color(ColorToken::border).rgb();
    EXPECT_EQ(drawn.pixel(drawn.width() / 2, 0), border) << "the edge";
    EXPECT_NE(drawn.pixel(0, 0), border) << "a rounded corner leaves its tip bare";
    // With a radius of 6 the corner turns around (6, 6). The middle of pixel (1, 1) is about 6.4
    // away from there, just outside the curve, while a square corner or a much smaller radius
    // would colour it.
    EXPECT_NE(drawn.pixel(1, 1), border);

    // A single letter is a change, yet it breaks the limit on the name's length: the button needs
    // both a changed text and an empty list of problems.
    sheet->lineEditor("Name")->setText("A");
    EXPECT_EQ(sheet->problems(), QStringList{"Name is too short."});
    EXPECT_FALSE(sheet->approveButton().isEnabled());
    const auto labels = sheet->findChildren<ThemedLabel*>();
    // The same sentence that problems() returns must also stand in the sheet for the owner to
    // read.
    const auto problem = std::find_if(labels.begin(), labels.end(), [](const ThemedLabel* label) {
        return label->text() == "Name is too short.";
    });
    ASSERT_NE(problem, labels.end());
    EXPECT_EQ((*problem)->colorToken(), ColorToken::bad) << "a problem is read in the bad colour";

    // A name of allowed length clears the problem again, so that the approval further down can go
    // through.
    sheet->lineEditor("Name")->setText("Alpha Dog");
    ASSERT_NE(sheet->chip("puppy"), nullptr);
    // A screen reader hears each chip as a toggle: its word, whether the field holds it, its rank.
    QAccessibleInterface* puppy = QAccessible::queryAccessibleInterface(sheet->chip("puppy"));
    ASSERT_TRUE(puppy);
    EXPECT_EQ(puppy->role(), QAccessible::Button);
    EXPECT_EQ(puppy->text(QAccessible::Name), "puppy");
    EXPECT_EQ(puppy->text(QAccessible::Value), "not checked yet");
    EXPECT_TRUE(puppy->state().checkable);
    EXPECT_FALSE(puppy->state().checked);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(sheet->chip("dog trainer"))->text(QAccessible::Value),
              "rank 3");
    sheet->chip("puppy")->click();
    EXPECT_EQ(sheet->text().keywords, "dog,cat,puppy"); // the chip rewrote the field with bare commas
    EXPECT_TRUE(puppy->state().checked) << "the field holds it now";
    // Painted after the click, so the colour is that of a word the field now holds.
    const PaintedTexts inField(*sheet->chip("puppy"));
    ASSERT_NE(inField.containing("puppy"), nullptr);
    EXPECT_EQ(inField.containing("puppy")->color, Theme::color(ColorToken::accent))
        << "the word takes the bright accent in the field";
    EXPECT_TRUE(sheet->approveButton().isEnabled());
    sheet->approveButton().click();
    settle();
    // Looked up under the id the draft had from the start: the changes and the approval both land
    // on the same proposal, not on a new one.
    const auto stored = server->proposal(draft.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, "approved");
    EXPECT_EQ(stored->listing.name, "Alpha Dog");
    EXPECT_EQ(stored->listing.keywords, "dog,cat,puppy");
}

// While the app's upload runs its drafts take no decision: the links and the sheet's button wait
// with the reason as their tip, and an approval refused as it is asked keeps the sheet, the owner's
// edit and the reason.
TEST_F(MainLanguageStep, WhileTheUploadRunsTheDraftWaitsAndARefusedEditStays) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    ListingText listing;
    listing.locale = "en-US";
    listing.name = "Alpha";
    listing.keywords = "dog";
    // A QPointer turns null when its widget is deleted, which lets the last check see that the
    // sheet has really gone.
    QPointer<EditDraftSheet> sheet = editDraft(app, listing);
    ASSERT_TRUE(sheet);
    sheet->lineEditor("Name")->setText("Alpha Dog");
    ASSERT_TRUE(sheet->approveButton().isEnabled());
    EXPECT_TRUE(sheet->notStored().isHidden());

    const QString held =
        "The upload to App Store Connect is still sending this app's drafts. Decide once it has finished.";
    stage().setUploadingAppID("a");
    settle();
    // The controls have different button types, so each is cast to QPushButton for one list to
    // hold them all.
    for (QPushButton* control :
         {static_cast<QPushButton*>(&sheet->approveButton()), static_cast<QPushButton*>(screen->editLink()),
          static_cast<QPushButton*>(screen->rejectLink())}) {
        EXPECT_FALSE(control->isEnabled()) << control->text().toStdString();
        EXPECT_EQ(control->toolTip(), held) << control->text().toStdString();
    }
    stage().setUploadingAppID(std::nullopt);
    settle();
    // Enabled again without another edit: the changed name outlived the wait.
    ASSERT_TRUE(sheet->approveButton().isEnabled());
    EXPECT_TRUE(screen->editLink()->isEnabled());
    EXPECT_TRUE(screen->editLink()->toolTip().isEmpty());

    // The upload starts as the owner approves: the refused approval keeps everything.
    stage().setUploadingAppID("a");
    // No settle() since the upload began, so the button can still be clicked and the refusal comes
    // from the decision itself. A disabled button would ignore the click and no reason would
    // appear.
    sheet->approveButton().click();
    settle();
    ASSERT_TRUE(sheet) << "the sheet stays open";
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->notStored().isHidden());
    EXPECT_EQ(sheet->notStored().text(),
              "The upload to App Store Connect is still sending this app's drafts, so the draft stays as it "
              "is. Decide again once the upload has finished.");
    EXPECT_EQ(sheet->lineEditor("Name")->text(), "Alpha Dog");
    // The refusal leaves the store alone: still a draft, still under the old name, while the field
    // keeps the new one.
    EXPECT_EQ(server->proposal(opened.id)->status, "draft");
    EXPECT_EQ(server->proposal(opened.id)->listing.name, "Alpha");

    stage().setUploadingAppID(std::nullopt);
    settle();
    // The same sheet is asked again and stores the edit typed before the refusal.
    sheet->approveButton().click();
    settle();
    EXPECT_EQ(server->proposal(opened.id)->status, "approved");
    EXPECT_EQ(server->proposal(opened.id)->listing.name, "Alpha Dog");
    // Widgets given to deleteLater() are freed when their deferred-delete event is delivered.
    // Sending those events here makes the pointer's state certain.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(sheet) << "stored, the sheet closes";
}

TEST_F(MainLanguageStep, EditSheetKeepsLineBreaksOutOfOneLineFieldsAndReturnApproves) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    ListingText listing;
    listing.locale = "en-US";
    listing.name = "Alpha";
    listing.keywords = "dog";
    listing.whatsNew = "Fixes";
    EditDraftSheet* sheet = editDraft(app, listing);
    ASSERT_NE(sheet, nullptr);
    // The sheet is laid out before its positions and the height of the one-line box are read.
    settle();
    ASSERT_NE(sheet->lineEditor("Name"), nullptr);
    ASSERT_NE(sheet->lineEditor("Subtitle"), nullptr);
    QPlainTextEdit* keywords = sheet->boxEditor("Keywords");
    QPlainTextEdit* whatsNew = sheet->boxEditor("What's New");
    ASSERT_NE(keywords, nullptr);
    ASSERT_NE(whatsNew, nullptr);
    const auto codes = sheet->findChildren<QLabel*>();
    const auto beside = std::ranges::find_if(codes, [](QLabel* label) { return label->text() == "en-US"; });
    ASSERT_NE(beside, codes.end());
    EXPECT_NEAR((*beside)->geometry().center().y(), sheet->titleLabel().geometry().center().y(), 2)
        << "the locale code sits on the title's line";
    EXPECT_EQ(sheet->titleLabel().pos(), QPoint(20, 20)) << "padded 20 on every edge";

    // Grows from one line as the text wraps, to four at most.
    const int oneLine = keywords->height();
    // The phrase has 23 characters, so 8 of them make 184, enough to wrap, and 40 make 920, enough
    // to pass four lines.
    keywords->setPlainText(QString("photo editor, filters, ").repeated(8));
    EXPECT_GT(keywords->height(), oneLine);
    keywords->setPlainText(QString("photo editor, filters, ").repeated(40));
    // One-line height already includes the margins, so four line spacings on top of it leave room
    // for them in any style.
    EXPECT_LE(keywords->height(), 4 * keywords->fontMetrics().lineSpacing() + oneLine);
    keywords->setPlainText("dog");

    // Typed, set or pasted, a line break never reaches the name, the subtitle or the keywords.
    sheet->lineEditor("Name")->setText("Alpha\nDog");
    // A carriage return and line feed together count as one break and give one space: "Sit stay",
    // not two spaces.
    sheet->lineEditor("Subtitle")->setText("Sit\r\nstay");
    QApplication::clipboard()->setText("cat\npuppy");
    keywords->setFocus();
    keywords->moveCursor(QTextCursor::End);
    // Pasted straight behind "dog", with the break folded to a space and no comma put in: "dogcat
    // puppy".
    keywords->paste();
    // Shift-Return asks for a line break, which the keywords box refuses, so the text below ends
    // without one.
    QTest::keyClick(keywords, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(sheet->text().name, "Alpha Dog");
    EXPECT_EQ(sheet->lineEditor("Name")->text(), "Alpha Dog");
    EXPECT_EQ(sheet->text().subtitle, "Sit stay");
    EXPECT_EQ(sheet->text().keywords, "dogcat puppy");
    // What's New holds line breaks: Shift-Return makes one there.
    whatsNew->setFocus();
    whatsNew->moveCursor(QTextCursor::End);
    // The same key as in the keywords box, with the opposite result, because this field may span
    // lines.
    QTest::keyClick(whatsNew, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(sheet->text().whatsNew, "Fixes\n");

    // Return in a box is the sheet's default button, not a new line.
    ASSERT_TRUE(sheet->approveButton().isEnabled());
    // The name and subtitle were changed above, so the button is enabled and plain Return can
    // press it. The stored keywords show that the key left no line break behind.
    QTest::keyClick(keywords, Qt::Key_Return);
    settle();
    const auto stored = server->proposal(opened.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, "approved");
    EXPECT_EQ(stored->listing.name, "Alpha Dog");
    EXPECT_EQ(stored->listing.keywords, "dogcat puppy");
}

// Shows every text of the edit sheet in another language while it lives.
class SheetInAnotherLanguage : public QTranslator {
public:
    // Installs itself while it is being made and removes itself when destroyed, so the translation
    // lasts exactly as long as the object and cannot reach later tests.
    SheetInAnotherLanguage() { QCoreApplication::installTranslator(this); }
    ~SheetInAnotherLanguage() override { QCoreApplication::removeTranslator(this); }
    // A translator that has loaded no file would call itself empty, though this one makes up its
    // texts as they are asked for.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        // The context is the name of the class that asks. It is matched by a part of it, so a
        // namespace in front does not matter. The null string for other contexts leaves their
        // texts as they are.
        if (!QByteArray(context).contains("EditDraftSheet")) return {};
        // "Name" becomes "«Name»", so code that looks for a shown English word no longer finds it.
        return QStringLiteral("«%1»").arg(QString::fromUtf8(source));
    }
};

TEST_F(MainLanguageStep, EditSheetWaitsForARealEditAndItsChipsWorkInAnyLanguage) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    addKeyword("a", "us", "puppy", {});
    ListingText listing;
    listing.locale = "en-US";
    listing.name = "Dog\nTrainer";
    listing.subtitle = "Sit\r\nstay";
    listing.keywords = "dog,\ncat";
    server->addProposal("a", listing, "Dogs sell.", {}, "writer");
    // Installed after the draft is stored and before the screen exists, so the sheet is built with
    // the translated texts from the start.
    const SheetInAnotherLanguage translated;
    show(app);
    screen->editLink()->click();
    EditDraftSheet* sheet = screen->editSheet();
    ASSERT_NE(sheet, nullptr);
    // The editor is still found by "Name" although the sheet shows "«Name»": the lookup goes by
    // the source word and not by what is displayed.
    EXPECT_EQ(sheet->lineEditor("Name")->text(), "Dog Trainer");
    EXPECT_FALSE(sheet->approveButton().isEnabled()) << "folding the line breaks is no edit";

    ASSERT_NE(sheet->chip("puppy"), nullptr);
    sheet->chip("puppy")->click();
    // The stored "dog,\ncat" is split into its words and joined again with the new one, which
    // drops the line break.
    EXPECT_EQ(sheet->boxEditor("Keywords")->toPlainText(), "dog,cat,puppy");
    EXPECT_TRUE(sheet->approveButton().isEnabled());
}

TEST_F(MainLanguageStep, OfflineTheDraftWaitsToBeCompared) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    ListingText listing;
    listing.locale = "en-US";
    listing.keywords = "dog,puppy";
    server->addProposal("a", listing, "Dogs sell.", {}, "writer");
    show(app);
    // No listing was handed to the model, so the step has a draft and nothing to hold it against.
    ASSERT_FALSE(model().listing());
    EXPECT_TRUE(showsLabel(
        *screen, "The live listing wasn't read from App Store Connect, so the draft can't be compared yet."));
    // Each chip stands for one word of "dog,puppy". The two entries show that the words are still
    // listed, both unmarked because nothing is known about the live field.
    auto* diff = screen->findChild<ListingFieldsDiff*>();
    ASSERT_NE(diff, nullptr);
    EXPECT_TRUE(showsLabel(*diff, "Not read from App Store Connect"));
    for (const auto* chips : diff->findChildren<KeywordDiffChips*>())
        EXPECT_EQ(chips->marks(), (std::vector<bool>{false, false}));
}

TEST_F(MainLanguageStep, AWordRankChipIsHeardAsItsPhraseWithTheRankInWords) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    // Three states of a word: "dog" has a rank, "cat" was checked without being found, and "puppy"
    // is no stored keyword at all, which reads the same as one not yet checked.
    addKeyword("a", "us", "dog", {3});
    addKeyword("a", "us", "cat", {std::nullopt});
    ListingText listing;
    listing.locale = "en-US";
    listing.keywords = "dog,cat,puppy";
    server->addProposal("a", listing, "Dogs sell.", {}, "writer");
    show(app);
    auto* chips = screen->findChild<KeywordChips*>();
    ASSERT_NE(chips, nullptr);
    // The names a screen reader would meet within the chips. The phrase and its rank must come as
    // one name, since "#3" alone says nothing about which word it belongs to.
    const QStringList spoken = spokenNames(*chips);
    for (const char* chip : {"dog, rank 3", "cat, not in the top 200", "puppy, not checked yet"})
        EXPECT_TRUE(spoken.contains(chip)) << chip << ": " << spoken.join(" | ").toStdString();
    EXPECT_FALSE(spoken.contains("#3")) << "the rank is not read apart from its phrase";
}

TEST_F(MainLanguageStep, RejectingTheDraftFallsBackToTheAgentTask) {
    const Proposal draft = showEnglishDraft();
    // This draft has a subtitle and no keywords, and still gives one chip.
    EXPECT_EQ(screen->findChild<KeywordChips*>()->chipCount(), 1);
    ASSERT_NE(screen->rejectLink(), nullptr);
    screen->rejectLink()->click();
    settle();
    EXPECT_EQ(server->proposal(draft.id)->status, "rejected");
    // The link goes with the draft it would reject, so a second rejection cannot be asked for.
    EXPECT_EQ(screen->rejectLink(), nullptr);
    auto* task = screen->findChild<AgentPrompt*>();
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(task->isVisibleTo(screen.get()));
    EXPECT_TRUE(
        showsLabel(*task, "\u201CUse Vantor Lumo to optimize the English (U.S.) App Store listing for Alpha. "
                          "Research keywords first, then propose a new name, subtitle and keyword "
                          "field.\u201D"));
}

// A long rationale wraps at least 12 points short of the card's edge, where its pill row reaches.
TEST_F(MainLanguageStep, TheRationaleKeepsTwelvePointsFreeBeforeTheCardsEdge) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    ListingText listing;
    listing.locale = "en-US";
    listing.subtitle = "Train your dog";
    std::string rationale;
    // Twelve sentences are more than one line of the 1100 wide screen can hold, so the label has
    // to wrap.
    for (int sentence = 0; sentence < 12; ++sentence)
        rationale += "Dog owners search for trainers far more than for tricks. ";
    server->addProposal("a", listing, rationale, {}, "writer");
    show(app);
    auto* label = screen->findChild<ThemedLabel*>("mainLanguageRationale");
    ASSERT_NE(label, nullptr);
    QWidget* card = label->parentWidget();
    // The card's inner rectangle less its layout margins is the room the label could fill at most.
    const QRect content = card->contentsRect() - card->layout()->contentsMargins();
    EXPECT_GT(label->height(), 2 * label->fontMetrics().height()) << "wraps";
    // Together with the next check this leaves one pixel of play: if the room ends at 1000, the
    // label must end at 987 or 988. The first bound keeps the gap, the second keeps the label from
    // being needlessly narrow.
    EXPECT_LE(label->geometry().right(), content.right() - 12);
    EXPECT_GE(label->geometry().right(), content.right() - 13) << "and takes the rest of the width";
}

TEST_F(MainLanguageStep, WordPlanFollowsAChangedHomeCountryAndRejectLooksDestructive) {
    TrackedApp app = addApp("a", "Alpha", {"de"});
    ListingText listing;
    listing.locale = "en-US";
    listing.subtitle = "Train your dog";
    server->addProposal("a", listing, "Dogs sell.", {}, "writer");
    show(app);
    auto* plan = screen->findChild<WordPlanBoard*>();
    ASSERT_NE(plan, nullptr);
    // The app is not sold in "us", the country of its en-US listing, so the plan falls back to the
    // one country it has.
    EXPECT_EQ(plan->country(), "de");
    ASSERT_NE(screen->rejectLink(), nullptr);
    EXPECT_TRUE(screen->rejectLink()->isDestructive());

    app.countries = {"us", "de"}; // the main language's own country joins
    server->saveApp(app);
    model().reloadApps();
    settle();
    EXPECT_EQ(model().homeCountry(), "us");
    // The pointer was taken before the change, so this is the same board following the new country
    // and not one made for it.
    EXPECT_EQ(plan->country(), "us") << "without reopening the step";
}

TEST_F(MainLanguageStep, ReviewLessonLeadsAndWordPlanSitsAboveTheWordRanks) {
    TrackedApp app = addApp("a", "Alpha", {"us"});
    app.storeID = 42; // a live app, so its release has a review
    server->saveApp(app);
    addKeyword("a", "us", "stopwatch", {20, 5, 4});
    // Ten days before the fixture's clock, as seconds: old enough for the banner to have a lesson
    // from its review.
    server->saveRelease("a", "2.1", schedule.now() - 10 * 86'400, "owner", std::nullopt);
    ListingText listing;
    listing.locale = "en-US";
    listing.subtitle = "Stopwatch and timer";
    server->addProposal("a", listing, "Timers sell.", {}, "writer");
    // A new model is made once everything is stored, so that starting it works out the review and
    // the word plan from the complete data.
    makeModel();
    model().start();
    show(app);

    auto* banner = screen->findChild<LastReviewBanner*>();
    auto* plan = screen->findChild<WordPlanBoard*>();
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(plan, nullptr);
    ASSERT_TRUE(banner->isVisibleTo(screen.get()));
    ASSERT_TRUE(plan->isVisibleTo(screen.get()));
    // The sections may have different parents, so each top edge is converted to the screen's
    // coordinates before two are compared.
    const auto top = [this](const QWidget* widget) { return widget->mapTo(screen.get(), QPoint()).y(); };
    EXPECT_LT(top(banner), top(screen->findChild<ListingFieldsDiff*>()))
        << "the lesson comes before the diff";
    EXPECT_LT(top(screen->rejectLink()), top(plan)) << "the plan follows the draft's reasons";
    EXPECT_LT(top(plan), top(screen->findChild<KeywordChips*>()));

    screen->rejectLink()->click(); // the sections around them are remade; they stay in place
    settle();
    // Delivers the deferred deletions, so that the lookups below find the remade sections and not
    // replaced ones still waiting to be freed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Lays the screen out at once; otherwise the positions compared below could date from before
    // the rejection.
    screen->layout()->activate();
    // The same pointer as before: the banner was kept, not made again like the sections around it.
    EXPECT_EQ(screen->findChild<LastReviewBanner*>(), banner);
    ASSERT_NE(screen->findChild<AgentPrompt*>(), nullptr);
    EXPECT_LT(top(plan), top(screen->findChild<AgentPrompt*>())) << "the agent task stays last";

    banner->seeReviewButton().click();
    EXPECT_EQ(model().step(), Step::review) << "the lesson leads to its review";
}

TEST(ListingDiffWidgets, MarksFollowTheWordDiff) {
    const KeywordDiffChips chips("dog,Cat,cat, bird", std::string("cat,fish"), KeywordDiffChips::Mark::added,
                                 "en-US");
    // Against "cat,fish", "dog" and "bird" are new and marked. "Cat" and "cat" both match whatever
    // their case, and the space before "bird" is no part of the word. "fish" gets no chip, as only
    // the first list is shown.
    EXPECT_EQ(chips.marks(), (std::vector<bool>{true, false, false, true}));
    // With no other list to compare with, no word counts as removed. That differs from an empty
    // list, which would be a real value.
    const KeywordDiffChips unmarked("dog,cat", std::nullopt, KeywordDiffChips::Mark::removed, "en-US");
    EXPECT_EQ(unmarked.marks(), (std::vector<bool>{false, false}));

    // A changed separator marks nothing; an accent does.
    const MarkedText text(WordDiff::marked("Dog/Cat café", "dog cat cafe", "en"), Tone::good, false,
                          ColorToken::text);
    // The slash against the space and the capitals against small letters make no difference;
    // "café" against "cafe" is another word.
    EXPECT_EQ(text.markedWords(), QStringList{"café"});
    EXPECT_EQ(text.toPlainText(), "Dog/Cat café");
}

// A proposed value is a read-only text field, heard by its row and column rather than by nothing.
TEST(ListingDiffWidgets, EachValueIsHeardByItsRowAndColumn) {
    ListingText now;
    now.subtitle = "Old words";
    ListingText proposed = now;
    proposed.subtitle = "New words";
    // Both sides have a subtitle, so its row holds two text fields that differ to a listener only
    // by the column in their names.
    ListingFieldsDiff diff(now, proposed, MainLanguageTexts::LiveListing::read);
    QStringList names;
    for (MarkedText* value : diff.findChildren<MarkedText*>())
        names << QAccessible::queryAccessibleInterface(value)->text(QAccessible::Name);
    EXPECT_TRUE(names.contains("Subtitle, proposed")) << names.join(" | ").toStdString();
    EXPECT_TRUE(names.contains("Subtitle, now")) << names.join(" | ").toStdString();
}

// With the listing read, a field it lacks marks every proposed word; unread, nothing is marked and
// each "Now" cell says so.
TEST(ListingDiffWidgets, AnUnreadListingMarksNothing) {
    using Live = MainLanguageTexts::LiveListing;
    ListingText proposed;
    proposed.subtitle = "Train your dog";
    proposed.keywords = "dog,puppy";
    // The listing is missing in both rounds; `live` alone says whether it was read and lacks the
    // fields or was not read at all.
    for (const Live live : {Live::read, Live::notRead}) {
        // Declared before the diff, so the diff is destroyed first and takes itself out of its
        // parent, which would otherwise try to delete it.
        QWidget window;
        ListingFieldsDiff diff(std::nullopt, proposed, live, &window);
        const bool read = live == Live::read;
        std::vector<bool> marks;
        for (const auto* chips : diff.findChildren<KeywordDiffChips*>())
            marks.insert(marks.end(), chips->marks().begin(), chips->marks().end());
        // Two keywords, both marked when the listing was read and neither when it was not.
        EXPECT_EQ(marks, (std::vector<bool>{read, read}));
        QStringList marked;
        for (const auto* text : diff.findChildren<MarkedText*>())
            marked << text->markedWords();
        EXPECT_EQ(marked, (read ? QStringList{"Train", "your", "dog"} : QStringList{}));
        EXPECT_EQ(showsLabel(window, "Not read from App Store Connect"), !read);
    }
}

// Each row is padded 14 on every edge, its label standing level with the "Now" heading beside it.
TEST(ListingDiffWidgets, TheLabelStandsLevelWithTheHeadingsFourteenInFromTheEdge) {
    ListingText now;
    now.name = "Alpha";
    QWidget window;
    auto* diff = new ListingFieldsDiff(now, std::nullopt, MainLanguageTexts::LiveListing::read, &window);
    // Given the height it asks for itself, so that no spare room shifts the label or the heading.
    diff->resize(800, diff->sizeHint().height());
    window.resize(800, diff->height());
    window.show();
    QCoreApplication::processEvents();
    const auto labels = diff->findChildren<ThemedLabel*>();
    // Compares without regard to case, so that a heading shown in capitals is still found. Null
    // when no label has the text.
    const auto find = [&](const QString& text) -> const ThemedLabel* {
        for (const ThemedLabel* label : labels)
            if (label->text().compare(text, Qt::CaseInsensitive) == 0) return label;
        return nullptr;
    };
    const ThemedLabel* name = find("Name");
    const ThemedLabel* heading = find("Now");
    ASSERT_TRUE(name && heading);
    // Converted to the diff's coordinates, since the label and the heading may sit in different
    // inner widgets.
    const QPoint nameAt = name->mapTo(diff, QPoint(0, 0));
    EXPECT_EQ(nameAt, QPoint(14, 14));
    EXPECT_EQ(heading->mapTo(diff, QPoint(0, 0)).y(), nameAt.y());
}

// A removed word's background is the bad colour at 0.12 in either appearance, still red on the card.
TEST(ListingDiffWidgets, MarkedWordsTakeTheSoftToneInEitherAppearance) {
    for (const bool dark : {false, true}) {
        Appearance::shared().setOverride(dark);
        // Of "Dog cat" only "cat" is missing from "dog", so it is the one word with a background.
        const MarkedText removed(WordDiff::marked("Dog cat", "dog", "en"), Tone::bad, true,
                                 ColorToken::secondaryText);
        QTextCursor cursor(removed.document());
        // charFormat() describes the character before the cursor. In "Dog cat" the "c" is at 4, so
        // the cursor goes to 5.
        cursor.setPosition(5);
        const QColor fill = cursor.charFormat().background().color();
        const QColor surface = Theme::color(ColorToken::surface);
        const double alpha = fill.alphaF();
        // The tolerance covers an alpha rounded to 8 bits, where 0.12 becomes 31/255, about
        // 0.1216.
        EXPECT_NEAR(alpha, 0.12, 0.005) << "dark: " << dark;
        // rgb() leaves the alpha out, so this compares the hue alone, apart from the strength
        // checked above.
        EXPECT_EQ(fill.rgb(), Theme::color(ColorToken::bad).rgb()) << "dark: " << dark;
        // Mixes the see-through fill with the card behind it to get what the eye sees. A red of
        // 200 at 0.12 over a surface of 30, for example, gives 24 + 26.4, cut to 50.
        const int red = static_cast<int>(fill.red() * alpha + surface.red() * (1 - alpha));
        const int blue = static_cast<int>(fill.blue() * alpha + surface.blue() * (1 - alpha));
        // Measured as the change from the bare card: red has to gain more than twice what blue
        // does, or the tint would look grey.
        EXPECT_GT(red - surface.red(), 2 * (blue - surface.blue())) << "still the bad colour's red";
    }
    // The appearance is shared by everything in the process, so the override is lifted for the
    // tests that follow.
    Appearance::shared().setOverride(std::nullopt);
}

TEST(ListingDiffWidgets, MarkedTextTakesTheNewColoursWhenTheAppearanceChanges) {
    // Starts from a fixed light appearance, so that the switch below is a change whatever the
    // system uses.
    Appearance::shared().setOverride(false);
    const MarkedText text(WordDiff::marked("Dog cat", "dog", "en"), Tone::good, false, ColorToken::text);
    // The text and background colours of the character at `position`. The cursor goes one further
    // because charFormat() looks at the character before it: 0 reads the "D" of "Dog", 4 the "c"
    // of "cat".
    const auto inkAndFill = [&text](int position) {
        QTextCursor cursor(text.document());
        cursor.setPosition(position + 1);
        const QTextCharFormat format = cursor.charFormat();
        return std::pair(format.foreground().color(), format.background().color());
    };
    const auto lightPlain = inkAndFill(0);
    const auto lightMarked = inkAndFill(4);
    // The text was made in the light appearance and is not made again, so its existing document
    // has to be recoloured.
    Appearance::shared().setOverride(true);
    EXPECT_EQ(inkAndFill(0).first, Theme::color(ColorToken::text)) << "the words stay readable in dark";
    EXPECT_NE(inkAndFill(0).first, lightPlain.first);
    EXPECT_EQ(inkAndFill(4).second, Theme::softFill(Tone::good));
    EXPECT_NE(inkAndFill(4).second, lightMarked.second);
    // Recolouring must not go over the words a second time: the marked list still has one entry
    // and the text is unchanged.
    EXPECT_EQ(text.markedWords(), QStringList{"cat"}) << "the same words, marked once";
    EXPECT_EQ(text.toPlainText(), "Dog cat");
    Appearance::shared().setOverride(std::nullopt);
}

} // namespace
} // namespace lumo::testing
