// The app text step over the real model and a String Catalog in a temporary folder: the project
// choice, the language tiles and their drafts, and discarding drafts after asking.
#include "FirstBaselines.h"
#include "ModelFixture.h"
#include "PaintedTexts.h"
#include "app/model/PlaceNames.h"
#include "app/model/apptext/AppTextDraftRows.h"
#include "app/model/apptext/AppTextScreenModel.h"
#include "app/ui/agent/AgentPrompt.h"
#include "app/ui/apptext/AppTextScreen.h"
#include "app/ui/apptext/DraftList.h"
#include "app/ui/apptext/DraftListDelegate.h"
#include "app/ui/apptext/DraftListModel.h"
#include "app/ui/apptext/HardCodedText.h"
#include "app/ui/apptext/LanguageCoverageTile.h"
#include "app/ui/apptext/WorkSizeCard.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Disclosure.h"
#include "app/ui/components/ExpandBox.h"
#include "app/ui/components/HowItWorks.h"
#include "app/ui/components/LimitedText.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/window/StepScreens.h"
#include "apptext/WorkSize.h"
#include "fakes/ScopedEnvironment.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVariantAnimation>
#include <filesystem>
#include <fstream>

namespace lumo::testing {
namespace {

// Alpha ("a", bundle id com.example.alpha) and Beta ("b"); a catalog of "Save", "Cancel" and
// "Delete" with French done for "Cancel" only. Motion is held: a test moves it to its end.
class AppTextView : public ModelFixture {
protected:
    // The cache folder is moved into the test's temporary folder before any test body runs. The
    // folder belongs to the base class, so it exists by the time this member is initialised.
    AppTextView() : cache("XDG_CACHE_HOME", folder.file("cache")) {
        Motion::setHeld(true);
        app = addApp("a", "Alpha");
        // The search for a project compares this bundle ID with the ones in project files, so it
        // has to be saved with the app.
        app.bundleID = "com.example.alpha";
        server->saveApp(app);
        addApp("b", "Beta");
        // Writing the catalog doesn't make it the app's source: that takes useCatalog(), and a
        // test that leaves it out starts without a source.
        catalog =
            writeFile("Alpha/Localizable.xcstrings", R"({"sourceLanguage":"en","version":"1.0","strings":{
            "Save":{},"Cancel":{"localizations":{"fr":{"stringUnit":{"state":"translated","value":"Annuler"}}}},
            "Delete":{}}})");
    }
    ~AppTextView() override {
        // Closed here, in the derived destructor, because the cache member goes right after this
        // body and puts the environment variable back; the model has to be done by then.
        closeModel();
        // The hold is shared by the whole process, so it must be lifted for the tests that follow.
        Motion::setHeld(false);
    }

