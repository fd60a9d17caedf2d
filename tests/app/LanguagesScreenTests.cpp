// The languages step over a real store: the board's clicks, sort and row limit, and the agent
// request that stands in for the language drafts.
#include "ModelFixture.h"
#include "app/model/LanguagesTexts.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/PresetPill.h"
#include "app/ui/components/Theme.h"
#include "app/ui/languages/AgentPrompt.h"
#include "app/ui/languages/BoardSummary.h"
#include "app/ui/languages/CountryPicker.h"
#include "app/ui/languages/CountryPresets.h"
#include "app/ui/languages/KeywordBoardView.h"
#include "app/ui/languages/KeywordDetail.h"
#include "app/ui/languages/LanguageDraftCard.h"
#include "app/ui/languages/LanguagesScreen.h"
#include "app/ui/languages/RankSpark.h"
#include "store/Catalog.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace lumo::testing {
namespace {

// Builds the languages screen over the fixture's store. Each test first writes its apps, keywords
// or drafts, then calls showBoard() and works the widgets as an owner would. Clicks that save or
// load something need a settle() before the store or the late part of the screen is read.
class LanguagesStep : public ModelFixture {
protected:
    // The remembered sort is shared by the whole process and outlives a test. It is erased before
    // and after, so that a sort clicked in one test can't change the row order another one starts
    // with.
    void SetUp() override { TableSort::remembered().erase(KeywordBoardView::tableID); }
    void TearDown() override { TableSort::remembered().erase(KeywordBoardView::tableID); }

    // Alpha's languages step, once the store holds what the test put there.
    KeywordBoardView& showBoard(const TrackedApp& app, int width = 1200) {
        // The order matters: the model must know the stored apps before one is selected, and the
        // selection must have loaded before the screen is built on it. The second settle()
        // finishes what building and showing the screen started. The returned board belongs to
        // `screen` and is valid only as long as that is.
        model().reloadApps();
        model().setSelectedAppID(app.id);
        settle();
        screen = std::make_unique<LanguagesScreen>(model(), app);
        screen->resize(width, 1400);
        screen->show();
        settle();
        return screen->board();
    }

    // A member of this class, so it is destroyed before the members of the base fixture.
    std::unique_ptr<LanguagesScreen> screen;
};

TEST_F(LanguagesStep, ClickingASquareSelectsItAndASecondClickClears) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    addKeyword("a", "us", "dog", {5});
    addKeyword("a", "de", "hund", {12});
    KeywordBoardView& board = showBoard(app);
    ASSERT_EQ(board.board().shown.size(), 2u);
    // Counts the selection signals and keeps their arguments: selections[0][0] is the first
    // argument of the first signal. A cleared selection is also signalled, with an empty optional.
    QSignalSpy selections(&board, &KeywordBoardView::selectionChanged);

    QTest::mouseClick(&board, Qt::LeftButton, {}, board.cellCenter(0, 0));
    ASSERT_EQ(selections.size(), 1);
    const auto selected = selections[0][0].value<std::optional<KeywordStatus>>();
    ASSERT_TRUE(selected);
    EXPECT_EQ(board.selectedID(), selected->keyword.id);

    // The same square again. This must send a second signal and leave no selected ID, not select
    // the keyword anew.
    QTest::mouseClick(&board, Qt::LeftButton, {}, board.cellCenter(0, 0));
    ASSERT_EQ(selections.size(), 2);
    EXPECT_FALSE(selections[1][0].value<std::optional<KeywordStatus>>());
    EXPECT_FALSE(board.selectedID());
}

TEST_F(LanguagesStep, RowLimitFooterShowsEveryRowAndSortIsRemembered) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    // 51 rows are eleven more than the board shows at first, so one footer appears. Each term gets
    // a single rank, from 1 to 51.
    for (int i = 0; i < 51; ++i)
        addKeyword("a", "us", "term " + std::to_string(i), {i + 1});
    KeywordBoardView& board = showBoard(app);
    ASSERT_EQ(board.board().shown.size(), 40u);
    ASSERT_EQ(board.board().footers.size(), 1u);

    // The footer is a toggle: after the click all 51 rows show and its label offers the way back
    // to 40.
    QTest::mouseClick(&board, Qt::LeftButton, {}, board.footerCenter(0));
    EXPECT_EQ(board.board().shown.size(), 51u);
    EXPECT_EQ(board.board().footers[0].label, "Show the 40 most-searched");

    // The header is reached from the first square, 42 pixels above its centre. The hit is checked
    // before the click, so a changed layout fails here and not as a wrong sort.
    const KeywordBoardView::Hit header = board.hitAt(board.cellCenter(0, 0) - QPoint(0, 42));
    EXPECT_EQ(header.kind, KeywordBoardView::Hit::Kind::countryHeader);
    // The first click on a country's header sorts by that country, the second turns the direction
    // round.
    QTest::mouseClick(&board, Qt::LeftButton, {}, board.cellCenter(0, 0) - QPoint(0, 42));
    EXPECT_EQ(board.sort(), (TableSort{"us", true}));
    QTest::mouseClick(&board, Qt::LeftButton, {}, board.cellCenter(0, 0) - QPoint(0, 42));
    EXPECT_EQ(board.sort(), (TableSort{"us", false}));
    // Asks for the starting sort as a table with this ID would, offering the board's default. The
    // sort of the last click must come back, which shows that it was remembered outside the board.
    EXPECT_EQ(TableSort::initial(KeywordBoardView::tableID, KeywordBoard::defaultSort()),
              (TableSort{"us", false}));
}

