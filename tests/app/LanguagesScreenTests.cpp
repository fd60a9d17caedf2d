// The languages step over a real store: the board's clicks, sort and row limit, and the agent
// request that stands in for the language drafts.
#include "ModelFixture.h"
#include "app/model/LanguagesTexts.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/languages/AgentPrompt.h"
#include "app/ui/languages/KeywordBoardView.h"
#include "app/ui/languages/LanguagesScreen.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

namespace lumo::testing {
namespace {

class LanguagesStep : public ModelFixture {
protected:
    void SetUp() override { TableSort::remembered().erase(KeywordBoardView::tableID); }
    void TearDown() override { TableSort::remembered().erase(KeywordBoardView::tableID); }

    // Alpha's languages step, once the store holds what the test put there.
    KeywordBoardView& showBoard(const TrackedApp& app, int width = 1200) {
        model().reloadApps();
        model().setSelectedAppID(app.id);
        settle();
        screen = std::make_unique<LanguagesScreen>(model(), app);
        screen->resize(width, 1400);
        screen->show();
        settle();
        return screen->board();
    }

    std::unique_ptr<LanguagesScreen> screen;
};

TEST_F(LanguagesStep, ClickingASquareSelectsItAndASecondClickClears) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    addKeyword("a", "us", "dog", {5});
    addKeyword("a", "de", "hund", {12});
    KeywordBoardView& board = showBoard(app);
    ASSERT_EQ(board.board().shown.size(), 2u);
    QSignalSpy selections(&board, &KeywordBoardView::selectionChanged);

    QTest::mouseClick(&board, Qt::LeftButton, {}, board.cellCenter(0, 0));
    ASSERT_EQ(selections.size(), 1);
    const auto selected = selections[0][0].value<std::optional<KeywordStatus>>();
    ASSERT_TRUE(selected);
    EXPECT_EQ(board.selectedID(), selected->keyword.id);

    QTest::mouseClick(&board, Qt::LeftButton, {}, board.cellCenter(0, 0));
    ASSERT_EQ(selections.size(), 2);
    EXPECT_FALSE(selections[1][0].value<std::optional<KeywordStatus>>());
    EXPECT_FALSE(board.selectedID());
}

TEST_F(LanguagesStep, RowLimitFooterShowsEveryRowAndSortIsRemembered) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    for (int i = 0; i < 51; ++i)
        addKeyword("a", "us", "term " + std::to_string(i), {i + 1});
    KeywordBoardView& board = showBoard(app);
    ASSERT_EQ(board.board().shown.size(), 40u);
    ASSERT_EQ(board.board().footers.size(), 1u);

    QTest::mouseClick(&board, Qt::LeftButton, {}, board.footerCenter(0));
    EXPECT_EQ(board.board().shown.size(), 51u);
    EXPECT_EQ(board.board().footers[0].label, "Show the 40 most-searched");

    const KeywordBoardView::Hit header = board.hitAt(board.cellCenter(0, 0) - QPoint(0, 42));
    EXPECT_EQ(header.kind, KeywordBoardView::Hit::Kind::countryHeader);
    QTest::mouseClick(&board, Qt::LeftButton, {}, board.cellCenter(0, 0) - QPoint(0, 42));
    EXPECT_EQ(board.sort(), (TableSort{"us", true}));
    QTest::mouseClick(&board, Qt::LeftButton, {}, board.cellCenter(0, 0) - QPoint(0, 42));
    EXPECT_EQ(board.sort(), (TableSort{"us", false}));
    EXPECT_EQ(TableSort::initial(KeywordBoardView::tableID, KeywordBoard::defaultSort()),
              (TableSort{"us", false}));
}

TEST_F(LanguagesStep, NarrowBoardScrollsItsCountries) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de", "fr", "it", "es", "jp", "kr", "br"});
    addKeyword("a", "br", "cachorro", {3});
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
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              LanguagesTexts::agentRequest(app, model().homeCountry()));
    EXPECT_EQ(prompt->copyButton().text(), "Copied");
    ASSERT_NE(prompt->runButton(), nullptr);
    EXPECT_TRUE(prompt->runButton()->isEnabled());
    EXPECT_FALSE(prompt->viewButton()->isVisibleTo(prompt));
}

TEST(LanguagesTexts, AgentRequestLeavesOutTheHomeCountry) {
    TrackedApp app;
    app.name = "Alpha";
    app.countries = {"us"};
    EXPECT_EQ(
        LanguagesTexts::agentRequest(app, "us"),
        "Use Vantor Lumo to localize Alpha's App Store listing for the countries worth adding next (see "
        "Reach). For each country, research what people there actually search in their own language, then "
        "propose a listing with English meanings for every keyword.");
    app.countries = {"us", "zz9"};
    EXPECT_NE(LanguagesTexts::agentRequest(app, "us").find("listing for ZZ9."), std::string::npos);
    EXPECT_EQ(LanguagesTexts::sideColumnWidth(999.5), 240);
    EXPECT_EQ(LanguagesTexts::sideColumnWidth(1000), 290);
}

} // namespace
} // namespace lumo::testing