    // Makes missing parent folders and replaces a file of the same name. The stream is a temporary
    // and closes at the end of its statement, so the file is complete when the path is returned.
    std::string writeFile(const std::string& name, const std::string& text) {
        const std::string path = folder.file(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    void useCatalog() { server->setAppSetting("a", "stringCatalog", catalog, schedule.now()); }
    // Saves one draft per key straight to the store. The back-translation is the key itself, which
    // is also the English text here, so these drafts count as faithful. The tests call it before
    // open(), so that the screen loads them.
    void draft(const std::string& language, const std::vector<std::string>& keys) {
        std::vector<StringDraft> drafts;
        for (const std::string& key : keys)
            drafts.push_back({language, key, "Traduit " + key, key, "claude"});
        server->saveStringDrafts("a", language, drafts);
    }
    // Selects Alpha, makes the screen the way the window does and shows it. The cast holds because
    // the step asked for is appText. The width of 1100 leaves room for two tiles side by side,
    // which the keyboard test needs.
    std::unique_ptr<AppTextScreen> open() {
        model().reloadApps();
        settle();
        model().setSelectedAppID("a");
        settle();
        std::unique_ptr<AppTextScreen> screen(
            static_cast<AppTextScreen*>(StepScreens::make(Step::appText, model(), app)));
        screen->resize(1100, 900);
        screen->show();
        settle();
        return screen;
    }
    // Takes the held animations under the root to their last frame, then handles the events this
    // causes, such as hiding a card that has faded out.
    static void finishMotions(QWidget& root) {
        for (QVariantAnimation* animation : root.findChildren<QVariantAnimation*>())
            animation->setCurrentTime(animation->duration());
        QCoreApplication::processEvents();
    }
    // Returns null for a language without a tile. Tests that go on to read the tile assert on it
    // first.
    static LanguageCoverageTile* tile(AppTextScreen& screen, const std::string& language) {
        for (LanguageCoverageTile* tile : screen.tiles())
            if (tile->tile().language == language) return tile;
        return nullptr;
    }

    ScopedEnvironment cache;
    TrackedApp app;
    std::string catalog;
};

// The total stands beside the headline in the title-3 size, semibold, with digits of one width.
TEST(AppTextWorkSizeCard, TheTotalIsInTheTitle3Size) {
    WorkSize size;
    size.store = {{"description", 1200, 1}};
    WorkSizeCard card;
    card.set(size);
    const ThemedLabel* total = nullptr;
    // The card has no accessor for its total, so the label is found by how its text begins.
    for (const auto* label : card.findChildren<ThemedLabel*>())
        if (label->text().startsWith("about ")) total = label;
    ASSERT_TRUE(total);
    EXPECT_EQ(total->font().pixelSize(), 15);
    EXPECT_EQ(total->font().weight(), QFont::DemiBold);
    // Compares the font families alone: the tabular font is asked for in the callout style, while
    // the size and weight are checked above.
    EXPECT_EQ(total->font().families(), Theme::tabularFont(TextStyle::callout).families());
    // Baselines depend on the layout, so the card needs a size, a show and a round of events
    // before they are measured.
    card.resize(500, 300);
    card.show();
    QCoreApplication::processEvents();
    const ThemedLabel* title = nullptr;
    for (const auto* label : card.findChildren<ThemedLabel*>())
        if (label->text() == "Words per language") title = label;
    ASSERT_TRUE(title);
    EXPECT_EQ(firstBaseline(card, *total), firstBaseline(card, *title)) << "on the headline's first baseline";
}

TEST_F(AppTextView, WithoutASourceOffersTheProjectFoundAndExplainsTheSteps) {
    writeFile("Developer/Alpha/Alpha.xcodeproj/project.pbxproj",
              "{\n\tPRODUCT_BUNDLE_IDENTIFIER = com.example.alpha;\n}\n");
    // The search looks under the home folder. Pointing HOME at the temporary folder makes it find
    // the project written above and none of the user's, and lets the path be shown with "~". It
    // has to be set before the screen opens.
    ScopedEnvironment home("HOME", folder.path().string());
    auto screen = open();
    ASSERT_TRUE(screen->projectChoice());
    EXPECT_TRUE(screen->projectChoice()->isVisibleTo(screen.get()));
    EXPECT_FALSE(screen->coverage()) << "made only when a source is loaded";
    EXPECT_FALSE(screen->loadingRow().isVisibleTo(screen.get()));
    EXPECT_EQ(screen->sourceButton().text(), "Choose Xcode project…");
    EXPECT_TRUE(
        showsLabel(*screen, "Found ~/Developer/Alpha/Alpha.xcodeproj, which builds this app's bundle ID."));

    auto* guide = screen->findChild<HowItWorks*>();
    ASSERT_TRUE(guide);
    for (const char* number : {"1", "2", "3"})
        EXPECT_TRUE(showsLabel(*guide, number)) << number;
    EXPECT_FALSE(showsLabel(*guide, "4"));
    EXPECT_TRUE(showsLabel(*guide, "Your agent translates"));

    // Using the found project stores it as the app's strings source.
    for (auto* button : screen->projectChoice()->findChildren<QPushButton*>())
        if (button->text() == "Use this project") QTest::mouseClick(button, Qt::LeftButton);
    settle();
    // The project bundle is stored, not the project.pbxproj inside it that held the bundle ID.
    EXPECT_EQ(server->appSetting("a", "stringCatalog"), folder.file("Developer/Alpha/Alpha.xcodeproj"));
}

TEST_F(AppTextView, ASourceThatCannotBeReadShowsItsErrorAndKeepsTheChoice) {
    // The setting names a file that was never written, so a source is chosen but loading it fails.
    server->setAppSetting("a", "stringCatalog", folder.file("Missing/Localizable.xcstrings"), schedule.now());
    auto screen = open();
    EXPECT_TRUE(screen->errorCard().isVisibleTo(screen.get()));
    // The project choice is for an app without a source; one that can't be read still counts as
    // chosen, and the source button remains as the way to another.
    EXPECT_FALSE(screen->projectChoice());
    EXPECT_FALSE(screen->coverage());
    EXPECT_TRUE(screen->sourceButton().isVisibleTo(screen.get()));

    // The chooser opens without a nested event loop; cancelling it changes nothing.
    QTest::mouseClick(&screen->sourceButton(), Qt::LeftButton);
    ASSERT_TRUE(screen->chooser());
    screen->chooser()->reject();
    settle();
    EXPECT_EQ(server->appSetting("a", "stringCatalog"), folder.file("Missing/Localizable.xcstrings"));
}

TEST_F(AppTextView, WithoutOtherLanguagesSaysSoAndAsksNoAgent) {
    // Replaces the fixture's catalog path, so useCatalog() stores this one, which holds no
    // language but its source.
    catalog = writeFile("Alpha/English.xcstrings",
                        R"({"sourceLanguage":"en","version":"1.0","strings":{"Save":{}}})");
    useCatalog();
    auto screen = open();
    ASSERT_TRUE(screen->coverage());
    EXPECT_TRUE(screen->coverage()->isVisibleTo(screen.get()));
    EXPECT_FALSE(screen->projectChoice());
    EXPECT_EQ(screen->sourceButton().text(), "Change…");
    EXPECT_TRUE(screen->noLanguages()->isVisibleTo(screen.get()));
    // With no other language there is nothing to translate, so neither tiles nor a task for an
    // agent are made.
    EXPECT_TRUE(screen->tiles().empty());
    EXPECT_FALSE(screen->agentPrompt());
    EXPECT_TRUE(showsLabel(*screen, "languages")) << "0 languages";
    EXPECT_TRUE(showsLabel(*screen, "English.xcstrings"));
    EXPECT_TRUE(showsLabel(*screen, "source English")) << "a single catalog names no Info.plist";
}

// The language tiles are one Tab stop, the arrow keys going from tile to tile, and a screen reader
// meets them as a table of its cells.
TEST_F(AppTextView, TheLanguageTilesAreOneTabStopAndATable) {
    useCatalog();
    draft("fr", {"Save", "Delete"});
    draft("de", {"Save"});
    auto screen = open();
    ASSERT_EQ(screen->tiles().size(), 2u);
    LanguageCoverageTile* first = screen->tiles()[0];
    LanguageCoverageTile* second = screen->tiles()[1];
    // The Right key is tried below, which needs both tiles in one row.
    ASSERT_EQ(first->y(), second->y()) << "side by side at this width";
    // Counts the tiles whose focus policy includes Tab. Qt::StrongFocus contains that flag and
    // adds one; a policy of Qt::ClickFocus or Qt::NoFocus adds nothing.
    const auto stops = [&] {
        int taking = 0;
        for (LanguageCoverageTile* tile : screen->tiles())
            taking += (tile->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
        return taking;
    };
    EXPECT_EQ(stops(), 1);
    screen->activateWindow();
    // hasFocus() is true only in the active window, so the keys are sent after activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    // Left and right are taken from the positions on screen, so the test doesn't depend on the
    // order of tiles().
    LanguageCoverageTile* left = first->x() < second->x() ? first : second;
    LanguageCoverageTile* right = left == first ? second : first;
    left->setFocus(Qt::TabFocusReason);
    QTest::keyClick(left, Qt::Key_Right);
    EXPECT_TRUE(right->hasFocus());
    EXPECT_EQ(stops(), 1);
    EXPECT_EQ(right->focusPolicy(), Qt::StrongFocus) << "Tab comes back to the tile focused last";
    QTest::keyClick(right, Qt::Key_Home);
    EXPECT_TRUE(left->hasFocus());

    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(left->parentWidget());
    ASSERT_TRUE(grid && grid->tableInterface());
    EXPECT_EQ(grid->role(), QAccessible::Table);
    EXPECT_EQ(grid->text(QAccessible::Name), "Languages");
    EXPECT_EQ(grid->tableInterface()->rowCount(), 1);
    EXPECT_EQ(grid->tableInterface()->columnCount(), 2);
    QAccessibleInterface* cell = grid->tableInterface()->cellAt(0, 1);
    ASSERT_TRUE(cell && cell->tableCellInterface());
    // The table hands out the tile's own accessible object, not a second one for the same tile, so
    // focus and table speak of the same thing.
    EXPECT_EQ(cell, QAccessible::queryAccessibleInterface(right));
    EXPECT_EQ(cell->tableCellInterface()->columnIndex(), 1);
    EXPECT_EQ(cell->role(), QAccessible::Button);
}

// The open tile's accent border thickens and its chevron turns up with the spring the drafts below
// open with, read at one third.
TEST_F(AppTextView, TheOpenTilesBorderAndChevronMoveWithTheSpring) {
    useCatalog();
    draft("fr", {"Save", "Delete"});
    draft("de", {"Save"});
    auto screen = open();
    LanguageCoverageTile* french = tile(*screen, "fr");
    ASSERT_TRUE(french);
    EXPECT_EQ(french->openness(), 0);
    Motion::setHeld(true);
    QTest::mouseClick(french, Qt::LeftButton);
    settle();
    // The click has to keep the tile: a rebuilt one would leave this pointer dangling and would
    // have no earlier state to move from.
    ASSERT_EQ(tile(*screen, "fr"), french) << "the same tile, turned";
    ASSERT_TRUE(french->isOpen());
    QVariantAnimation* turning = french->findChild<QVariantAnimation*>();
    ASSERT_NE(turning, nullptr);
    EXPECT_EQ(turning->duration(), Motion::springy().duration);
    turning->setCurrentTime(turning->duration() / 3);
    // The bounds are wide on purpose: they show that the tile is between its two states without
    // fixing the spring's curve.
    EXPECT_GT(french->openness(), 0.05);
    EXPECT_LT(french->openness(), 0.95);
    turning->setCurrentTime(turning->duration());
    EXPECT_EQ(french->openness(), 1);
    Motion::setHeld(false);
}

TEST_F(AppTextView, ATileOpensItsLanguagesDraftsAndTheAgentIsAskedForWhatIsMissing) {
    useCatalog();
    // The catalog has three texts. French has "Cancel" done and drafts for the other two, so it
    // lacks none and has two waiting; German has one draft and lacks "Cancel" and "Delete".
    draft("fr", {"Save", "Delete"});
    draft("de", {"Save"});
    auto screen = open();
    ASSERT_EQ(screen->tiles().size(), 2u);
    QPushButton* showFolder = nullptr;
    for (auto* button : screen->findChildren<QPushButton*>())
        if (button->text() == "Show folder") showFolder = button;
    ASSERT_TRUE(showFolder);
    EXPECT_EQ(showFolder->font(), Theme::font(TextStyle::body)) << "a link whose size nothing names";
    // In a narrow card the source's language wraps rather than being cut.
    screen->resize(360, 900);
    settle();
    const auto labels = screen->findChildren<ThemedLabel*>();
    const auto source = std::find_if(labels.begin(), labels.end(), [](const ThemedLabel* label) {
        return label->text().startsWith("source ");
    });
    ASSERT_NE(source, labels.end());
    // shownText() is what is painted, so when it equals the full text nothing was cut.
    EXPECT_EQ((*source)->shownText(), (*source)->text());
    screen->resize(1100, 900);
    settle();
    LanguageCoverageTile* french = tile(*screen, "fr");
    ASSERT_TRUE(french);
    EXPECT_EQ(french->tile().missing, 0) << "the drafts cover what French lacks";
    EXPECT_EQ(french->tile().waiting, 2);
    // A screen reader hears the ring's percent with the language, and the tile's state.
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(french);
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->text(QAccessible::Name), QString("French, %1% translated").arg(french->tile().percent));
    // The state is said in the description too, whose changes this Qt's bridge carries.
    EXPECT_EQ(heard->text(QAccessible::Description), "2 waiting for review, collapsed");
    EXPECT_TRUE(heard->state().expandable) << "it opens its drafts";
    EXPECT_TRUE(heard->state().collapsed);
    EXPECT_FALSE(heard->state().checkable) << "a toggle would mark it without opening anything";
    EXPECT_FALSE(screen->draftsCard()) << "made when a language first opens";
    ASSERT_TRUE(screen->agentPrompt()) << "German still lacks two texts";
    EXPECT_NE(screen->agentPrompt()->findChildren<QLabel*>().size(), 0u);
    bool namesGerman = false;
    // The full stop in "into German." matters: a list such as "into French and German." would not
    // match, so French can't have been asked for as well.
    for (auto* label : screen->agentPrompt()->findChildren<QLabel*>())
        namesGerman |= label->text().contains("into German.");
    EXPECT_TRUE(namesGerman) << "only the language that needs work";

    QTest::mouseClick(french, Qt::LeftButton);
    settle();
    ASSERT_TRUE(screen->draftsCard());
    ASSERT_TRUE(screen->draftsCard()->isVisibleTo(screen.get()));
    EXPECT_TRUE(french->isOpen());
    EXPECT_TRUE(heard->state().expanded);
    EXPECT_FALSE(heard->state().collapsed);
    EXPECT_EQ(heard->text(QAccessible::Description), "2 waiting for review, expanded");
    bool closeNamed = false;
    for (QAbstractButton* button : screen->draftsCard()->findChildren<QAbstractButton*>())
        closeNamed |= button->accessibleName() == "Close the French drafts";
    EXPECT_TRUE(closeNamed) << "the card's Close says what it closes";
    EXPECT_TRUE(showsLabel(*screen->draftsCard(), "French: 2 to check"));
    EXPECT_EQ(screen->draftList()->rows().rowCount(), 2);
    for (const DraftListEntry& entry : screen->draftList()->rows().entries())
        EXPECT_TRUE(entry.faithful) << "the back-translation is the source itself";

    // Closing fades the card out; opening it again meanwhile takes it back.
    QTest::mouseClick(french, Qt::LeftButton);
    settle();
    // The state closes at once while the card stays visible for its fade, so the two are checked
    // apart.
    EXPECT_FALSE(screen->screenModel().openLanguage());
    EXPECT_TRUE(screen->draftsCard()->isVisibleTo(screen.get())) << "still fading";
    QTest::mouseClick(french, Qt::LeftButton);
    settle();
    // Runs what is left of both fades to the end. The end of the closing fade must not hide a card
    // that has been opened again.
    finishMotions(*screen);
    EXPECT_TRUE(screen->draftsCard()->isVisibleTo(screen.get()));
    // The effect the fade uses has to be gone once the card is fully shown.
    EXPECT_EQ(screen->draftsCard()->graphicsEffect(), nullptr);

    QTest::mouseClick(french, Qt::LeftButton);
    settle();
    finishMotions(*screen);
    EXPECT_FALSE(screen->draftsCard()->isVisibleTo(screen.get()));
    EXPECT_FALSE(screen->screenModel().openLanguage());

    // A screen reader's press does what a click does: it opens the drafts, and closes them.
    ASSERT_TRUE(heard->actionInterface());
    EXPECT_TRUE(heard->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    EXPECT_FALSE(heard->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // Does what a screen reader does, without mouse events, so the press needs its own path to the
    // opening and closing of drafts.
    heard->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_EQ(screen->screenModel().openLanguage(), "fr");
    EXPECT_TRUE(heard->state().expanded);
    heard->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    finishMotions(*screen);
    EXPECT_FALSE(screen->screenModel().openLanguage());

    // The card's room opens with the screen's spring, so what lies below moves with it.
    auto* room = qobject_cast<ExpandBox*>(screen->draftsCard()->parentWidget());
    ASSERT_NE(room, nullptr);
    Motion::setHeld(true);
    QTest::mouseClick(french, Qt::LeftButton);
    settle();
    QVariantAnimation* opening = room->animation();
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(opening->duration(), Motion::springy().duration);
    // Each new height reaches the layouts above one round of events at a time.
    const auto layOut = [&] {
        // The layouts are nested, and a changed height is passed on by posted events, one level
        // after another; a single round could leave the outer height stale.
        for (int round = 0; round < 6; ++round) {
            QCoreApplication::processEvents();
            if (screen->layout()) screen->layout()->activate();
        }
    };
    opening->setCurrentTime(opening->duration() / 4);
    layOut();
    const int midway = room->height();
    opening->setCurrentTime(opening->duration());
    layOut();
    Motion::setHeld(false);
    // A quarter of the way in, the room must be partly open: more than nothing and less than its
    // final height, which is read after the animation was taken to its end.
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, room->height());
}

// Switching the open language moves the drafts card to the new list's height with the screen's
// spring instead of jumping there.
TEST_F(AppTextView, AnotherLanguagesDraftsMoveTheCardsHeightWithTheSpring) {
    useCatalog();
    // Four drafts against one, so that the two lists differ clearly in height. "Rename" and
    // "Share" are not in the catalog, yet are listed as drafts.
    draft("fr", {"Save", "Delete", "Rename", "Share"});
    draft("de", {"Save"});
    auto screen = open();
    screen->resize(1100, 2400); // room for the card at its own height
    QTest::mouseClick(tile(*screen, "fr"), Qt::LeftButton);
    settle();
    // The first opening must be over before the height is read, or the French height would be one
    // from the middle of the motion.
    finishMotions(*screen);
    settle();
    auto* room = qobject_cast<ExpandBox*>(screen->draftsCard()->parentWidget());
    ASSERT_NE(room, nullptr);
    const int french = room->height();

    Motion::setHeld(true);
    QTest::mouseClick(tile(*screen, "de"), Qt::LeftButton);
    settle();
    QVariantAnimation* moving = room->animation();
    ASSERT_NE(moving, nullptr) << "the height moves, it doesn't jump";
    EXPECT_EQ(moving->duration(), Motion::springy().duration);
    moving->setCurrentTime(moving->duration() / 4);
    settle();
    const int midway = room->height();
    moving->setCurrentTime(moving->duration());
    settle();
    Motion::setHeld(false);
    const int german = room->height();
    EXPECT_LT(german, french - 40) << "one draft against four";
    // The height in between must keep more than 5 pixels from both ends. With 300 for French and
    // 150 for German, 156 to 294 would pass; a jump straight to either end would not.
    EXPECT_LT(midway, french - 5);
    EXPECT_GT(midway, german + 5);
}

TEST_F(AppTextView, TheTileOfALanguageWithoutDraftsDoesNothing) {
    useCatalog();
    draft("fr", {"Save"});
    ListingText german; // a German listing draft gives German a tile of its own
    german.locale = "de-DE";
    german.subtitle = "Alpha";
    server->addProposal("a", german, "For Germany.", {}, "writer");
    auto screen = open();
    LanguageCoverageTile* germanTile = tile(*screen, "de");
    ASSERT_TRUE(germanTile);
    // The listing draft gives no app text drafts, so there is nothing for this tile to open.
    QTest::mouseClick(germanTile, Qt::LeftButton);
    settle();
    EXPECT_FALSE(screen->screenModel().openLanguage());
    EXPECT_FALSE(germanTile->isOpen());

    // The same click is tried once more with French open: it must neither close those drafts nor
    // switch to an empty German list.
    QTest::mouseClick(tile(*screen, "fr"), Qt::LeftButton);
    settle();
    QTest::mouseClick(germanTile, Qt::LeftButton);
    settle();
    finishMotions(*screen);
    EXPECT_EQ(screen->screenModel().openLanguage(), "fr") << "the open drafts stay open";
    EXPECT_TRUE(screen->draftsCard()->isVisibleTo(screen.get()));
    EXPECT_FALSE(germanTile->isOpen());
}

TEST_F(AppTextView, DiscardingAsksFirstAndRemovesOnlyThatLanguage) {
    useCatalog();
    draft("fr", {"Save", "Delete"});
    draft("de", {"Save"});
    auto screen = open();
    // Opens the language through the state instead of a click, since the tile itself isn't under
    // test here.
    screen->screenModel().toggleLanguage("fr");
    settle();
    ASSERT_TRUE(screen->draftList());
    DraftList& list = *screen->draftList();
    EXPECT_TRUE(list.discardButton().isDestructive());
    QTest::mouseClick(&list.discardButton(), Qt::LeftButton);
    // The question is shown without blocking, so the click returns while it is still open and the
    // test can answer it.
    ASSERT_TRUE(list.discardQuestion());
    EXPECT_EQ(list.discardQuestion()->text(), "Discard 2 French drafts?");
    list.discardQuestion()->reject();
    settle();
    // Two French drafts and one German.
    EXPECT_EQ(server->stringDrafts("a").size(), 3u) << "cancelled: nothing goes";

    QTest::mouseClick(&list.discardButton(), Qt::LeftButton);
    ASSERT_TRUE(list.discardQuestion());
    // The button is found by its text. If none matched, nothing would be clicked and the count
    // below would show it.
    for (QAbstractButton* button : list.discardQuestion()->buttons())
        if (button->text() == "Discard") button->click();
    settle();
    const auto left = server->stringDrafts("a");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().language, "de");
    finishMotions(*screen);
    EXPECT_FALSE(screen->draftsCard()->isVisibleTo(screen.get())) << "no French drafts left to show";
}

// Each heading stands over its column's cells at every width the list takes, however it got there.
TEST(DraftList, TheHeadingsStandOverTheirCellsAfterAResize) {
    AppTextDraftRow row;
    row.key = "save";
    row.english = "Save";
    row.translation = "Sichern";
    row.means = "Secure";
    DraftList list;
    list.setDrafts("de", {row});
    list.resize(700, 300);
    list.show();
    QCoreApplication::processEvents();
    // First wider, then narrower than the width it was shown with, so headings left at an earlier
    // width's positions would be noticed in either direction.
    for (const int width : {1100, 640}) {
        list.resize(width, 300);
        QCoreApplication::processEvents();
        // Records the texts the list paints with their positions, so headings and cells are
        // compared as drawn.
        const PaintedTexts painted(list);
        // A text that isn't found fails the test by itself; the -1 just lets the lambda return, so
        // two missing texts can't pass as aligned.
        const auto leftOf = [&](const QString& text) {
            for (const PaintedTexts::Text& shown : painted.texts())
                if (shown.text == text) return shown.at.x();
            ADD_FAILURE() << text.toStdString() << " is not painted";
            return -1.0;
        };
        EXPECT_NEAR(leftOf("GERMAN"), leftOf("Sichern"), 1) << width;
        EXPECT_NEAR(leftOf("MEANS"), leftOf("Secure"), 1) << width;
    }
}

// The current row's translation is a label whose text can be selected and copied in part or whole.
TEST_F(AppTextView, TheCurrentTranslationCanBeSelectedAndCopied) {
    useCatalog();
    draft("fr", {"Save", "Delete"});
    auto screen = open();
    screen->screenModel().toggleLanguage("fr");
    settle();
    ASSERT_TRUE(screen->draftList());
    DraftListView& view = screen->draftList()->view();
    const QModelIndex second = view.model()->index(1, 0);
    // A click in the middle of the row makes it the current one, which is when its label appears.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(second).center());
    ASSERT_TRUE(view.isPersistentEditorOpen(second));
    auto* label = qobject_cast<ThemedLabel*>(view.indexWidget(second));
    ASSERT_NE(label, nullptr);
    // Read from the row itself, so the test doesn't depend on the order the drafts are listed in.
    const QString translation = screen->draftList()->rows().entry(1).translation;
    EXPECT_EQ(label->text(), translation);
    EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse);
    // The label lies exactly over the box the delegate uses for the translation, so the text keeps
    // its place when the row becomes current.
    EXPECT_EQ(label->geometry(), DraftListDelegate::translationBox(view.visualRect(second)));
    label->setSelection(0, static_cast<int>(translation.size()));
    label->setFocus();
    QTest::keySequence(label, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), translation);
    // Only the current row carries a label.
    EXPECT_FALSE(view.isPersistentEditorOpen(view.model()->index(0, 0)));
}