// The board keeps its picture between paints: every change must still reach it, and a hover that
// comes and goes must leave it as it was.
TEST_F(LanguagesStep, BoardPictureFollowsHoverSelectionAndAppearance) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    addKeyword("a", "us", "dog", {5});
    addKeyword("a", "de", "hund", {12});
    KeywordBoardView& board = showBoard(app);
    // The board with nothing hovered or selected. Every later picture is compared with this one,
    // so it must be taken before the first mouse event.
    const QImage rest = board.grab().toImage();

    QTest::mouseMove(&board, board.cellCenter(0, 0));
    EXPECT_NE(board.grab().toImage(), rest) << "the hovered square is shaded";
    QTest::mouseMove(&board, board.cellCenter(0, 0) - QPoint(0, 200));
    // Sent by hand to tell the board that the pointer is gone. It is used again after the click
    // below, so that the difference seen there comes from the selection and not from hover
    // shading.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&board, &leave);
    EXPECT_EQ(board.grab().toImage(), rest);

    QTest::mouseClick(&board, Qt::LeftButton, {}, board.cellCenter(1, 1));
    QCoreApplication::sendEvent(&board, &leave);
    EXPECT_NE(board.grab().toImage(), rest) << "the selected square has its ring";
    board.clearSelection();
    EXPECT_EQ(board.grab().toImage(), rest);

    Appearance::shared().setOverride(true);
    // Lets events queued by the change of appearance be handled before the picture is taken.
    QCoreApplication::processEvents();
    EXPECT_NE(board.grab().toImage(), rest) << "a change of appearance redraws the board";
    // The appearance is shared by the whole process, so the test has to put it back. Doing so must
    // also bring back the first picture exactly.
    Appearance::shared().setOverride(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(board.grab().toImage(), rest);
}

TEST_F(LanguagesStep, NarrowBoardScrollsItsCountries) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de", "fr", "it", "es", "jp", "kr", "br"});
    addKeyword("a", "br", "cachorro", {3});
    // Eight countries don't fit into a screen 600 wide. The board then scrolls sideways and keeps
    // its rows in one block.
    KeywordBoardView& board = showBoard(app, 600);
    EXPECT_TRUE(board.layout().scrolling);
    EXPECT_EQ(board.layout().blocks, 1u);
}

TEST_F(LanguagesStep, AgentRequestNamesTheOtherCountriesAndCopies) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    KeywordBoardView& board = showBoard(app);
    (void)board;
    auto* prompt = screen->findChild<AgentPrompt*>();
    ASSERT_NE(prompt, nullptr);
    prompt->copyButton().click();
    // Compared with the function that writes the request, so this test covers the copying and
    // leaves the wording to the LanguagesTexts test below.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              LanguagesTexts::agentRequest(app, model().homeCountry()));
    EXPECT_EQ(prompt->copyButton().text(), "Copied");
    ASSERT_NE(prompt->runButton(), nullptr);
    EXPECT_TRUE(prompt->runButton()->isEnabled());
    // Nothing has been run yet, so there is nothing to view.
    EXPECT_FALSE(prompt->viewButton()->isVisibleTo(prompt));
}

TEST_F(LanguagesStep, PresetStoresItsGroupAndKeepsAnAgentsRenameMadeMeanwhile) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    showBoard(app);
    // Written straight to the store after the screen was given its copy of the app, which still
    // says "Alpha". Saving that whole copy would undo the rename, so the click must change the
    // countries alone.
    exec("UPDATE apps SET name='Alpha by agent' WHERE id='a'");
    CountryPresets& presets = screen->presets();
    EXPECT_FALSE(presets.presets()[1]->isOn());
    presets.presets()[1]->click(); // Europe
    settle();
    const auto stored = server->app("a");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "Alpha by agent");
    // Preset buttons and catalog regions share their order: button 1 stores the countries of
    // region 1.
    EXPECT_EQ(stored->countries, Catalog::regions()[1].countries);
    EXPECT_TRUE(presets.presets()[1]->isOn());
    EXPECT_FALSE(presets.chooser().isOn());
}

TEST_F(LanguagesStep, OverlappingPresetClicksStoreTheLastOne) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    showBoard(app);
    // There is no settle() between the clicks, so the second comes before the first is known to be
    // stored. Whatever order the work runs in, the store must end with region 3.
    screen->presets().presets()[2]->click(); // Asia
    screen->presets().presets()[3]->click(); // Americas
    settle();
    EXPECT_EQ(server->app("a")->countries, Catalog::regions()[3].countries);
}