TEST_F(AppTextView, TabbingIntoTheDraftsLandsOnTheFirstRowAndDownGoesToTheSecond) {
    useCatalog();
    draft("fr", {"Save", "Delete", "Share"});
    auto screen = open();
    screen->screenModel().toggleLanguage("fr");
    settle();
    ASSERT_TRUE(screen->draftList());
    DraftListView& view = screen->draftList()->view();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    // The reason counts: the test stands for arriving with Tab, where no click has chosen a row.
    view.setFocus(Qt::TabFocusReason);
    EXPECT_EQ(view.currentIndex().row(), 0) << "the first draft is current, and heard";
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.currentIndex().row(), 1) << "the first Down skips no row";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&view)->text(QAccessible::Name),
              QString::fromStdString(PlaceNames::languageName("fr")) + " drafts");
}

TEST_F(AppTextView, ADiscardAnsweredAfterTheAppChangedDoesNothing) {
    useCatalog();
    draft("fr", {"Save"});
    auto screen = open();
    screen->screenModel().toggleLanguage("fr");
    settle();
    ASSERT_TRUE(screen->draftList());
    QTest::mouseClick(&screen->draftList()->discardButton(), Qt::LeftButton);
    // The question may be destroyed when the app changes. The QPointer then turns null, and both
    // outcomes are accepted: a closed question, or one whose answer has no effect.
    QPointer<QMessageBox> question = screen->draftList()->discardQuestion();
    ASSERT_TRUE(question);
    model().setSelectedAppID("b");
    settle();
    if (question)
        for (QAbstractButton* button : question->buttons())
            if (button->text() == "Discard") button->click();
    settle();
    // Neither the change of app nor a late "Discard" may delete Alpha's draft.
    EXPECT_EQ(server->stringDrafts("a").size(), 1u);
}

TEST_F(AppTextView, AFailedDiscardSaysSoAndKeepsTheDrafts) {
    useCatalog();
    draft("fr", {"Save"});
    auto screen = open();
    // The trigger aborts deletes from the table, so the store reports an error the way a locked
    // disk would and the row stays.
    exec("CREATE TRIGGER keep_drafts BEFORE DELETE ON string_drafts BEGIN SELECT RAISE(ABORT, 'disk is "
         "locked'); END");
    model().appText().deleteStringDrafts("fr");
    settle();
    ASSERT_TRUE(model().message());
    // rfind with position 0 tests for a beginning: the sentence is fixed, while the store's error
    // after it is left open.
    EXPECT_EQ(model().message()->rfind("Couldn't discard the French drafts. ", 0), 0u) << *model().message();
    EXPECT_EQ(server->stringDrafts("a").size(), 1u);
}

TEST_F(AppTextView, TextInTheCodeCanBeCopiedForACodingAgentAndKeptInEnglish) {
    useCatalog();
    auto screen = open();
    ASSERT_TRUE(screen->hardCodedText());
    HardCodedText& hints = *screen->hardCodedText();
    // The result of a scan is put together by hand and given to the view, so no source files have
    // to be scanned.
    AppTextHints::Check check;
    check.scanned = true;
    check.examples = {{"App/Home.swift", 12, "Hello"}};
    hints.set(check);
    EXPECT_TRUE(hints.summary().text().startsWith("1 text may show in English in every language."));
    ASSERT_TRUE(hints.copyButton().isVisibleTo(&hints));
    EXPECT_FALSE(hints.keptGroup().isVisibleTo(&hints));
    QTest::mouseClick(&hints.copyButton(), Qt::LeftButton);
    EXPECT_EQ(hints.copyButton().text(), "Copied");
    EXPECT_TRUE(QApplication::clipboard()->text().contains("Hello"));

    // The group's rows are made when it opens; keeping a text in English moves it to the kept group.
    hints.openGroup().setExpanded(true, false);
    QPushButton* keep = nullptr;
    for (auto* button : hints.openGroup().content().findChildren<QPushButton*>())
        if (button->text() == "Keep in English") keep = button;
    ASSERT_TRUE(keep);
    EXPECT_EQ(keep->font(), Theme::font(TextStyle::body))
        << "a link whose size nothing names takes the body's";
    QTest::mouseClick(keep, Qt::LeftButton);
    settle();
    // The accepted text is stored as file and line, here "App/Home.swift" and 12, not by its
    // words.
    EXPECT_EQ(server->appSetting("a", "acceptedTextHints"), "App/Home.swift:12");
    // The same result is given again. This time the stored "App/Home.swift:12" matches its
    // example, so the text counts as kept and the open count falls to none.
    hints.set(check);
    EXPECT_EQ(hints.summary().text(), "No text found that skips translation. 1 kept in English on purpose.");
    EXPECT_FALSE(hints.copyButton().isVisibleTo(&hints));
    EXPECT_TRUE(hints.keptGroup().isVisibleTo(&hints));
    EXPECT_EQ(hints.keptGroup().label().text(), "Kept in English on purpose (1)");
    EXPECT_EQ(hints.copyButton().text(), "Copied") << "stays while the view lives";

    check.scanned = false;
    hints.set(check);
    EXPECT_FALSE(hints.copyButton().isVisibleTo(&hints)) << "no brief without a scan";
}