TEST_F(LanguagesStep, PickerStartsFromTheAppsCountriesAndSavesInCatalogOrder) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    showBoard(app);
    screen->presets().chooser().click();
    CountryPicker* picker = screen->picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->chosen(), (std::set<std::string>{"us", "de"}));
    // The search ignores case and only hides rows. Ticks on hidden rows stay and can still be
    // changed, which the steps below rely on.
    picker->search().setText("GERMAN");
    int visible = 0;
    for (int index = 0; index < picker->list().topLevelItemCount(); ++index)
        visible += picker->list().topLevelItem(index)->isHidden() ? 0 : 1;
    EXPECT_EQ(visible, 1);

    picker->setTicked("us", false);
    picker->setTicked("de", false);
    // An app must keep at least one country, so an empty choice can't be saved.
    EXPECT_FALSE(picker->saveButton().isEnabled());
    picker->setTicked("fr", true);
    picker->setTicked("de", true);
    EXPECT_EQ(picker->chosen(), (std::set<std::string>{"de", "fr"})); // the hidden France is kept
    // Becomes null when the picker is destroyed, so the end of the test can ask whether it is gone
    // without touching a dead pointer.
    QPointer<CountryPicker> open = picker;
    picker->saveButton().click();
    settle();
    // The picker holds a set, sorted by code. What is stored follows the catalog's order instead,
    // whatever the order of the ticks.
    EXPECT_EQ(server->app("a")->countries,
              CountryChoice::inCatalogOrder(Catalog::storefronts(), {"de", "fr"}));
    // Objects given to deleteLater() are destroyed only when their deferred delete event is
    // delivered. This delivers it now, so the check below doesn't depend on an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(open);
}

TEST_F(LanguagesStep, ASquareOpensItsDetailWithItsHistoryAndASecondClickClosesIt) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    addKeyword("a", "us", "dog", {9, 5, 4});
    addKeyword("a", "de", "hund", {12});
    KeywordBoardView& board = showBoard(app);
    QTest::mouseClick(&board, Qt::LeftButton, {}, board.cellCenter(0, 0));
    // The detail opens within the click, before its history is there; the three ranks 9, 5 and 4
    // can be counted only after settle().
    KeywordDetail* detail = screen->detail();
    ASSERT_NE(detail, nullptr);
    settle(); // the history arrives from a worker
    EXPECT_EQ(detail->history().size(), 3u);
    EXPECT_TRUE(detail->spark().isVisibleTo(detail));

    QTest::mouseClick(&board, Qt::LeftButton, {}, board.cellCenter(0, 0));
    // Closing needs no settle(): the detail is gone as soon as the click returns, and the summary
    // has its place back.
    EXPECT_EQ(screen->detail(), nullptr);
    EXPECT_TRUE(screen->summary().isVisibleTo(screen.get()));
}

TEST_F(LanguagesStep, RejectingAnotherLanguagesDraftStoresRejected) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    ListingText german;
    // A draft in another language than that of the home country, so it gets a card on this screen.
    german.locale = "de-DE";
    german.subtitle = "Hunde trainieren";
    const Proposal draft = server->addProposal("a", german, "Germans search this.", {}, "writer");
    showBoard(app);
    auto* card = screen->findChild<LanguageDraftCard*>();
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->rejectButton(), nullptr);
    card->rejectButton()->click();
    settle();
    EXPECT_EQ(server->proposal(draft.id)->status, "rejected");
    // With its only draft rejected, the step falls back to the agent request.
    EXPECT_EQ(screen->findChild<LanguageDraftCard*>(), nullptr);
    EXPECT_NE(screen->findChild<AgentPrompt*>(), nullptr);
}

TEST(LanguagesTexts, AgentRequestLeavesOutTheHomeCountry) {
    TrackedApp app;
    app.name = "Alpha";
    // With only the home country there is nothing to name, so the request asks for the countries
    // worth adding next.
    app.countries = {"us"};
    EXPECT_EQ(
        LanguagesTexts::agentRequest(app, "us"),
        "Use Vantor Lumo to localize Alpha's App Store listing for the countries worth adding next (see "
        "Reach). For each country, research what people there actually search in their own language, then "
        "propose a listing with English meanings for every keyword.");
    // A second country turns the request into one for that country. This code has no name to show,
    // so it appears in capitals.
    app.countries = {"us", "zz9"};
    EXPECT_NE(LanguagesTexts::agentRequest(app, "us").find("listing for ZZ9."), std::string::npos);
    // The side column has two widths and changes at exactly 1000: just below it is 240, from there
    // on 290.
    EXPECT_EQ(LanguagesTexts::sideColumnWidth(999.5), 240);
    EXPECT_EQ(LanguagesTexts::sideColumnWidth(1000), 290);
}

} // namespace
} // namespace lumo::testing