TEST_F(AppTextView, TheScreensStateKeepsOnlyTheNewestOverview) {
    useCatalog();
    draft("fr", {"Save"});
    model().reloadApps();
    settle();
    model().setSelectedAppID("a");
    settle();
    // A state of its own, apart from any screen, so the signals counted are those of the refreshes
    // below.
    AppTextScreenModel state(model());
    int shown = 0;
    QObject::connect(&state, &AppTextScreenModel::overviewChanged, [&] { ++shown; });
    // Background work is held back so that both refreshes are under way before either result
    // arrives. The drafts change between them, so the two results would differ.
    holdWorkers();
    state.refresh();
    stage().setStringDrafts(
        {{"fr", "Save", "Enregistrer", "Save", "claude"}, {"de", "Save", "Sichern", "Save", "claude"}});
    state.refresh();
    release();
    settle();
    EXPECT_EQ(shown, 1) << "the older result arrived late and was dropped";
    ASSERT_TRUE(state.overview());
    // French and German both have a drafted text in the newer state, so two tiles prove that its
    // overview is the one kept.
    EXPECT_EQ(state.overview()->tiles.size(), 2u);

    // A result for a state that is gone changes nothing.
    auto gone = std::make_unique<AppTextScreenModel>(model());
    // The state is destroyed while its refresh is still held. There is nothing to compare
    // afterwards: releasing the work must simply not touch the destroyed object.
    holdWorkers();
    gone->refresh();
    gone.reset();
    release();
    settle();
}

// A tile's status wraps under the name in a narrow tile rather than being cut.
TEST(LanguageCoverageTiles, TheStatusWrapsInANarrowTile) {
    LanguageCoverageTile tile;
    AppTextTile french;
    french.language = "fr";
    french.name = "French";
    french.missing = 1200;
    french.waiting = 3;
    tile.set(french, false);
    const int wide = tile.heightForWidth(400);
    // The ring's 44 and 24 of margins make 68, so at 400 wide the text needs no more height than
    // the ring.
    EXPECT_EQ(wide, 44 + 24) << "the ring, 12 above and below";
    EXPECT_GT(tile.heightForWidth(160), wide) << "1,200 not translated on two lines";
}

TEST(DraftListRows, ARowIsAsTallAsItsWrappingTextOrItsNotes) {
    const auto columns = DraftListDelegate::columns(900);
    EXPECT_EQ(columns[3].x + columns[3].width, 900) << "the last column takes what is left";
    EXPECT_EQ(columns[1].x, columns[0].width + DraftListDelegate::columnSpacing);

    const QFontMetricsF callout(Theme::font(TextStyle::callout));
    DraftListEntry shortRow;
    shortRow.english = "Save";
    // The entries are built by hand here, so their measured widths have to be filled in as well;
    // they are worked out in the callout font, in which the rows' lines are measured below.
    shortRow.englishWidth = callout.horizontalAdvance(shortRow.english);
    DraftListEntry wrapping = shortRow;
    wrapping.translation = "Enregistrer le document sur cet appareil";
    // Adds words until the text is one and a half columns wide, so it needs at least two lines
    // whatever font the system supplies.
    while (callout.horizontalAdvance(wrapping.translation) < columns[1].width * 1.5)
        wrapping.translation += " encore";
    wrapping.translationWidth = callout.horizontalAdvance(wrapping.translation);
    DraftListEntry noted = shortRow;
    noted.notes = {"Too formal.", "Reads as a verb."};
    const int oneLine = DraftListDelegate::rowHeight(shortRow, 900);
    EXPECT_GT(DraftListDelegate::rowHeight(wrapping, 900), oneLine);
    EXPECT_EQ(DraftListDelegate::rowHeight(wrapping, 3000), oneLine) << "room enough on a wider list";
    EXPECT_GT(DraftListDelegate::rowHeight(noted, 900), DraftListDelegate::rowHeight(wrapping, 900))
        << "two notes under the opinions";

    // A long text shows whole: its row grows with every line it takes, past two.
    DraftListEntry longRow = wrapping;
    // At six column widths or more the text can't fit in fewer than six lines, which the check on
    // the line count relies on.
    while (callout.horizontalAdvance(longRow.translation) < columns[1].width * 6)
        longRow.translation += " encore";
    longRow.translationWidth = callout.horizontalAdvance(longRow.translation);
    // The limit of 100 is far above what this text takes, so the count is the real number of lines
    // and not the cap.
    const int lines =
        LimitedText::lineCount(longRow.translation, Theme::font(TextStyle::callout), columns[1].width, 100);
    EXPECT_GE(lines, 6);
    // Seven lines of 15 pixels, for example, would make 105 plus the row spacing: no line is
    // dropped and no other content adds height.
    EXPECT_EQ(DraftListDelegate::rowHeight(longRow, 900),
              lines * QFontMetrics(Theme::font(TextStyle::callout)).lineSpacing() +
                  DraftListDelegate::rowSpacing);
}

// A back-translation that strays and a reviewer's note are written in the okay colour.
TEST(DraftListRows, AStrayMeaningAndItsNotesAreInTheOkayColourAndTheWholeRowIsHeard) {
    // Fixes the appearance for this test, so the colours don't depend on the system's setting. It
    // is shared by the process and is given back below.
    Appearance::shared().setOverride(false);
    AppTextDraftRow row;
    row.key = "save";
    row.english = "Save";
    row.translation = "Sichern";
    // "Make safe" strays from "Save", so it should be coloured. The capital I's have upright
    // strokes that can fill whole pixels, while thin or slanted ones may be blended with the white
    // behind them.
    row.means = "Make safe IIIIIIII";
    row.notes = {"Too formal IIIIIIII"};
    DraftListModel model;
    model.setRows({row});
    DraftListDelegate delegate;
    QImage image(900, 120, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 900, DraftListDelegate::rowHeight(model.entry(0), 900));
    delegate.paint(&painter, option, model.index(0));
    painter.end();
    // Counts exact matches, so a pixel blended at a letter's edge is not counted for either token.
    const auto count = [&](ColorToken token) {
        const QRgb wanted = Theme::color(token).rgb();
        int found = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                found += image.pixel(x, y) == wanted ? 1 : 0;
        return found;
    };
    EXPECT_GT(count(ColorToken::okay), 0);
    // okayText is a separate token, and nothing in the row may use it.
    EXPECT_EQ(count(ColorToken::okayText), 0);
    Appearance::shared().setOverride(std::nullopt);

    // A screen reader hears the whole row, not only the translation a copy takes.
    EXPECT_EQ(model.index(0).data().toString(), "Sichern");
    EXPECT_EQ(model.index(0).data(Qt::AccessibleTextRole).toString(),
              "Save, Sichern, means Make safe IIIIIIII, second opinion: none, Too formal IIIIIIII");
    // A dash stands for a missing back-translation. It is spoken as words, and the part for the
    // notes is left out when there are none.
    row.means = "—";
    row.notes.clear();
    model.setRows({row});
    EXPECT_EQ(model.index(0).data(Qt::AccessibleTextRole).toString(),
              "Save, Sichern, no back-translation, second opinion: none");
}

} // namespace
} // namespace lumo::testing
