// The languages step over a real store: the board's clicks, sort and row limit, and the agent
// request that stands in for the language drafts.
#include "FirstBaselines.h"
#include "ModelFixture.h"
#include "PaintedTexts.h"
#include "SpokenTree.h"
#include "ads/AppleAds.h"
#include "ads/AppleAdsCredentials.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/PlaceNames.h"
#include "app/model/languages/LanguagesTexts.h"
#include "app/ui/agent/AgentPrompt.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/ExpandBox.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/PresetPill.h"
#include "app/ui/components/StyledText.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/languages/AppleIdeasCard.h"
#include "app/ui/languages/BoardSummary.h"
#include "app/ui/languages/CountryPicker.h"
#include "app/ui/languages/CountryPresets.h"
#include "app/ui/languages/KeywordBoardView.h"
#include "app/ui/languages/KeywordDetail.h"
#include "app/ui/languages/LanguageDraftCard.h"
#include "app/ui/languages/LanguagesScreen.h"
#include "app/ui/languages/Legend.h"
#include "app/ui/languages/PurchaseDraftCard.h"
#include "app/ui/languages/RankSpark.h"
#include "app/ui/languages/ReachCard.h"
#include "app/ui/languages/SummaryCountryRows.h"
#include "base/CurlHTTPClient.h"
#include "fakes/FakeAppleAds.h"
#include "fakes/TestKeys.h"
#include "store/Catalog.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <algorithm>
#include <tuple>

namespace lumo::testing {
namespace {

// Tests fill the store first, then call showBoard, which loads the model and builds the step over
// it. From there they act on the board or the screen with real clicks and keys, call settle to let
// the model's work land, and read back either the widgets or the server's store.
class LanguagesStep : public ModelFixture {
protected:
    // The remembered sort lives in a shared table outside the screen, so a header click in one
    // test would reorder the rows of the next. It is erased on both sides of a test, which also
    // covers an order left by some other suite.
    void SetUp() override { TableSort::remembered().erase(KeywordBoardView::tableID); }
    void TearDown() override { TableSort::remembered().erase(KeywordBoardView::tableID); }

    // Alpha's languages step, once the store holds what the test put there.
    KeywordBoardView& showBoard(const TrackedApp& app, int width = 1200) {
        // The order matters: the model has to read the stored app before it can be selected, and
        // the screen is built once that has settled.
        model().reloadApps();
        model().setSelectedAppID(app.id);
        settle();
        // A second call in one test destroys the earlier screen, so a board reference from the
        // first call must not be used after it. Tests that loop over widths take the new reference
        // each time round.
        screen = std::make_unique<LanguagesScreen>(model(), app);
        screen->resize(width, 1400);
        screen->show();
        settle();
        return screen->board();
    }

    // A purchase draft as an agent stores it.
    // A listing draft of app "a" in German and one in French, by "writer".
    void addGermanAndFrenchDrafts() {
        // Both proposals carry a subtitle alone and an empty keyword list, which is enough to give
        // each language its own card. The app shown needs countries beyond its home for these
        // languages to have a place in the step.
        for (const char* locale : {"de-DE", "fr-FR"}) {
            ListingText draft;
            draft.locale = locale;
            draft.subtitle = "Hunde";
            server->addProposal("a", draft, "Local words.", {}, "writer");
        }
    }
    // Gives back the stored draft, whose id and review subject the tests use afterwards. No
    // description is set, which is why the comparison table later reads "none" in the description
    // row even for the proposed text.
    PurchaseDraft addPurchaseDraft(const std::string& purchaseID, const std::string& productID,
                                   const std::string& locale, const std::string& name) {
        PurchaseDraft draft;
        draft.appID = "a";
        draft.purchaseID = purchaseID;
        draft.productID = productID;
        draft.kind = "CONSUMABLE";
        draft.locale = locale;
        draft.name = name;
        draft.createdBy = "writer";
        return server->savePurchaseDraft(draft);
    }

    // Shows app "a" with a German draft of its "coins" purchase's name, which the store hasn't got.
    PurchaseDraftCard* showCoinsInGerman() {
        // Germany is tracked so that the German text belongs to the app's languages. The result is
        // null when no card was made, and the callers assert on that before using it.
        const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
        addPurchaseDraft("p1", "coins", "de-DE", "Münzen");
        showBoard(app);
        return screen->findChild<PurchaseDraftCard*>();
    }

    std::unique_ptr<LanguagesScreen> screen;
};

// One term is tracked in each country, so the two words make two rows instead of sharing one. The
// spy counts the emissions as well, so a click that reported twice would fail.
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
    // Clearing is announced by the same signal with an empty optional, not by a signal of its own.
    // A listener therefore has to look inside the argument before treating it as a selection.
    EXPECT_FALSE(selections[1][0].value<std::optional<KeywordStatus>>());
    EXPECT_FALSE(board.selectedID());
}

// With 51 words the board cuts to 40 rows and puts the other 11 behind a footer. Clicking the
// footer shows the 51, and its label then offers the way back.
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

    // Going 42 points up from the centre of the first row's square lands in the header above it.
    // The hit test confirms that before the clicks rely on it, and other tests use the same
    // offset.
    const KeywordBoardView::Hit header = board.hitAt(board.cellCenter(0, 0) - QPoint(0, 42));
    EXPECT_EQ(header.kind, KeywordBoardView::Hit::Kind::countryHeader);
    QTest::mouseClick(&board, Qt::LeftButton, {}, board.cellCenter(0, 0) - QPoint(0, 42));
    // The first click on a country sorts it ascending and the second flips the direction. The
    // value is the direction flag, so the pair goes from true to false while the key stays the
    // country's code.
    EXPECT_EQ(board.sort(), (TableSort{"us", true}));
    QTest::mouseClick(&board, Qt::LeftButton, {}, board.cellCenter(0, 0) - QPoint(0, 42));
    EXPECT_EQ(board.sort(), (TableSort{"us", false}));
    // Asks for the sort a new board would start with, passing the default as a fallback. Getting
    // the clicked order back shows that it was remembered outside this board.
    EXPECT_EQ(TableSort::initial(KeywordBoardView::tableID, KeywordBoard::defaultSort()),
              (TableSort{"us", false}));
}

// A footer toggles inside the toggle spring: the board's height moves to its new one, the footer
// riding its bottom edge, and the legend below moves with it rather than jumping.
TEST_F(LanguagesStep, AFooterMovesTheBoardsHeightAndWhatLiesBelowWithTheSpring) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    for (int i = 0; i < 51; ++i)
        addKeyword("a", "us", "term " + std::to_string(i), {i + 1});
    KeywordBoardView& board = showBoard(app);
    auto* legend = screen->findChild<QWidget*>(QStringLiteral("boardLegend"));
    ASSERT_TRUE(legend);
    // Measures from the board's last row of pixels to the legend's top, both in the screen's
    // coordinates. The value itself does not matter, only that it stays equal while the board
    // grows.
    const auto gapBelow = [&] { return legend->geometry().top() - board.geometry().bottom(); };
    const int gap = gapBelow();
    const int before = board.height();
    Motion::setHeld(true);
    QTest::mouseClick(&board, Qt::LeftButton, {}, board.footerCenter(0));
    QVariantAnimation* growing = nullptr;
    // The board may hold other animations, such as those for shade or order, so the height's is
    // picked out by its whole-number end value. A new animation on the board that also ends on an
    // int could be mistaken for it.
    for (QVariantAnimation* animation : board.findChildren<QVariantAnimation*>())
        if (animation->endValue().typeId() == QMetaType::Int) growing = animation;
    ASSERT_TRUE(growing) << "the height moves";
    EXPECT_EQ(growing->duration(), Motion::settle().duration);
    const int after = growing->endValue().toInt();
    // Two row heights are the least growth that proves the extra rows are there. The bound is not
    // eleven rows because the rows are spread over blocks side by side, and the board grows by the
    // rows one block gains.
    ASSERT_GT(after, before + 2 * 42) << "eleven more rows, shared among the blocks";
    // Setting the time changes the height the board asks for, and the layout has to run before its
    // geometry follows. Several rounds are given because one layout pass can post another.
    const auto runTo = [&](double fraction) {
        growing->setCurrentTime(static_cast<int>(growing->duration() * fraction));
        for (int round = 0; round < 4; ++round) {
            QCoreApplication::processEvents();
            screen->layout()->activate();
        }
    };
    runTo(0.2);
    const int midway = board.height();
    EXPECT_GT(midway, before);
    EXPECT_LT(midway, after);
    EXPECT_EQ(gapBelow(), gap) << "the legend moves with the board's edge";
    // The division is a whole-number one, so the footer's centre must be 18 + 1 = 19 points above
    // the moving height. With a board 1000 points high at that moment it is at 981.
    EXPECT_EQ(board.footerCenter(0).y(), midway - 37 / 2 - 1) << "the footer rides the bottom edge";
    EXPECT_EQ(board.hitAt(board.footerCenter(0)).kind, KeywordBoardView::Hit::Kind::footer);
    // A fraction of 1 sets the full duration, so the height reaches its end value. Holding is
    // lifted only after that, and one more layout pass makes the geometry ready to compare.
    runTo(1);
    Motion::setHeld(false);
    QCoreApplication::processEvents();
    screen->layout()->activate();
    EXPECT_EQ(board.height(), after);
    EXPECT_EQ(gapBelow(), gap);
    EXPECT_EQ(board.board().shown.size(), 51u);
}

// The board keeps its picture between paints: every change must still reach it, and a hover that
// comes and goes must leave it as it was. Motion is reduced, so each picture is a settled one.
TEST_F(LanguagesStep, BoardPictureFollowsHoverSelectionAndAppearance) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    addKeyword("a", "us", "dog", {5});
    addKeyword("a", "de", "hund", {12});
    // Reduced motion matters to the picture comparisons: with a running fade, two grabs of the
    // same state could differ by the moment they were taken. It is switched back at the end
    // because the setting is shared by the whole test program.
    Motion::setReduced(true);
    KeywordBoardView& board = showBoard(app);
    const QImage rest = board.grab().toImage();

    QTest::mouseMove(&board, board.cellCenter(0, 0));
    EXPECT_NE(board.grab().toImage(), rest) << "the hovered square is shaded";
    // A move within the board followed by a Leave sent by hand ends the hover whatever the
    // platform does with the test's pointer. The picture must then match the first one pixel for
    // pixel.
    QTest::mouseMove(&board, board.cellCenter(0, 0) - QPoint(0, 200));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&board, &leave);
    EXPECT_EQ(board.grab().toImage(), rest);

    QTest::mouseClick(&board, Qt::LeftButton, {}, board.cellCenter(1, 1));
    // The click leaves the pointer over the square, so its hover shade would be in the picture
    // too. The Leave takes that away, and the difference that remains is the ring's.
    QCoreApplication::sendEvent(&board, &leave);
    const QImage ringed = board.grab().toImage();
    EXPECT_NE(ringed, rest) << "the selected square has its ring";
    // Its 2-point stroke lies inside a ring drawn 3 points outside the square: the pixel 3 out is
    // drawn, the one just outside the square is left as it was.
    const QPoint centre = board.cellCenter(1, 1);
    // The centre of a 62-wide rectangle is rounded down: a square from 100 to 161 has its centre
    // at 130, so 130 - 30 gives the left edge 100, and 100 + 61 the right edge 161.
    const int left = centre.x() - 30, right = left + 61, middle = centre.y(); // a square is 62 wide
    // The sides are tested as pairs. Three pixels out must have changed, one pixel out must not,
    // so a ring drawn tight against the square fails just as a missing one does.
    EXPECT_NE(ringed.pixel(left - 3, middle), rest.pixel(left - 3, middle));
    EXPECT_EQ(ringed.pixel(left - 1, middle), rest.pixel(left - 1, middle));
    EXPECT_NE(ringed.pixel(right + 3, middle), rest.pixel(right + 3, middle));
    EXPECT_EQ(ringed.pixel(right + 1, middle), rest.pixel(right + 1, middle));
    board.select(std::nullopt);
    EXPECT_EQ(board.grab().toImage(), rest);

    Appearance::shared().setOverride(true);
    QCoreApplication::processEvents();
    EXPECT_NE(board.grab().toImage(), rest) << "a change of appearance redraws the board";
    // Returns to the light appearance by name, so the last comparison expects the picture at rest
    // to have been a light one. It shows that the dark picture kept in between is not reused.
    Appearance::shared().setOverride(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(board.grab().toImage(), rest);
    Motion::setReduced(false);
}

// Moves every animation under `root` to its end.
void finishBoardMotions(QObject& root) {
    // Reaches nested children as well, so one call on a card finishes what its parts are playing.
    // Jumping to the full duration ends a running animation and its last value is applied. The
    // events are then processed for whatever its end has posted.
    for (QVariantAnimation* animation : root.findChildren<QVariantAnimation*>())
        animation->setCurrentTime(animation->duration());
    QCoreApplication::processEvents();
}

// A hover shade and a selection ring come in over time; a new order fades in under the old one.
TEST_F(LanguagesStep, BoardMovesItsShadeRingAndOrderInOverTime) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    addKeyword("a", "us", "dog", {30});
    addKeyword("a", "us", "cat", {2});
    // Held motion freezes each animation at its start, so the test can compare the picture before
    // and after a change has come in. Each change is checked twice: unseen at first, then there
    // once the motions are finished.
    Motion::setHeld(true);
    KeywordBoardView& board = showBoard(app);
    const QImage rest = board.grab().toImage();

    QTest::mouseMove(&board, board.cellCenter(0, 0));
    EXPECT_EQ(board.grab().toImage(), rest) << "the shade starts from nothing";
    finishBoardMotions(board);
    const QImage shaded = board.grab().toImage();
    EXPECT_NE(shaded, rest);

    QTest::mouseClick(&board, Qt::LeftButton, {}, board.cellCenter(0, 0));
    EXPECT_EQ(board.grab().toImage(), shaded) << "the ring starts unseen";
    finishBoardMotions(board);
    const QImage ringed = board.grab().toImage();
    EXPECT_NE(ringed, shaded);

    // Ranks 2 and 30 swap places when the direction flips; the point is inside the first square,
    // clear of its text and ring.
    const QPoint header = board.cellCenter(0, 0) - QPoint(0, 42);
    // The point is 20 left of and 12 above the square's centre, still inside its 62-wide fill.
    // Sampling one colour there reads the rank's tone without being disturbed by the digits.
    const QPoint fill = board.cellCenter(0, 0) + QPoint(-20, -12);
    // The first click sorts ascending, so rank 2 is in the first row, and finishing the motions
    // makes that the settled picture. The second click puts rank 30 there, whose fill differs,
    // which is what the last comparison sees.
    QTest::mouseClick(&board, Qt::LeftButton, {}, header);
    finishBoardMotions(board);
    const QImage sorted = board.grab().toImage();
    QTest::mouseClick(&board, Qt::LeftButton, {}, header);
    ASSERT_EQ(board.sort(), (TableSort{"us", false}));
    EXPECT_EQ(board.grab().toImage().pixelColor(fill), sorted.pixelColor(fill))
        << "the old order still covers the new one";
    finishBoardMotions(board);
    EXPECT_NE(board.grab().toImage().pixelColor(fill), sorted.pixelColor(fill));
    Motion::setHeld(false);
}

TEST_F(LanguagesStep, PresetPillsTurnWithTheSpringUnlessMotionIsReduced) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    showBoard(app);
    PresetPill& europe = *screen->presets().presets()[1];
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full motion");
        Motion::setHeld(true);
        Motion::setReduced(reduced);
        // Set without animation first, since the second pass starts with the pill left on by the
        // first. Only then does the animated call have a way to go.
        europe.setOn(false);
        europe.setOn(true, true);
        EXPECT_TRUE(europe.isOn());
        // With full motion held the pill already reports on while its shade is still 0. With
        // reduced motion the shade is 1 at once, even though motion is held as well.
        EXPECT_EQ(europe.shade(), reduced ? 1.0 : 0.0);
        finishBoardMotions(europe);
        EXPECT_EQ(europe.shade(), 1.0);
        Motion::setReduced(false);
        Motion::setHeld(false);
    }
}

// One column takes 66 points, so eight countries need 528 before the row labels and the step's
// other parts are counted. That does not fit at 600, so the board turns to scrolling and keeps its
// rows in a single block.
TEST_F(LanguagesStep, NarrowBoardScrollsItsCountries) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de", "fr", "it", "es", "jp", "kr", "br"});
    addKeyword("a", "br", "cachorro", {3});
    KeywordBoardView& board = showBoard(app, 600);
    EXPECT_TRUE(board.layout().scrolling);
    EXPECT_EQ(board.layout().blocks, 1u);
}

// Without keywords the note gets a line of its own under the country codes, wide or scrolling.
TEST_F(LanguagesStep, EmptyBoardGivesItsNoteRoomBelowTheHeaders) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de", "fr", "it", "es", "jp", "kr", "br"});
    // The two widths cover both layouts, and the store holds no keyword for the app in either.
    // Each pass builds a new screen, so the note's rectangle is measured afresh.
    for (int width : {1200, 600}) {
        KeywordBoardView& board = showBoard(app, width);
        ASSERT_TRUE(board.board().shown.empty());
        const QRect note = board.emptyNoteRect();
        ASSERT_FALSE(note.isEmpty()) << width;
        EXPECT_TRUE(board.rect().contains(note)) << width;
        // The rectangle must have the height of a line of body text and begin no higher than the
        // header's bottom. A note squeezed into the header row would fail one or the other.
        EXPECT_GE(note.height(), QFontMetrics(Theme::font(TextStyle::body)).height()) << width;
        const QRect header = board.actionRect(1); // the first country header, after the search header
        EXPECT_EQ(board.hitAt(header.center()).kind, KeywordBoardView::Hit::Kind::countryHeader);
        EXPECT_GE(note.top(), header.bottom()) << width;
    }
}

// The status behind a square, as the board shows it.
KeywordStatus boardSquare(AppModel& model, const KeywordBoardView& board, std::size_t row,
                          std::size_t column) {
    // What the board shows is a list of indexes into the shared board's rows, in the current sort
    // and limit, so a visible row must go through it. The column gives the country code, and
    // asking for a country that row has no cell for throws. The status is returned by value, so it
    // outlives a new board.
    return (*model.keywords().sharedBoard())[board.board().shown[row]].cells.at(board.columns()[column]);
}

// A word chosen in the summary rings its square, and that square's click then clears both.
TEST_F(LanguagesStep, SummaryChoiceRingsTheSquareAndItsClickClearsTheDetail) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    addKeyword("a", "us", "dog", {5});
    addKeyword("a", "us", "cat", {12});
    Motion::setReduced(true);
    KeywordBoardView& board = showBoard(app);
    const QImage rest = board.grab().toImage();
    // Taken from the second row so the ring cannot be confused with a default of the first square.
    // The two words are both tracked in the one country, so either row has a status to return.
    const KeywordStatus chosen = boardSquare(model(), board, 1, 0);

    // Emits the summary's signal directly, which tests the screen's wiring without needing to find
    // the word in the summary. The screen has to do two things with it: open the detail and hand
    // the selection to the board.
    Q_EMIT screen->summary().selected(chosen);
    ASSERT_NE(screen->detail(), nullptr);
    EXPECT_EQ(board.selectedID(), chosen.keyword.id);
    EXPECT_NE(board.grab().toImage(), rest) << "the chosen word's square has its ring";

    QTest::mouseClick(&board, Qt::LeftButton, {}, board.cellCenter(1, 0));
    EXPECT_EQ(screen->detail(), nullptr) << "a click on the ringed square clears, not reopens";
    EXPECT_FALSE(board.selectedID());
    EXPECT_EQ(board.grab().toImage(), rest);

    // Opened by the screen's own call this time, to show that leaving through the back link clears
    // the board as well. The ring and the detail must go together whichever side starts it.
    screen->showDetail(chosen);
    // The back link's chevron is drawn: a screen reader hears its words alone.
    LinkButton& back = screen->detail()->backLink();
    EXPECT_EQ(back.symbol(), "chevron.left");
    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(&back);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->text(QAccessible::Name), "All countries");
    back.click();
    EXPECT_FALSE(board.selectedID()) << "the detail's back action takes the ring away too";
    EXPECT_EQ(board.grab().toImage(), rest);
    Motion::setReduced(false);
}

TEST_F(LanguagesStep, ResetLinkAndMovementBadgeHaveTheirOwnTooltips) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    // The ranks are given oldest first: 6, then 4. The badge is about the last two checks, so it
    // tells of 6 - 4 = 2 places up.
    addKeyword("a", "us", "dog", {6, 4});
    KeywordBoardView& board = showBoard(app);
    using Kind = KeywordBoardView::Hit::Kind;
    EXPECT_TRUE(board.resetRect().isEmpty()) << "no reset while the sort is the default";

    // Sorting by the country leaves the default order, and that is what makes the reset link
    // appear. Its rectangle is empty otherwise, so a hit test or a click on its centre makes sense
    // only after this.
    QTest::mouseClick(&board, Qt::LeftButton, {}, board.cellCenter(0, 0) - QPoint(0, 42));
    const QRect reset = board.resetRect();
    ASSERT_FALSE(reset.isEmpty());
    EXPECT_LT(reset.width(), 60) << "a caption-size \"Reset\", not the default's name";
    EXPECT_EQ(board.tooltipAt(reset.center()), "Back to the default: Most searched first");
    // The link stands right of the search title inside the same header row. A point 12 to its left
    // must still be the sortable header, so the link's area does not swallow its neighbour's.
    EXPECT_EQ(board.hitAt(QPoint(reset.left() - 12, reset.center().y())).kind, Kind::searchHeader);
    QTest::mouseClick(&board, Qt::LeftButton, {}, reset.center());
    EXPECT_EQ(board.sort(), KeywordBoard::defaultSort());
    EXPECT_TRUE(board.resetRect().isEmpty());

    const QRect badge = board.badgeRect(0, 0);
    ASSERT_FALSE(badge.isEmpty());
    EXPECT_TRUE(board.hitAt(badge.center()).badge);
    EXPECT_EQ(board.tooltipAt(badge.center()), "2 places up since the last check");
    // One badge height above the badge's centre is past its top edge but still in the square. It
    // separates the two tooltips, while the click below shows that the badge and the square share
    // one action.
    const QPoint rank = badge.center() - QPoint(0, badge.height());
    EXPECT_TRUE(board.tooltipAt(rank).startsWith("dog")) << "the rest of the square keeps its own tooltip";
    QTest::mouseClick(&board, Qt::LeftButton, {}, badge.center());
    EXPECT_TRUE(board.selectedID()) << "the badge is still part of the square's button";
}

// The search header is the kit's sort header, its arrow a symbol after the caps title; the board's
// links take the strong accent.
TEST_F(LanguagesStep, TheSearchHeaderDrawsTheKitsArrowAndTheLinksTakeTheStrongAccent) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    addKeyword("a", "us", "dog", {6});
    // An empty rank is a check that did not find the app, so this word goes behind a footer. The
    // test needs that footer as the second link whose colour it samples.
    addKeyword("a", "us", "cat", {std::nullopt});
    Motion::setReduced(true); // the new sort shows at once
    KeywordBoardView& board = showBoard(app);
    // Sorted by the country first because the reset link has to be there to find the search title
    // beside it. The next click then moves the sort to the search column, where the arrow is
    // drawn.
    QTest::mouseClick(&board, Qt::LeftButton, {}, board.cellCenter(0, 0) - QPoint(0, 42));
    const QRect reset = board.resetRect();
    ASSERT_FALSE(reset.isEmpty());
    QTest::mouseClick(&board, Qt::LeftButton, {}, QPoint(reset.left() - 12, reset.center().y()));
    ASSERT_EQ(board.sort().key, "search");
    settle();
    ASSERT_FALSE(board.board().footers.empty()) << "the searches with no rank";

    // The header holds the caps title, 3 points and the 8-point arrow, as the kit's sort header does.
    int headerLeft = reset.left() - 12;
    // Walks left a pixel at a time from a point known to be in the header until the hit test says
    // it has ended. That finds the header's real left edge without an accessor for it.
    while (board.hitAt(QPoint(headerLeft - 1, reset.center().y())).kind == KeywordBoardView::Hit::Kind::searchHeader)
        --headerLeft;
    const int title = QFontMetrics(Theme::capsFont()).horizontalAdvance(QStringLiteral("SEARCH"));
    // Six points separate the header's end from the reset link, so what lies between must be the
    // title, a gap of 3 and the arrow's 8. A title 50 points wide must therefore give 61.
    EXPECT_EQ(reset.left() - 6 - headerLeft, title + 3 + 8);

    // Blending a colour with the white card keeps the ratio of its channels' distances from white: the
    // strong accent's blue is 0.26 of its green's, the bright accent's almost nothing.
    Appearance::shared().setOverride(false);
    const QImage image = board.grab().toImage();
    const double ratio = board.devicePixelRatioF();
    // Looks for the pixel with the least green, which is the one with the most ink, since text
    // edges are blended with the card. Positions are scaled by the pixel ratio because the grabbed
    // image is in device pixels. The assertion on 200 rules out an area with no text.
    const auto blueToGreen = [&](const QRect& area) {
        QColor inked(Qt::white);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor pixel = image.pixelColor(qRound(x * ratio), qRound(y * ratio));
                if (pixel.green() < inked.green()) inked = pixel;
            }
        EXPECT_LT(inked.green(), 200) << "ink in the area";
        return (255.0 - inked.blue()) / (255.0 - inked.green());
    };
    const QPoint footer = board.footerCenter(0);
    // 41 and 155 are the blue and green distances from white, about 0.26. A pixel half covered by
    // ink has 20.5 and 77.5, which gives the same ratio, so thin text can be judged too. The
    // footer is sampled as a strip 12 high over the board's width.
    for (const QRect& link : {reset, QRect(0, footer.y() - 6, board.width(), 12)})
        EXPECT_NEAR(blueToGreen(link), 41.0 / 155.0, 0.08) << link.x() << "," << link.y();
    Appearance::shared().setOverride(std::nullopt);
    Motion::setReduced(false);
}

// The board is a table to a screen reader: country headers over its columns, the rows' labels
// before its rows, every square a cell of both; the keyboard moves in it as in a table.
TEST_F(LanguagesStep, KeyboardAndScreenReadersMeetTheBoardAsATable) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    addKeyword("a", "us", "dog", {5});
    addKeyword("a", "de", "hund", {});
    KeywordBoardView& board = showBoard(app);
    // Key focus needs an active window. Without this the focus steps further down would depend on
    // which window the platform had put in front.
    screen->activateWindow();
    settle();
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&board);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->role(), QAccessible::Table);
    EXPECT_EQ(read->text(QAccessible::Name), "Keyword ranks by country");
    QAccessibleTableInterface* table = read->tableInterface();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->rowCount(), 2);
    ASSERT_EQ(table->columnCount(), 2);
    const auto name = [](QAccessibleInterface* shown) { return shown->text(QAccessible::Name).toStdString(); };
    EXPECT_EQ(name(read->child(0)), "Search");
    // Each square with its row's label and its column's country header, whose label is its own.
    std::vector<std::string> squares;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            QAccessibleInterface* cell = table->cellAt(row, column);
            ASSERT_TRUE(cell && cell->tableCellInterface());
            // Going from a cell to its headers is how a screen reader announces a table. One
            // header in each direction is expected, so a square is not read with its country
            // twice.
            const auto rowHeaders = cell->tableCellInterface()->rowHeaderCells();
            const auto columnHeaders = cell->tableCellInterface()->columnHeaderCells();
            ASSERT_EQ(rowHeaders.size(), 1);
            ASSERT_EQ(columnHeaders.size(), 1);
            EXPECT_EQ(rowHeaders.front()->role(), QAccessible::RowHeader);
            EXPECT_EQ(columnHeaders.front()->role(), QAccessible::ColumnHeader);
            const std::string country = PlaceNames::countryName(board.columns()[static_cast<std::size_t>(column)]);
            EXPECT_EQ(name(columnHeaders.front()), country + ", sort by rank");
            // A search limited to position 0 is a starts-with test. For dog in Germany the name
            // must begin with "dog, Germany: ", and the state follows after the colon.
            EXPECT_EQ(name(cell).rfind(name(rowHeaders.front()) + ", " + country + ": ", 0), 0u) << name(cell);
            squares.push_back(name(cell));
        }
    }
    // Sorted because the test does not want to depend on which word the board puts first. The
    // order is then dog in Germany, dog in United States, hund in Germany; the fourth, hund in
    // United States, is not looked at here.
    std::sort(squares.begin(), squares.end());
    EXPECT_EQ(squares[0], "dog, " + PlaceNames::countryName("de") + ": not tracked in this country");
    EXPECT_EQ(squares[1], "dog, " + PlaceNames::countryName("us") + ": #5");
    EXPECT_EQ(squares[2], "hund, " + PlaceNames::countryName("de") + ": not checked yet");
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column) {
            QAccessibleInterface* cell = table->cellAt(row, column);
            // The role follows from whether the square can be acted on. A word not tracked in the
            // country is a plain cell with no action; one that is tracked but unchecked, such as
            // hund in Germany, is a button like the rest.
            const bool empty = cell->text(QAccessible::Name).endsWith("not tracked in this country");
            EXPECT_EQ(cell->role(), empty ? QAccessible::Cell : QAccessible::Button) << name(cell);
            EXPECT_EQ(cell->actionInterface()->actionNames().isEmpty(), empty) << "an empty square can't be pressed";
        }

    // One Tab stop: the focus lands on the first square, the arrow keys walk the table.
    board.setFocus(Qt::TabFocusReason);
    EXPECT_EQ(read->focusChild(), table->cellAt(0, 0));
    // The steps go right to (0, 1), down to (1, 1), Home to (1, 0), left to the row's label, and
    // End to (1, 1) again. Each expectation is about the cell reached from the one before, so the
    // order of the keys cannot be changed alone.
    QTest::keyClick(&board, Qt::Key_Right);
    EXPECT_EQ(read->focusChild(), table->cellAt(0, 1));
    QTest::keyClick(&board, Qt::Key_Down);
    EXPECT_EQ(read->focusChild(), table->cellAt(1, 1));
    QTest::keyClick(&board, Qt::Key_Home);
    EXPECT_EQ(read->focusChild(), table->cellAt(1, 0));
    QTest::keyClick(&board, Qt::Key_Left);
    EXPECT_EQ(read->focusChild()->role(), QAccessible::RowHeader) << "left of a row, its label";
    QTest::keyClick(&board, Qt::Key_End);
    EXPECT_EQ(read->focusChild(), table->cellAt(1, 1));
    // With Control, Home goes to the first square of the table and not just of the row. The Tab
    // checks that follow start from there, and it is the square that must be found again on
    // return.
    QTest::keyClick(&board, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(read->focusChild(), table->cellAt(0, 0));
    QTest::keyClick(&board, Qt::Key_Tab);
    EXPECT_FALSE(board.hasFocus()) << "Tab leaves the board from any square";
    board.setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(read->focusChild(), table->cellAt(0, 0)) << "and comes back to the square it left";

    // Return opens the square's detail and Escape closes it; an empty square opens nothing.
    const bool dogFirst = name(table->cellAt(0, 0)).rfind("dog", 0) == 0;
    board.setFocus(Qt::TabFocusReason);
    // Only dog is tracked in the first column's country, so Return must be pressed on its row. If
    // the board lists hund first, one step down gets there.
    if (!dogFirst) QTest::keyClick(&board, Qt::Key_Down);
    QTest::keyClick(&board, Qt::Key_Return);
    EXPECT_TRUE(board.selectedID());
    ASSERT_NE(screen->detail(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), &screen->detail()->backLink()) << "the focus moves into the detail";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(screen->detail())->text(QAccessible::Name), "dog")
        << "which a screen reader hears by its keyword";
    // Tab reaches its figures; Escape from any of them closes it, back on the square.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* figure = QApplication::focusWidget();
    ASSERT_TRUE(figure && screen->detail()->isAncestorOf(figure));
    // The figure itself is the Tab stop and the widget around it carries the caption. A reader
    // therefore hears which value it is on from the group, and the test asks the parent for the
    // name.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(figure->parentWidget())->text(QAccessible::Name), "Your rank");
    QTest::keyClick(figure, Qt::Key_Escape);
    EXPECT_FALSE(board.selectedID());
    EXPECT_TRUE(board.hasFocus());
    EXPECT_TRUE(read->focusChild() && read->focusChild()->text(QAccessible::Name).startsWith("dog"));
    // One to the right of dog in the first country is dog in the second, where it is not tracked.
    // Return there must leave the selection empty.
    QTest::keyClick(&board, Qt::Key_Right);
    QTest::keyClick(&board, Qt::Key_Return);
    EXPECT_FALSE(board.selectedID());

    // Up from the first row reaches the country headers; sorting by one says so there.
    QTest::keyClick(&board, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&board, Qt::Key_Up);
    QAccessibleInterface* us = read->focusChild();
    EXPECT_EQ(us->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(us, table->cellAt(0, 0)->tableCellInterface()->columnHeaderCells().front());
    QTest::keyClick(&board, Qt::Key_Return);
    EXPECT_EQ(board.sort(), (TableSort{board.columns()[0], true}));
    EXPECT_EQ(name(read->child(0)), "Reset") << "the reset link joins, before the table, while the sort differs";
    // Asks the table again on each call, as the headers' state changes with the sort. It returns
    // the selected flag together with the spoken value, so a header that lost the sort must have
    // dropped both.
    const auto header = [&](int column) {
        QAccessibleInterface* shown = table->cellAt(0, column)->tableCellInterface()->columnHeaderCells().front();
        return std::tuple(shown->state().selected, shown->text(QAccessible::Value));
    };
    EXPECT_EQ(header(0), std::tuple(true, QString("sorted ascending")));
    EXPECT_EQ(header(1), std::tuple(false, QString()));
    EXPECT_EQ(read->focusChild()->role(), QAccessible::ColumnHeader) << "the focus stays on the header";
    // Goes through the accessibility action, not a key, the way assistive software would press the
    // header. It has to lead to the same sort change, so the second press turns the order to
    // descending.
    read->focusChild()->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(header(0), std::tuple(true, QString("sorted descending")));
}

TEST_F(LanguagesStep, NarrowBoardScrollsSidewaysByWheelSwipeAndFocus) {
    const std::vector<std::string> countries{"us", "de", "fr", "it", "es", "jp", "kr", "br"};
    const TrackedApp app = addApp("a", "Alpha", countries);
    for (const std::string& country : countries)
        addKeyword("a", country, "dog", {3});
    KeywordBoardView& board = showBoard(app, 600);
    ASSERT_TRUE(board.layout().scrolling);
    ASSERT_EQ(board.board().shown.size(), 1u);
    // The wheel events are sent at a square in the second column, so they land on the part of the
    // board that scrolls.
    const QPointF over = board.cellCenter(0, 1);
    // Builds a wheel event with both a pixel and an angle distance and returns whether the board
    // accepted it. An event left unaccepted is what lets the step around the board scroll, so the
    // result matters as much as the offset.
    const auto wheel = [&](QPoint pixels, QPoint angle, Qt::KeyboardModifiers modifiers = {}) {
        QWheelEvent event(over, board.mapToGlobal(over), pixels, angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&board, &event);
        return event.isAccepted();
    };

    EXPECT_FALSE(wheel({}, {0, -120})) << "a plain wheel scrolls the step, not the countries";
    EXPECT_EQ(board.scrollOffset(), 0);
    // An angle of 120 is one notch of an ordinary wheel. A negative sideways angle moves on to
    // later countries, and one notch goes exactly one 66-point column.
    EXPECT_TRUE(wheel({}, {-120, 0}));
    EXPECT_EQ(board.scrollOffset(), 66) << "one notch, one column";
    EXPECT_TRUE(wheel({}, {0, -120}, Qt::ShiftModifier));
    EXPECT_EQ(board.scrollOffset(), 132) << "shift turns the wheel sideways";
    EXPECT_TRUE(wheel({-30, 4}, {-240, 32}));
    // The swipe carries both distances. Its 30 pixels are added to 132 to give 162; counting its
    // angle of 240 as two notches would have added 132 instead.
    EXPECT_EQ(board.scrollOffset(), 162) << "a trackpad swipe moves by its pixels";
    EXPECT_FALSE(wheel({3, -40}, {24, -320})) << "a mostly vertical swipe is left to the step";
    // Ten notches back would be 660 points, far more than the 162 scrolled so far. The offset must
    // stop at 0 and the event still counts as taken.
    EXPECT_TRUE(wheel({}, {1200, 0}));
    EXPECT_EQ(board.scrollOffset(), 0);

    // Focus on the last square brings it out from under the fade.
    screen->activateWindow();
    settle();
    board.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&board, Qt::Key_End);
    const QRect last = board.actionRect(board.focusedAction());
    EXPECT_GT(board.scrollOffset(), 0);
    // The square's right edge has to stay 10 + 28 = 38 points short of the board's edge. Being
    // inside the board is not enough, as it could still be half hidden there.
    EXPECT_LE(last.right(), board.width() - 10 - 28);
}

// A long board on a narrow window: its sideways bar rides on the bottom of the step's view while the
// last row is screens below, and settles under that row once it is in view.
TEST_F(LanguagesStep, NarrowLongBoardKeepsItsSidewaysBarInView) {
    std::vector<std::string> countries;
    // Takes the first forty storefronts that can be searched, which makes far more columns than
    // 800 points can hold. The words are all put in the first country, so the board is long as
    // well as wide.
    for (const Storefront& storefront : Catalog::storefronts())
        if (storefront.isSearchable() && countries.size() < 40) countries.push_back(*storefront.country);
    const TrackedApp app = addApp("a", "Alpha", countries);
    for (int word = 0; word < 50; ++word)
        addKeyword("a", countries[0], "word" + std::to_string(word), {3});
    model().reloadApps();
    model().setSelectedAppID(app.id);
    settle();
    QScrollArea area;
    area.setWidgetResizable(true);
    // With the area's own sideways bar off, the countries can be reached only through the board's
    // bar. That is why it must be in view wherever the step is scrolled.
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* languages = new LanguagesScreen(model(), app);
    // The scroll area takes ownership of the screen, so this test leaves the fixture's screen
    // empty. The area is local and goes at the end of the test, before the fixture's model.
    area.setWidget(languages);
    area.resize(800, 700);
    area.show();
    settle();
    KeywordBoardView& board = languages->board();
    ASSERT_TRUE(board.layout().scrolling);
    // Fifty rows are shown in full, while the row limit test sees 51 cut to 40. The count here is
    // chosen to stay below that, so the last row's index is 49.
    ASSERT_EQ(board.board().shown.size(), 50u);
    const QScrollBar& bar = board.sidewaysBar();
    ASSERT_TRUE(bar.isVisible());
    // Maps the bar into the viewport's coordinates before comparing, because its own position is
    // relative to the board, which moves as the area scrolls. The whole bar must fit, not just a
    // part of it.
    const auto barInView = [&] {
        const QRect seen = QRect(bar.mapTo(area.viewport(), QPoint(0, 0)), bar.size());
        return area.viewport()->rect().contains(seen);
    };
    EXPECT_TRUE(barInView()) << "at the top of the step";
    area.verticalScrollBar()->setValue(900);
    EXPECT_TRUE(barInView()) << "halfway down the board";
    EXPECT_GT(bar.y(), board.actionRect(1).bottom()) << "never over the country headers";

    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    // Adds 19 to the last row's centre to come near its lower edge, as rows are 42 points apart.
    // At the bottom of the step the bar must lie below that instead of over the row.
    const int lastRowBottom = board.cellCenter(49, 0).y() + 19;
    EXPECT_GT(bar.y(), lastRowBottom) << "under the last row once it shows";
    area.verticalScrollBar()->setValue(0);
    EXPECT_TRUE(barInView()) << "back at the top";
}

TEST_F(LanguagesStep, AgentRequestNamesTheOtherCountriesAndCopies) {
    // The United States is the home country and is left out of the request, so Germany is the one
    // place named in the copied text.
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    KeywordBoardView& board = showBoard(app);
    (void)board;
    auto* prompt = screen->findChild<AgentPrompt*>();
    ASSERT_NE(prompt, nullptr);
    prompt->copyButton().click();
    EXPECT_EQ(QApplication::clipboard()->text(),
              "Use Vantor Lumo to localize Alpha's App Store listing for Germany. For each country, research "
              "what people there actually search in their own language, then propose a listing with English "
              "meanings for every keyword.");
    EXPECT_EQ(prompt->copyButton().text(), "Copied");
    ASSERT_NE(prompt->runButton(), nullptr);
    EXPECT_TRUE(prompt->runButton()->isEnabled());
    // Asks whether the button would show if its prompt did, so the answer does not depend on the
    // window. Nothing has run yet, so there is nothing to view.
    EXPECT_FALSE(prompt->viewButton()->isVisibleTo(prompt));
}

// An agent's review of a purchase draft leaves the request as it is, "Copied" and all; a new
// request text makes the card anew.
TEST_F(LanguagesStep, TheRequestKeepsItsCopiedUntilItsTextChanges) {
    TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    const PurchaseDraft coins = addPurchaseDraft("p1", "coins", "de-DE", "Münzen");
    showBoard(app);
    // A guarded pointer, since the test asks whether this very card still exists. It turns null on
    // deletion, where a plain pointer would tell nothing.
    QPointer<AgentPrompt> prompt = screen->findChild<AgentPrompt*>();
    ASSERT_TRUE(prompt);
    prompt->copyButton().click();

    // The review names the draft by the subject taken from the stored coins draft, so the model
    // counts it among the app's reviews. That makes a real change for the step to refresh on,
    // without touching the request's text.
    server->saveReview({"a", coins.reviewSubject(), "checker", "ok", std::nullopt, std::nullopt, 1});
    model().loadSelectedApp();
    settle();
    ASSERT_EQ(model().keywords().reviews().size(), 1u);
    // Deletions put off with deleteLater may still be waiting after settle. Delivering them here
    // makes sure that a card replaced by the refresh would really be gone, so the check that it
    // survived means something.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(prompt);
    EXPECT_EQ(screen->findChild<AgentPrompt*>(), prompt);
    EXPECT_EQ(prompt->copyButton().text(), "Copied");

    // A third country adds France to the request, so its text differs. The refresh must now drop
    // the old card together with its "Copied", which no longer describes the text on show.
    app.countries = {"us", "de", "fr"};
    server->saveApp(app);
    model().reloadApps();
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(prompt) << "a new request text is a new card";
}

TEST_F(LanguagesStep, PresetStoresItsGroupAndKeepsAnAgentsRenameMadeMeanwhile) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    showBoard(app);
    // Written straight to the database after the model has loaded, so the model still holds the
    // old name. Saving the model's whole copy of the app on the click would put that old name
    // back.
    exec("UPDATE apps SET name='Alpha by agent' WHERE id='a'");
    CountryPresets& presets = screen->presets();
    EXPECT_FALSE(presets.presets()[1]->isOn());
    presets.presets()[1]->click(); // Europe
    settle();
    const auto stored = server->app("a");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "Alpha by agent");
    // The presets and the catalog's regions share their order, so index 1 means the same group in
    // both. The stored list must equal the region's in content and order, which replaces the two
    // countries the app had.
    EXPECT_EQ(stored->countries, Catalog::regions()[1].countries);
    EXPECT_TRUE(presets.presets()[1]->isOn());
    // The chooser is lit for a hand-picked set. The countries now match a preset exactly, so the
    // preset's pill is on and the chooser's is not.
    EXPECT_FALSE(presets.chooser().isOn());
}

TEST_F(LanguagesStep, OverlappingPresetClicksStoreTheLastOne) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    showBoard(app);
    screen->presets().presets()[2]->click(); // Asia
    // Clicked before the first choice has settled, so two saves are under way at once. The store
    // must end with the last group clicked and not with whichever save finishes later.
    screen->presets().presets()[3]->click(); // Americas
    settle();
    EXPECT_EQ(server->app("a")->countries, Catalog::regions()[3].countries);
}

TEST_F(LanguagesStep, PickerStartsFromTheAppsCountriesAndSavesInCatalogOrder) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    showBoard(app);
    screen->presets().chooser().click();
    CountryPicker* picker = screen->picker();
    // Null until the chooser has been clicked, so the picker is fetched afterwards and checked
    // before its parts are used.
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titleLabel().text(), "Countries for Alpha");
    EXPECT_EQ(picker->titleLabel().font().pixelSize(), 15) << "title-3";
    EXPECT_EQ(picker->titleLabel().font().weight(), QFont::Bold);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&picker->search())->text(QAccessible::Name),
              "Search countries");
    // Padded 20 on every edge; the count stands in the footer row, before the buttons.
    EXPECT_EQ(picker->titleLabel().pos(), QPoint(20, 20));
    const auto counts = picker->findChildren<QLabel*>();
    const auto count = std::find_if(counts.begin(), counts.end(),
                                    [](const QLabel* label) { return label->text() == "2 selected"; });
    ASSERT_NE(count, counts.end());
    // The centres may differ by one point because the label and the button have different heights
    // and whole-number geometry. Being level with the button shows the two share a row.
    EXPECT_NEAR((*count)->geometry().center().y(), picker->saveButton().geometry().center().y(), 1);
    EXPECT_EQ((*count)->x(), 20);
    EXPECT_EQ(picker->chosen(), (std::set<std::string>{"us", "de"}));
    // Capitals on purpose: the filter has to ignore case. One row stays visible, and it is hidden
    // rows that are counted out, as the list keeps its items while filtering.
    picker->search().setText("GERMAN");
    int visible = 0;
    for (int index = 0; index < picker->list().topLevelItemCount(); ++index)
        visible += picker->list().topLevelItem(index)->isHidden() ? 0 : 1;
    EXPECT_EQ(visible, 1);

    picker->setTicked("us", false);
    picker->setTicked("de", false);
    // With both ticks taken away there would be no country to store, so Save is off. Ticking
    // France brings it back even though the filter hides its row.
    EXPECT_FALSE(picker->saveButton().isEnabled());
    picker->setTicked("fr", true);
    picker->setTicked("de", true);
    EXPECT_EQ(picker->chosen(), (std::set<std::string>{"de", "fr"})); // the hidden France is kept
    QPointer<CountryPicker> open = picker;
    picker->saveButton().click();
    settle();
    // The expected list is built with the same ordering rule, not written out by hand. The order
    // in which the ticks were made, France before Germany, must not show in the store.
    EXPECT_EQ(server->app("a")->countries,
              CountryChoice::inCatalogOrder(Catalog::storefronts(), {"de", "fr"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(open);
}

// Codes no storefront carries are dropped by Save, so they neither count nor enable it: an app
// holding only such codes can't be saved with no countries.
TEST_F(LanguagesStep, PickerCountsAndGuardsOnlyWhatSaveStores) {
    const TrackedApp app = addApp("a", "Alpha", {"zz", "qq"});
    showBoard(app);
    screen->presets().chooser().click();
    CountryPicker* picker = screen->picker();
    ASSERT_NE(picker, nullptr);
    // Looks for the label by its ending, so it reads the count whatever the number is. It returns
    // an empty text if no such label exists, which would fail the comparison.
    const auto countText = [picker] {
        for (const QLabel* label : picker->findChildren<QLabel*>())
            if (label->text().endsWith(" selected")) return label->text();
        return QString();
    };
    EXPECT_EQ(countText(), "0 selected");
    EXPECT_FALSE(picker->saveButton().isEnabled());
    // A click on a disabled button does nothing in Qt. Done anyway, it shows that the stored codes
    // stay as they were when the owner tries to save nothing.
    picker->saveButton().click();
    settle();
    EXPECT_EQ(server->app("a")->countries, (std::vector<std::string>{"zz", "qq"})) << "nothing stored";

    picker->setTicked("fr", true);
    EXPECT_EQ(countText(), "1 selected");
    EXPECT_TRUE(picker->saveButton().isEnabled());
    picker->saveButton().click();
    settle();
    // The two unknown codes go with this save, because what is stored is the ticked storefronts.
    // The count of 1 shown before it therefore agrees with what ends up in the store.
    EXPECT_EQ(server->app("a")->countries, (std::vector<std::string>{"fr"}));
}

// The box and the language text are drawn in the theme's colours, and follow a switch made while
// the picker is open.
TEST_F(LanguagesStep, PickerColoursFollowALightDarkSwitch) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    showBoard(app);
    screen->presets().chooser().click();
    CountryPicker* picker = screen->picker();
    ASSERT_NE(picker, nullptr);
    QTreeWidget& list = picker->list();
    // Draws the list's check box through its own style into a small picture and returns the
    // colours found. Looking for an exact colour in that set avoids depending on where the strokes
    // fall.
    const auto boxPixels = [&list](bool ticked) {
        QImage image(16, 16, QImage::Format_ARGB32);
        // The surface colour is laid down first, as the style may leave pixels undrawn. It is read
        // at the time of the call, so the background follows the appearance being tested.
        image.fill(Theme::color(ColorToken::surface));
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.state = ticked ? QStyle::State_On : QStyle::State_Off;
        QPainter painter(&image);
        list.style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &option, &painter, &list);
        painter.end();
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        return colours;
    };
    // Both appearances are set while the same picker stays open. The text colour is stored in the
    // items themselves, so the check on column 1 fails if they are not updated on a switch.
    for (const bool dark : {true, false}) {
        Appearance::shared().setOverride(dark);
        const QColor secondary = Theme::color(ColorToken::secondaryText, dark);
        EXPECT_EQ(list.topLevelItem(0)->foreground(1).color(), secondary) << dark;
        EXPECT_TRUE(boxPixels(false).count(Theme::color(ColorToken::faintText, dark).rgb())) << dark;
        EXPECT_TRUE(boxPixels(true).count(Theme::color(ColorToken::accentStrong, dark).rgb())) << dark;
    }
    Appearance::shared().setOverride(false);
    picker->close();
}

TEST_F(LanguagesStep, ASquareOpensItsDetailWithItsHistoryAndASecondClickClosesIt) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    // Three ranks are three stored checks, and the detail must show a history of the same length.
    // The other word is in another country, so it adds nothing to it.
    addKeyword("a", "us", "dog", {9, 5, 4});
    addKeyword("a", "de", "hund", {12});
    KeywordBoardView& board = showBoard(app);
    QTest::mouseClick(&board, Qt::LeftButton, {}, board.cellCenter(0, 0));
    KeywordDetail* detail = screen->detail();
    ASSERT_NE(detail, nullptr);
    settle(); // the history arrives from a worker
    EXPECT_EQ(detail->history().size(), 3u);
    // Visibility is asked relative to the detail, so a card still fading in does not matter. What
    // counts is that the detail has not hidden the line for want of history.
    EXPECT_TRUE(detail->spark().isVisibleTo(detail));
    ASSERT_NE(detail->adviceLine(), nullptr);
    EXPECT_TRUE(
        QRegularExpression("^(Keep|Replace|Try|Watch): ").match(detail->adviceLine()->toolTip()).hasMatch())
        << "the advice line explains its verdict: " << detail->adviceLine()->toolTip().toStdString();

    // "Means: " and the meaning in bold are one text that wraps back to the line's start.
    const auto* means = detail->findChild<StyledText*>();
    ASSERT_NE(means, nullptr);
    EXPECT_TRUE(means->shownText().startsWith("Means: ")) << means->shownText().toStdString();
    // The two runs are checked by their styling: the caption in the secondary colour, then the
    // meaning in bold. They belong to one widget, which is what lets the second wrap under the
    // first.
    ASSERT_EQ(means->runs().size(), 2u);
    EXPECT_EQ(means->runs()[0].color, ColorToken::secondaryText);
    EXPECT_EQ(means->runs()[1].weight, QFont::Bold);

    QTest::mouseClick(&board, Qt::LeftButton, {}, board.cellCenter(0, 0));
    EXPECT_EQ(screen->detail(), nullptr);
    // Closing the detail has to bring the summary back to the side card. Checking the detail alone
    // would pass with an empty card.
    EXPECT_TRUE(screen->summary().isVisibleTo(screen.get()));
}

// The advice line is one line in callout size, however long its reason: cut with "…" in the side
// column.
TEST_F(LanguagesStep, TheDetailsAdviceLineIsOneCalloutLineCutWithAnEllipsisUnderABodySizeBackLink) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    addKeyword("a", "us", "dog", {5, std::nullopt}); // lost: the longest of the reasons
    KeywordBoardView& board = showBoard(app);
    QTest::mouseClick(&board, Qt::LeftButton, {}, board.cellCenter(0, 0));
    settle();
    KeywordDetail* detail = screen->detail();
    ASSERT_NE(detail, nullptr);
    ASSERT_NE(detail->adviceLine(), nullptr);
    // The line is made of two labels, the verdict first and the reason second, and the test relies
    // on that order when it takes the reason below.
    const auto parts = detail->adviceLine()->findChildren<ThemedLabel*>();
    ASSERT_EQ(parts.size(), 2);
    for (const ThemedLabel* part : parts) {
        EXPECT_EQ(part->font().pixelSize(), Theme::font(TextStyle::callout).pixelSize());
        // Allows two points over the font's height, which is far less than a second line would
        // need. A reason that wrapped would fail here before its ellipsis is looked at.
        EXPECT_LE(part->height(), QFontMetrics(part->font()).height() + 2) << part->text().toStdString();
    }
    EXPECT_EQ(detail->backLink().font().pixelSize(), Theme::font(TextStyle::body).pixelSize())
        << "the back link in the default size; only the all-apps link is a caption";
    const ThemedLabel& reason = *parts[1];
    // Proves the premise first: the full text is wider than the label. Without that, the missing
    // ellipsis of a short reason would look like a fault in the cutting.
    ASSERT_LT(reason.width(), QFontMetrics(reason.font()).horizontalAdvance(reason.text()))
        << "a reason longer than the side column";
    // The label's text stays whole while the text it shows is the cut one, so the two accessors
    // must not be exchanged here.
    EXPECT_TRUE(reason.shownText().endsWith(QStringLiteral("…")));
}

// The side card holds one child at a time: the one leaving fades out where it stood, taking no
// clicks, while the next comes in, and goes once faded; with motion reduced it goes at once.
TEST_F(LanguagesStep, TheSideCardsLeavingChildFadesOutAsTheNextComesIn) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    addKeyword("a", "us", "dog", {5});
    addKeyword("a", "us", "cat", {12});
    KeywordBoardView& board = showBoard(app);
    BoardSummary& summary = screen->summary();
    QWidget& side = screen->sideCard();
    // Deletes whatever has been scheduled for deletion up to this point. Called in the middle of a
    // fade it proves that the leaving child is not yet scheduled; called after it, that the child
    // does go.
    const auto deleteTheFaded = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
    Motion::setHeld(true);

    screen->showDetail(boardSquare(model(), board, 0, 0));
    QPointer<KeywordDetail> first = screen->detail();
    ASSERT_TRUE(first);
    EXPECT_TRUE(summary.isVisible()) << "the summary fades out";
    // While it fades the summary is still drawn over the card, so it must let clicks through to
    // the detail that is coming in.
    EXPECT_TRUE(summary.testAttribute(Qt::WA_TransparentForMouseEvents));
    finishBoardMotions(side);
    // The summary is hidden after its fade, not deleted, because the screen keeps it for later.
    // The details below are deleted, as a new one is made for each keyword.
    EXPECT_FALSE(summary.isVisible());

    screen->showDetail(boardSquare(model(), board, 1, 0)); // another keyword: a fresh detail
    deleteTheFaded();
    ASSERT_TRUE(first) << "the first detail fades out";
    EXPECT_NE(screen->detail(), first);
    EXPECT_TRUE(first->isVisible());
    finishBoardMotions(side);
    deleteTheFaded();
    EXPECT_FALSE(first);

    QPointer<KeywordDetail> second = screen->detail();
    // Remembered before closing, since the leaving detail must fade in the place it had even
    // though the layout now belongs to the summary.
    const QRect stood = second->geometry();
    screen->closeDetail();
    deleteTheFaded();
    EXPECT_EQ(screen->detail(), nullptr);
    ASSERT_TRUE(second) << "the detail fades out, not vanishes";
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->geometry(), stood);
    EXPECT_TRUE(second->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(summary.isVisible());
    // The mark that let clicks through was set when the summary left earlier in the test. It must
    // be taken off on the way back, or the summary would be visible and dead to the mouse.
    EXPECT_FALSE(summary.testAttribute(Qt::WA_TransparentForMouseEvents));
    finishBoardMotions(side);
    deleteTheFaded();
    EXPECT_FALSE(second);
    EXPECT_TRUE(summary.isVisible());
    EXPECT_EQ(summary.geometry().topLeft(), stood.topLeft()) << "back in its place";
    Motion::setHeld(false);

    Motion::setReduced(true);
    screen->showDetail(boardSquare(model(), board, 0, 0));
    QPointer<KeywordDetail> third = screen->detail();
    screen->closeDetail();
    // No motions are finished here first. With motion reduced the detail has to be scheduled for
    // deletion as it closes, so delivering the deletions is enough.
    deleteTheFaded();
    EXPECT_FALSE(third) << "with motion reduced it goes at once";
    Motion::setReduced(false);
}

// The child coming into the side card rises in with the quick spring, the same spring its
// departing sibling fades out with.
TEST_F(LanguagesStep, TheSideCardsNextChildRisesInWithTheQuickSpring) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    addKeyword("a", "us", "dog", {5});
    KeywordBoardView& board = showBoard(app);
    Motion::setHeld(true);
    const MotionCurve& spring = Motion::springy();
    // Finds the animation still in progress under the child, moves it a third of the way and
    // returns its value. When none is running it returns -1, which cannot be near the spring's
    // value and so fails the caller's check.
    const auto midway = [&spring](QWidget& child) {
        QVariantAnimation* rising = nullptr;
        for (QVariantAnimation* animation : child.findChildren<QVariantAnimation*>())
            if (animation->state() != QAbstractAnimation::Stopped) rising = animation;
        if (!rising) return -1.0;
        EXPECT_EQ(rising->duration(), spring.duration);
        rising->setCurrentTime(spring.duration / 3);
        return rising->currentValue().toDouble();
    };
    // The spring's own curve gives the expected value, so the test follows a change to the curve.
    // The tolerance of 0.01 takes up the rounding of a third of the duration to whole
    // milliseconds.
    const double third = spring.easing.valueForProgress(1.0 / 3);
    screen->showDetail(boardSquare(model(), board, 0, 0));
    EXPECT_NEAR(midway(*screen->detail()), third, 0.01) << "the detail";
    // The detail's entry and the summary's exit are finished before closing. Otherwise an old
    // animation still running could be picked up as the one that brings the summary back.
    finishBoardMotions(*screen);
    screen->closeDetail();
    EXPECT_NEAR(midway(screen->summary()), third, 0.01) << "the summary back";
    finishBoardMotions(*screen);
    Motion::setHeld(false);
}

// The side card's height follows its child on the quick spring; the child leaving lies over the box,
// so the moving edge, not the next child's height, cuts it as it fades.
TEST_F(LanguagesStep, TheSideCardsHeightMovesWithTheQuickSpring) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    addKeyword("a", "us", "dog", {5});
    KeywordBoardView& board = showBoard(app);
    ExpandBox& box = screen->sideBox();
    // Read before motion is held and the detail opens, as it is the start of the movement the
    // later heights are compared with.
    const int summaryHeight = box.height();
    Motion::setHeld(true);
    screen->showDetail(boardSquare(model(), board, 0, 0));
    QVariantAnimation* growth = box.animation();
    ASSERT_NE(growth, nullptr);
    EXPECT_EQ(growth->duration(), Motion::springy().duration);
    growth->setCurrentTime(growth->duration() / 3);
    QCoreApplication::processEvents();
    const int third = box.height();
    // The leaving summary hangs on the box itself and not on the column inside it. That way it no
    // longer takes part in the column's height while still being clipped by the box.
    EXPECT_EQ(screen->summary().parentWidget(), &box) << "the leaving summary lies over the column";
    finishBoardMotions(*screen);
    const int detailHeight = box.height();
    // Checks the premise that the two children really differ in height. If they were about equal,
    // the two comparisons after it could not tell moving from standing still.
    ASSERT_GT(std::abs(detailHeight - summaryHeight), 20) << "the detail and the summary differ";
    EXPECT_GT(std::abs(third - summaryHeight), 2) << "moving, not where it was";
    EXPECT_GT(std::abs(detailHeight - third), 2) << "not yet there";
    Motion::setHeld(false);
}

TEST_F(LanguagesStep, TheDetailKeepsItsTopAppsInsideTheSideColumnAtBothWidths) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    const TrackedKeyword keyword = addKeyword("a", "us", "speed chess clock for tournaments", {90});
    KeywordCheck check;
    check.term = keyword.term;
    check.country = "us";
    // Stamped with the fixture's clock so that it is the latest check. With 90 stored before and
    // 88 here, the detail reports 90 - 88 = 2 places up.
    check.checkedAt = schedule.now();
    check.rank = 88;
    check.resultCount = 200;
    check.topApps = KeywordCheck::TopApps{{1, "Tournament Director", 10, false, 4.5, "Studio"},
                                          {2, "Speed Chess Clock", 10, true, 4.1, "Studio"},
                                          {3, "Board Game Timer", 10, false, std::nullopt, std::nullopt},
                                          {4, "Fourth", 10, false, std::nullopt, std::nullopt}};
    model().store().saveCheck(check, keyword.id);
    // The widths are on either side of the change in the side column, which is 240 points wide
    // below 1000 and 290 from there on. The narrow one is where long names and pills would run out
    // of room.
    for (const int width : {999, 1200}) {
        KeywordBoardView& board = showBoard(app, width);
        QTest::mouseClick(&board, Qt::LeftButton, {}, board.cellCenter(0, 0));
        KeywordDetail* detail = screen->detail();
        ASSERT_NE(detail, nullptr);
        settle();
        QWidget& side = screen->sideCard();
        ASSERT_EQ(side.width(), LanguagesTexts::sideColumnWidth(width));
        const QList<Pill*> pills = detail->findChildren<Pill*>();
        // Four top apps are stored but three are shown, so with the rank's own pill the count is
        // 4. The fourth app must not appear.
        ASSERT_EQ(pills.size(), 4) << "the rank and the three top apps";
        // Each top app is heard as one element, and the move in words rather than its arrow.
        const QStringList spoken = spokenNames(*detail);
        EXPECT_TRUE(spoken.contains("1, Tournament Director, Doesn't use this word"))
            << spoken.join(" | ").toStdString();
        EXPECT_TRUE(spoken.contains("2, Speed Chess Clock, Uses this word"));
        // The rank is heard whole, with its move in words, in the group its caption names.
        EXPECT_TRUE(std::any_of(spoken.begin(), spoken.end(), [](const QString& name) {
            return name.endsWith(", 2 places up since the last check");
        })) << spoken.join(" | ").toStdString();
        EXPECT_TRUE(spoken.contains("Your rank"));
        EXPECT_FALSE(spoken.contains("Tournament Director"));
        // A text squeezed below its own minimum is cut at the card's edge.
        for (const QLabel* label : detail->findChildren<QLabel*>())
            EXPECT_GE(label->width(), label->minimumSizeHint().width())
                << label->text().toStdString() << " is cut at " << width;
        for (const Pill* pill : pills) {
            EXPECT_GE(pill->width(), pill->sizeHint().width())
                << pill->text().toStdString() << " at " << width;
            // Measures the pill's right edge in the side card's coordinates and keeps it 14 points
            // from the card's edge. In the 290-point card it may reach 276.
            EXPECT_LE(pill->mapTo(&side, QPoint(pill->width(), 0)).x(), side.width() - 14)
                << pill->text().toStdString() << " runs past the card at " << width;
        }
    }
}

TEST(Legend, AToneFillsItsWholeElevenPointSwatch) {
    for (const Tone tone : {Tone::good, Tone::okay, Tone::bad}) {
        Legend legend(tone, QStringLiteral("Top 10"), false);
        legend.adjustSize();
        QWidget* swatch = nullptr;
        for (QWidget* child : legend.findChildren<QWidget*>())
            if (!qobject_cast<ThemedLabel*>(child)) swatch = child;
        ASSERT_NE(swatch, nullptr);
        ASSERT_EQ(swatch->size(), QSize(11, 11));
        QImage image(swatch->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Rendered with no flags, so neither the window's background nor children are drawn. The
        // picture starts transparent, and the alpha read back is the tone's own: 0.22 of 255 is
        // 56.1, so about 56.
        swatch->render(&image, {}, {}, QWidget::RenderFlags());
        const int middle = image.pixelColor(5, 5).alpha();
        EXPECT_NEAR(middle, qRound(0.22 * 255), 2);
        // The middles of the four sides are compared with the centre. A fill smaller than the
        // swatch would leave them fainter, while the corners are left out of the comparison.
        for (const QPoint edge : {QPoint(0, 5), QPoint(10, 5), QPoint(5, 0), QPoint(5, 10)})
            EXPECT_NEAR(image.pixelColor(edge).alpha(), middle, 2) << edge.x() << "," << edge.y();
    }
}

TEST_F(LanguagesStep, TheLegendsCaptionStaysOneLineAndMovesBelowTheSwatchesWhenNarrow) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    addKeyword("a", "us", "dog", {9});
    const struct {
        int width;
        bool ownLine;
    } cases[] = {{1600, false}, {900, true}};
    for (const auto& c : cases) {
        showBoard(app, c.width);
        auto* legend = screen->findChild<QWidget*>("boardLegend");
        ASSERT_NE(legend, nullptr);
        const QList<Legend*> swatches = legend->findChildren<Legend*>();
        ASSERT_EQ(swatches.size(), 5);
        ThemedLabel* caption = nullptr;
        // The caption is recognised by the two arrows it begins with, as the swatches bring labels
        // of their own into the same search.
        for (ThemedLabel* label : legend->findChildren<ThemedLabel*>())
            if (label->text().startsWith(QStringLiteral("▲▼"))) caption = label;
        ASSERT_NE(caption, nullptr);
        EXPECT_LT(caption->height(), 2 * caption->fontMetrics().lineSpacing()) << "one line at " << c.width;
        EXPECT_GE(caption->width(), caption->sizeHint().width()) << "whole at " << c.width;
        const auto top = [legend](const QWidget* widget) { return widget->mapTo(legend, QPoint()).y(); };
        // In one row the caption's top lies near the swatches' top. Being more than half a swatch
        // lower means it has a line of its own, which is expected at 900 and not at 1600.
        EXPECT_EQ(top(caption) > top(swatches.last()) + swatches.last()->height() / 2, c.ownLine) << c.width;
        EXPECT_LE(legend->width(), screen->board().width()) << "within the board's column at " << c.width;
    }
}

// A proposed keyword is heard as its meaning and its word together, and the purchase comparison's
// "NOW" stands in small semibold type.
TEST_F(LanguagesStep, AProposedKeywordIsHeardWithItsMeaning) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    ListingText german;
    german.locale = "de-DE";
    german.keywords = "hund";
    Proposal::ProposedKeyword hund;
    hund.term = "hund";
    hund.meaning = "dog";
    Proposal::ProposedKeyword welpe;
    // This word gets no meaning, so it must be heard by itself. The other has one and is heard as
    // "dog, hund", meaning first.
    welpe.term = "welpe";
    server->addProposal("a", german, "Germans search this.", {hund, welpe}, "writer");
    addPurchaseDraft("p1", "coins", "de-DE", "Münzen");
    showBoard(app);
    auto* card = screen->findChild<LanguageDraftCard*>();
    ASSERT_NE(card, nullptr);
    const QStringList spoken = spokenNames(*card);
    EXPECT_TRUE(spoken.contains("dog, hund")) << spoken.join(" | ").toStdString();
    EXPECT_TRUE(spoken.contains("welpe"));
    EXPECT_FALSE(spoken.contains("dog")) << "the meaning is not read apart from its word";

    const auto labels = screen->findChild<PurchaseDraftCard*>()->findChildren<ThemedLabel*>();
    // Finds the heading by its text among the purchase card's labels. The purchase draft was added
    // above for this check alone.
    const auto now = std::find_if(labels.begin(), labels.end(),
                                  [](const ThemedLabel* label) { return label->text() == "NOW"; });
    ASSERT_NE(now, labels.end());
    EXPECT_EQ((*now)->font().weight(), QFont::DemiBold);
}

TEST_F(LanguagesStep, RejectingAnotherLanguagesDraftStoresRejected) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    ListingText german;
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
    EXPECT_EQ(screen->findChild<LanguageDraftCard*>(), nullptr);
    // The rejected draft was the only one, so no card is left and the agent request takes the
    // place of the drafts. Both sides of the exchange are checked.
    EXPECT_NE(screen->findChild<AgentPrompt*>(), nullptr);
}

// The focused Reject goes with its card: the focus stays among the drafts, on their heading, which
// says what became of the draft; Tab goes on to the next card.
TEST_F(LanguagesStep, AfterARejectTheFocusStaysAmongTheDraftsAndSaysWhatHappened) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de", "fr"});
    addGermanAndFrenchDrafts();
    showBoard(app);
    screen->activateWindow();
    settle();
    const auto cards = screen->findChildren<LanguageDraftCard*>();
    // Chosen by language because the order of the cards is not the test's concern. The French
    // draft remains, so the drafts' section and its heading are still there to receive the focus.
    const auto german = std::find_if(cards.begin(), cards.end(),
                                     [](LanguageDraftCard* card) { return card->proposal().locale == "de-DE"; });
    ASSERT_NE(german, cards.end());
    QAbstractButton* reject = (*german)->rejectButton();
    reject->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(reject->hasFocus());
    // Space presses a focused button, so the whole path is the keyboard's. The button is destroyed
    // as a result, which is why the test asks the application for the focus and not the button.
    QTest::keyClick(reject, Qt::Key_Space);
    settle();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QWidget* drafts = screen->findChild<QWidget*>(QStringLiteral("languageDrafts"));
    ASSERT_TRUE(drafts && drafts->isAncestorOf(focused)) << "not back at the top of the window";
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(focused);
    EXPECT_EQ(heard->text(QAccessible::Name), "Language drafts");
    EXPECT_EQ(heard->text(QAccessible::Description), QString::fromStdString(PlaceNames::languageName("de-DE")) +
                                                         " draft rejected");
}

// A purchase draft's Reject goes with its card: the focus stays on the step, on what says which
// draft was rejected (among the purchase drafts while there are more: the window's walk holds that).
TEST_F(LanguagesStep, AfterAPurchaseRejectTheFocusSaysWhichDraftWasRejected) {
    PurchaseDraftCard* card = showCoinsInGerman();
    ASSERT_TRUE(card && card->rejectButton());
    screen->activateWindow();
    settle();
    // Copied before the key press, since the card is gone afterwards. Its accessible name is what
    // the description must begin with once the draft has been rejected.
    const QString rejected = card->accessibleName() + " rejected";
    card->rejectButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(card->rejectButton()->hasFocus());
    QTest::keyClick(card->rejectButton(), Qt::Key_Space);
    settle();
    // Its last draft gone and no purchase read, the section goes too: the step's title says it.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && screen->isAncestorOf(focused)) << "not back at the top of the window";
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(focused);
    EXPECT_EQ(heard->text(QAccessible::Name), "Every language");
    // The outcome comes first and the title's usual description after it. A listener thus learns
    // which draft was rejected before hearing where the focus now is.
    EXPECT_EQ(heard->text(QAccessible::Description), rejected + ". Languages step");
}

// A purchase text the store hasn't got shows a dash, heard as none; it is a cell of the table,
// which is one Tab stop, not a stop of its own.
TEST_F(LanguagesStep, APurchasesMissingTextIsHeardAsNoneInATableOfOneStop) {
    PurchaseDraftCard* card = showCoinsInGerman();
    ASSERT_NE(card, nullptr);
    int dashes = 0;
    for (ThemedLabel* label : card->findChildren<ThemedLabel*>()) {
        if (label->text() != QStringLiteral("—")) continue;
        ++dashes;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), "none");
    }
    EXPECT_GT(dashes, 0);
    QWidget* table = nullptr;
    for (QWidget* widget : card->findChildren<QWidget*>())
        if (widget->accessibleName() == "Now and proposed") table = widget;
    ASSERT_NE(table, nullptr);
    int stops = 0;
    // Strong and wheel focus policies include the Tab bit, so the mask is compared and not the
    // whole policy. The true or false result is added as 1 or 0, and the total must be one for the
    // table.
    for (QWidget* widget : table->findChildren<QWidget*>())
        stops += (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
    EXPECT_EQ(stops, 1);
}

// A purchase's comparison is a table: each value is heard with its field and whether it is the one now
// or the one proposed, the proposed one with its length.
TEST_F(LanguagesStep, APurchasesValuesAreHeardWithTheirFieldAndColumn) {
    PurchaseDraftCard* card = showCoinsInGerman();
    ASSERT_NE(card, nullptr);
    QAccessibleTableInterface* table = nullptr;
    // A child counts as the table only if it has both the role and the name. Its table interface
    // stays null if nothing matches, and the assertion after the loop catches that.
    for (QWidget* child : card->findChildren<QWidget*>())
        if (QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(child);
            heard->role() == QAccessible::Table && heard->text(QAccessible::Name) == "Now and proposed")
            table = heard->tableInterface();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 2);
    ASSERT_EQ(table->columnCount(), 2);
    // Collects the cell's text, then its row headers, then its column headers, in the order a
    // reader may announce them. A missing cell gives an empty list, so the comparison fails
    // instead of the test crashing.
    const auto heardAt = [&](int row, int column) {
        QAccessibleInterface* cell = table->cellAt(row, column);
        if (!cell || !cell->tableCellInterface()) return QStringList{};
        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        QStringList heard{cell->text(QAccessible::Name)};
        for (const auto* header : place->rowHeaderCells() + place->columnHeaderCells())
            heard << header->text(QAccessible::Name);
        return heard;
    };
    EXPECT_EQ(heardAt(0, 0), (QStringList{"none", "Name", "Now"}));
    // The first entry is dropped here because the proposed value carries its length after the
    // text. The next check looks at how that entry starts, so the wording of the count is left
    // open.
    EXPECT_EQ(heardAt(0, 1).mid(1), (QStringList{"Name", "Proposed"}));
    EXPECT_TRUE(heardAt(0, 1).value(0).startsWith("Münzen")) << heardAt(0, 1).join(" | ").toStdString();
    EXPECT_EQ(heardAt(1, 1), (QStringList{"none", "Description", "Proposed"}));
}

// Every draft card has a "Reject": each is heard in its card, named by the draft's language and author.
TEST_F(LanguagesStep, EachDraftsRejectIsHeardInItsCardsContext) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de", "fr"});
    addGermanAndFrenchDrafts();
    addPurchaseDraft("p1", "pro.lifetime", "de-DE", "Pro für immer");
    showBoard(app);
    QStringList contexts;
    // Checks one card and notes its name. An assertion inside returns from this helper alone, so a
    // card without a button is reported, its name is missing from the list, and the loop goes on.
    const auto heardIn = [&](QWidget& card, QAbstractButton* reject) {
        ASSERT_NE(reject, nullptr);
        QAccessibleInterface* group = QAccessible::queryAccessibleInterface(&card);
        EXPECT_EQ(group->role(), QAccessible::Grouping);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(reject)->text(QAccessible::Name), "Reject");
        EXPECT_TRUE(card.isAncestorOf(reject));
        contexts << group->text(QAccessible::Name);
    };
    for (LanguageDraftCard* card : screen->findChildren<LanguageDraftCard*>())
        heardIn(*card, card->rejectButton());
    for (PurchaseDraftCard* card : screen->findChildren<PurchaseDraftCard*>())
        heardIn(*card, card->rejectButton());
    // Sorted so that the order in which the cards are found does not matter. The three names must
    // differ from one another, as the buttons themselves are all heard as "Reject".
    contexts.sort();
    EXPECT_EQ(contexts, (QStringList{"French listing draft by writer", "German listing draft by writer",
                                     "German text of pro.lifetime by writer"}));
}

// The card of a purchase draft, found by the product it names.
class PurchaseDecisions : public LanguagesStep {
protected:
    // The product's name is printed in a label, so the card is found through it. Replaced cards
    // waiting for deletion are cleared first, or one of them could be returned. Null means the
    // draft is not listed, and callers look the card up again after each change.
    PurchaseDraftCard* cardFor(const std::string& productID) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // cards of earlier refreshes
        for (auto* card : screen->findChildren<PurchaseDraftCard*>())
            for (const ThemedLabel* label : card->findChildren<ThemedLabel*>())
                if (label->text() == QString::fromStdString(productID)) return card;
        return nullptr;
    }
};

TEST_F(PurchaseDecisions, OnlyAMainLanguageDraftWithinTheLimitsCanBeApproved) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    addPurchaseDraft("p1", "coins", "en-US", "Coins");
    addPurchaseDraft("p2", "gems", "de-DE", "Edelsteine");
    // The name has 35 characters, more than the thirty it speaks of. The draft is in the main
    // language, so approval is offered but the button is disabled.
    addPurchaseDraft("p3", "crown", "en-US", "A crown name far longer than thirty");
    showBoard(app);

    const struct {
        std::string product;
        bool approveOffered;
        bool approveEnabled;
    } cases[] = {
        {"coins", true, true},
        {"gems", false, false}, // another language waits for independent review
        {"crown", true, false}, // the name breaks the store's limit
    };
    for (const auto& c : cases) {
        PurchaseDraftCard* card = cardFor(c.product);
        ASSERT_NE(card, nullptr) << c.product;
        // Whether the button exists and whether it is enabled are separate answers. A draft in
        // another language has no Approve at all, while one that is too long shows it switched
        // off.
        EXPECT_EQ(card->approveButton() != nullptr, c.approveOffered) << c.product;
        if (card->approveButton()) {
            EXPECT_EQ(card->approveButton()->isEnabled(), c.approveEnabled) << c.product;
        }
        ASSERT_NE(card->rejectButton(), nullptr) << c.product;
        EXPECT_TRUE(card->rejectButton()->isEnabled()) << c.product;
        // Moving back is an action for an approved draft, and none of these has been approved. The
        // next test shows it appearing after an approval.
        EXPECT_EQ(card->moveBackButton(), nullptr) << c.product;
        // Offline the purchases are never read: no language is called new on a guess.
        EXPECT_TRUE(showsLabel(*card, "Draft")) << c.product;
        EXPECT_FALSE(showsLabel(*card, "New language")) << c.product;
    }
    // The crown's problem is a note in the okay colour, as the card's flags are.
    int notes = 0;
    // The rule has two sides: none of the card's labels may take the tinted text variant, and at
    // least one must have the plain okay colour.
    for (const ThemedLabel* label : cardFor("crown")->findChildren<ThemedLabel*>()) {
        EXPECT_NE(label->colorToken(), ColorToken::okayText) << label->text().toStdString();
        notes += label->colorToken() == ColorToken::okay ? 1 : 0;
    }
    EXPECT_GE(notes, 1);
}

TEST_F(PurchaseDecisions, ApproveMoveBackAndRejectStoreTheDecision) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    const PurchaseDraft coins = addPurchaseDraft("p1", "coins", "en-US", "Coins");
    const PurchaseDraft gems = addPurchaseDraft("p2", "gems", "de-DE", "Edelsteine");
    showBoard(app);

    cardFor("coins")->approveButton()->click();
    settle();
    EXPECT_EQ(server->purchaseDraft(coins.id)->status, "approved");
    ASSERT_NE(cardFor("coins"), nullptr) << "an approved draft stays listed";
    // Once approved, the draft offers neither decision again, just the way back. The card is
    // looked up anew each time because the refresh after the click may have built another.
    EXPECT_EQ(cardFor("coins")->approveButton(), nullptr);
    EXPECT_EQ(cardFor("coins")->rejectButton(), nullptr);
    ASSERT_NE(cardFor("coins")->moveBackButton(), nullptr);

    cardFor("coins")->moveBackButton()->click();
    settle();
    // Moving back restores the status the draft started with, so approval becomes possible again.
    // The third step then rejects the other draft and checks that this one is left alone.
    EXPECT_EQ(server->purchaseDraft(coins.id)->status, "draft");
    ASSERT_NE(cardFor("coins"), nullptr);
    EXPECT_NE(cardFor("coins")->approveButton(), nullptr) << "its actions are back";

    cardFor("gems")->rejectButton()->click();
    settle();
    EXPECT_EQ(server->purchaseDraft(gems.id)->status, "rejected");
    EXPECT_EQ(cardFor("gems"), nullptr) << "a rejected draft leaves the list";
    EXPECT_NE(cardFor("coins"), nullptr);
}

// While the app's upload runs, no draft of the step takes a decision; the buttons say why.
TEST_F(PurchaseDecisions, WhileTheUploadRunsNoDraftIsDecided) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    addPurchaseDraft("p1", "coins", "en-US", "Coins");
    ListingText german;
    german.locale = "de-DE";
    german.subtitle = "Hunde trainieren";
    server->addProposal("a", german, "Germans search this.", {}, "writer");
    showBoard(app);
    const QString held =
        "The upload to App Store Connect is still sending this app's drafts. Decide once it has finished.";
    // Gathers the decision buttons of both kinds of card. It is called afresh in each pass, since
    // the cards may be rebuilt when the upload's state changes and old pointers would then be
    // dead.
    const auto controls = [this] {
        return std::vector<QPushButton*>{cardFor("coins")->approveButton(), cardFor("coins")->rejectButton(),
                                         screen->findChild<LanguageDraftCard*>()->rejectButton()};
    };
    // The pass with the upload comes first, the one without it second. The second shows that the
    // hold is lifted again and that its reason goes from the tooltips.
    for (const bool uploading : {true, false}) {
        stage().setUploadingAppID(uploading ? std::optional<std::string>("a") : std::nullopt);
        settle();
        for (QPushButton* control : controls()) {
            ASSERT_TRUE(control);
            EXPECT_EQ(control->isEnabled(), !uploading) << control->text().toStdString();
            EXPECT_EQ(control->toolTip(), uploading ? held : QString()) << control->text().toStdString();
        }
    }
}

// The summary's rows past the first screenful come on later turns; a model change meanwhile must not
// leave the old summary's rows or advice behind.
TEST_F(LanguagesStep, SummaryShowsEveryCountryOnceEvenWhenRefreshedWhileFillingIn) {
    std::vector<std::string> countries;
    for (const auto& storefront : Catalog::storefronts()) {
        // Stops at thirty countries, skipping storefronts without a country code. That is enough
        // for the summary to put off part of its rows to later turns.
        if (countries.size() == 30) break;
        if (storefront.country) countries.push_back(*storefront.country);
    }
    const TrackedApp app = addApp("a", "Alpha", countries);
    addKeyword("a", countries.front(), "dog", {5});
    showBoard(app);
    BoardSummary& summary = screen->summary();
    // Refreshed twice with no event processing in between, so rows put off by the earlier fillings
    // are still pending. If they were not dropped, the list would hold more than thirty rows.
    summary.refresh(app);
    summary.refresh(app);
    settle();

    const auto& rows = summary.rows().rows();
    ASSERT_EQ(rows.size(), 30u);
    // Compared position by position with the summary's order, so a row that is missing, doubled or
    // out of place is found. The single legend checked after it covers what follows the rows.
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].code, summary.order()[i]);
    EXPECT_EQ(summary.findChildren<ScoreBandLegend*>().size(), 1);
}
// The ideas card against Apple Ads on a loopback server.
class AppleIdeas : public LanguagesStep {
protected:
    // One key pair for the whole class, made once because it is static. The fake server is given
    // the public half and the client the private one, so the two must come from the same pair.
    static inline const TestKey key = TestKey::generate();

    // Puts a real client in place of the model's ads service, with its endpoints turned to the
    // local server. The client, team and key ids have to equal those the fake was built with. A
    // test calls it before showing the board, so the card finds the connection.
    void connect() {
        const AppleAdsCredentials credentials{"SEARCHADS.c", "SEARCHADS.t", "k1", key.pkcs8PEM, 42,
                                              std::nullopt};
        stage().setAds(std::make_shared<AppleAds>(credentials, std::make_shared<CurlHTTPClient>(), schedule,
                                                  SystemSleeper::shared(), apple.endpoints()));
    }
    static nlohmann::json ideas(const std::vector<std::pair<std::string, int>>& terms) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [text, popularity] : terms)
            list.push_back({{"text", text}, {"popularity", popularity}});
        return list;
    }
    // Waits up to ten seconds for the model to hold the answer for this word and to have stopped
    // loading. The model marks an answer with the app's id and the word, as in "a|stopwatch", so
    // an answer still there from an earlier word does not count.
    bool ideasShownFor(const std::string& word) {
        return QTest::qWaitFor(
            [&] {
                settle();
                return model().connections().appleIdeasFor() == "a|" + word && !model().connections().appleIdeasLoading();
            },
            10'000);
    }
    // The destructor's body runs before the members are destroyed, so the model is closed while
    // the fake server still stands. Requests under way then have someone to talk to until they
    // end.
    ~AppleIdeas() override { closeModel(); } // before the fake server goes

    // Returns the widget that directly holds the term's label, which is the row. The tests then
    // look inside it for the pill and the button. Rows replaced by an earlier answer are deleted
    // first so that they are not found.
    QWidget* rowOf(const QString& term) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const ThemedLabel* label : screen->findChild<AppleIdeasCard*>()->findChildren<ThemedLabel*>())
            if (label->text() == term) return label->parentWidget();
        return nullptr;
    }
    // Besides the text, the label must be visible within the screen. A message kept hidden for
    // another state therefore does not count as shown.
    bool showsText(const QString& text) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const ThemedLabel* label : screen->findChild<AppleIdeasCard*>()->findChildren<ThemedLabel*>())
            if (label->text() == text && label->isVisibleTo(screen.get())) return true;
        return false;
    }

    FakeAppleAds apple{{key.publicPEM, "SEARCHADS.c", "SEARCHADS.t", "k1"}};
};

TEST_F(AppleIdeas, StartsFromTheHomeWordAndTracksAnIdeaWhereItIsOpen) {
    TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    app.storeID = 123456; // Apple has ideas only for live apps
    server->saveApp(app);
    addKeyword("a", "us", "stopwatch", {4, 3});
    const std::string longIdea = "stopwatch for interval running and swimming laps";
    // The three ideas cover the three cases the row has: a word already tracked at home, one that
    // is open there, and one too long for a line.
    apple.setSuggestionsFor("stopwatch", ideas({{"stopwatch", 60}, {"lap timer", 35}, {longIdea, 20}}));
    apple.setSuggestionsFor("zzqx", ideas({}));
    connect();
    showBoard(app);
    ASSERT_NE(screen->findChild<AppleIdeasCard*>(), nullptr);
    // The tracked home word becomes the first seed without the owner typing anything. The request
    // for it is started by showing the step, so the test only has to wait for the answer.
    EXPECT_EQ(screen->findChild<AppleIdeasCard*>()->seed(), "stopwatch");
    ASSERT_TRUE(ideasShownFor("stopwatch"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&screen->findChild<AppleIdeasCard*>()->wordField())
                  ->text(QAccessible::Name),
              "Another word");

    // Tracked at home already: the pill, and the menu offers the other country.
    QWidget* trackedRow = rowOf("stopwatch");
    ASSERT_NE(trackedRow, nullptr);
    ASSERT_NE(trackedRow->findChild<Pill*>(), nullptr);
    EXPECT_EQ(trackedRow->findChild<Pill*>()->text(), "Tracked");
    ASSERT_NE(trackedRow->findChild<QToolButton*>(), nullptr);
    EXPECT_EQ(trackedRow->findChild<QToolButton*>()->toolTip(),
              "Track in Germany. Use the arrow for another country.");

    // A long idea wraps inside its 220-point column, whole.
    QWidget* longRow = rowOf(QString::fromStdString(longIdea));
    ASSERT_NE(longRow, nullptr);
    for (const ThemedLabel* label : longRow->findChildren<ThemedLabel*>())
        if (label->text() == QString::fromStdString(longIdea)) {
            // The column is 220 points wide and the label must take it whole. Asking for the
            // height at that width shows that the text needs at least two lines.
            EXPECT_EQ(label->width(), 220);
            EXPECT_GE(label->heightForWidth(220), 2 * label->fontMetrics().lineSpacing())
                << "on more than one line";
        }

    QWidget* openRow = rowOf("lap timer");
    ASSERT_NE(openRow, nullptr);
    EXPECT_NE(qobject_cast<HoverHighlight*>(openRow), nullptr) << "an idea row lights up under the pointer";
    EXPECT_EQ(openRow->findChild<Pill*>(), nullptr);
    QToolButton* open = openRow->findChild<QToolButton*>();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->toolTip(), "Track in United States. Use the arrow for another country.");
    // The button's main part tracks in the country its tooltip names. The idea is not tracked at
    // home yet, so that is the United States; for the tracked word above it was Germany.
    open->click();
    settle();
    const auto keywords = server->keywords("a", "us", false);
    EXPECT_TRUE(std::any_of(keywords.begin(), keywords.end(),
                            [](const TrackedKeyword& keyword) { return keyword.term == "lap timer"; }));
    EXPECT_EQ(model().message(),
              "Tracking \u201Clap timer\u201D in United States. It's checked on the next run.");

    // The owner's own word, with nothing from Apple.
    screen->findChild<AppleIdeasCard*>()->wordField().setText("  zzqx ");
    // The text was typed with spaces around it, and Return must take them off: the seed is "zzqx".
    // The server is set to answer this word with an empty list, which is a valid answer and not an
    // error.
    QTest::keyClick(&screen->findChild<AppleIdeasCard*>()->wordField(), Qt::Key_Return);
    EXPECT_EQ(screen->findChild<AppleIdeasCard*>()->seed(), "zzqx");
    ASSERT_TRUE(ideasShownFor("zzqx"));
    EXPECT_TRUE(showsText("Apple has nothing for \u201Czzqx\u201D. Try another word."));
    EXPECT_EQ(screen->findChild<AppleIdeasCard*>()->findChild<CapsLabel*>(), nullptr)
        << "no column header without ideas";
}

TEST_F(AppleIdeas, ChoosingAnotherHomeWordTurnsItsPillWithTheSpring) {
    TrackedApp app = addApp("a", "Alpha", {"us"});
    app.storeID = 123456;
    server->saveApp(app);
    addKeyword("a", "us", "stopwatch", {4, 3});
    addKeyword("a", "us", "lap timer", {9, 7});
    apple.setSuggestionsFor("stopwatch", ideas({{"stopwatch", 60}}));
    apple.setSuggestionsFor("lap timer", ideas({{"lap timer", 35}}));
    connect();
    showBoard(app);
    auto& card = *screen->findChild<AppleIdeasCard*>();
    const QString first = QString::fromStdString(card.seed());
    ASSERT_TRUE(ideasShownFor(card.seed()));
    const auto pills = card.findChildren<PresetPill*>();
    ASSERT_EQ(pills.size(), 2);
    // Either word may have become the seed, so the other pill is found by comparing texts. The
    // test needs the one that is still off.
    PresetPill* other = pills[0]->text() == first ? pills[1] : pills[0];
    EXPECT_FALSE(other->isOn());
    Motion::setHeld(true);
    other->click();
    // Comparing the pointers shows that the pills survive the change of word. Pills made anew
    // would start in their final state and have nothing to animate.
    EXPECT_EQ(card.findChildren<PresetPill*>(), pills) << "the same pills turn, not new ones";
    EXPECT_TRUE(other->isOn());
    EXPECT_EQ(other->shade(), 0.0) << "on its way in";
    finishBoardMotions(card);
    EXPECT_EQ(other->shade(), 1.0);
    Motion::setHeld(false);
    // The click has started a request for the other word. Waiting for its answer also ends the
    // test with nothing under way.
    ASSERT_TRUE(ideasShownFor(other->text().toStdString()));
}

TEST_F(AppleIdeas, AnAppNotLiveIsToldSoInTheBadColour) {
    // The keyword and the connection are both there, so the missing store id is the one thing that
    // stops the ideas.
    const TrackedApp app = addApp("a", "Alpha", {"us"}); // no store id: not live
    addKeyword("a", "us", "stopwatch", {4});
    connect();
    showBoard(app);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            settle();
            return model().connections().appleIdeasError().has_value();
        },
        10'000));
    settle();
    const QString error = "Apple Ads has ideas only for apps that are live.";
    const auto labels = screen->findChild<AppleIdeasCard*>()->findChildren<ThemedLabel*>();
    const auto shown = std::find_if(labels.begin(), labels.end(),
                                    [&](const ThemedLabel* label) { return label->text() == error; });
    ASSERT_NE(shown, labels.end());
    // The message is found by its exact text and its colour token is read, not a pixel. The check
    // therefore holds in the light and the dark appearance alike.
    EXPECT_EQ((*shown)->colorToken(), ColorToken::bad);
}

// Offline the live listing is never read: the card says so rather than counting every language
// but the main one as missing.
TEST_F(LanguagesStep, ReachSaysTheLiveListingWasNotReadInsteadOfCountingIt) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "fi"});
    showBoard(app);
    settle();
    // Makes sure the model really has no listing, as the card's message is right only in that
    // case. With a listing read, the same countries would be counted instead.
    ASSERT_FALSE(model().listing());
    auto* reach = screen->findChild<ReachCard*>("reachCard");
    ASSERT_NE(reach, nullptr);
    EXPECT_TRUE(showsLabel(*reach, "The live listing wasn't read from App Store Connect, so its reach can't "
                                   "be counted yet."));
    EXPECT_FALSE(showsLabel(*reach, "1 language live"));
    EXPECT_FALSE(showsLabel(*reach, "Add next"));
}

TEST(ReachCardLook, WhatDraftsAddIsInTheGoodColour) {
    // The card is given ready texts, so these tests need neither a model nor a store. The sentence
    // about drafts is shown as written, not computed by the card from the two numbers.
    ReachTexts texts;
    texts.liveText = "1 language live";
    texts.withDrafts = "With drafts: 2 of 5 in their own language";
    texts.native = 1;
    texts.total = 5;
    ReachCard card;
    card.showReach(texts);
    const auto labels = card.findChildren<ThemedLabel*>();
    const auto drafts = std::find_if(labels.begin(), labels.end(), [&](const ThemedLabel* label) {
        return label->text() == QString::fromStdString(texts.withDrafts);
    });
    ASSERT_NE(drafts, labels.end());
    EXPECT_EQ((*drafts)->colorToken(), ColorToken::good);
}

TEST(ReachCardLook, ALanguageToAddIsHeardAsOneRow) {
    ReachTexts texts;
    texts.liveText = "1 language live";
    texts.total = 3;
    // A gap holds the language, the number of countries and their names. The row joins them with
    // commas into one spoken name, and the language must not be heard a second time by itself.
    texts.gaps = {{"German", "2 countries", "Austria, Germany"}};
    ReachCard card;
    card.showReach(texts);
    card.show();
    const QStringList spoken = spokenNames(card);
    EXPECT_TRUE(spoken.contains("German, 2 countries, Austria, Germany")) << spoken.join(" | ").toStdString();
    EXPECT_FALSE(spoken.contains("German"));
}

// "Show all" keeps the focus on the toggle that took its place, which says what it did, rather than
// throwing it to whatever follows the card.
TEST(ReachCardLook, ShowAllKeepsTheFocusOnTheToggle) {
    ReachTexts texts;
    texts.liveText = "1 language live";
    texts.total = 20;
    // Twelve languages are more than the card lists at first, so it offers to show the rest. The
    // button after the card gives the focus somewhere wrong to go if the toggle does not keep it.
    for (int i = 0; i < 12; ++i)
        texts.gaps.push_back({"Language " + std::to_string(i), "1 country", "Somewhere"});
    QWidget window;
    auto* card = new ReachCard(&window);
    auto* after = new QPushButton(QStringLiteral("After"), &window);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(card);
    column->addWidget(after);
    card->showReach(texts);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_NE(card->showAllButton(), nullptr);
    card->showAllButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(card->showAllButton(), Qt::Key_Space);
    QCoreApplication::processEvents();
    // Asked for again after the key press, because the toggle that was pressed may have been
    // replaced by another. It is the present one that must have the focus and the new wording.
    ASSERT_NE(card->showAllButton(), nullptr);
    EXPECT_TRUE(card->showAllButton()->hasFocus());
    EXPECT_EQ(card->showAllButton()->text(), "Show fewer");
}

// A long language name wraps in its 170-point column; its count and countries stand on the name's
// first baseline.
TEST(ReachCardLook, ALongLanguageWrapsAndTheRowKeepsItsFirstBaseline) {
    ReachTexts texts;
    texts.liveText = "1 language live";
    texts.total = 3;
    texts.gaps = {{"Norwegian Bokmål (Norway and Svalbard)", "2 countries", "Norway, Svalbard"}};
    ReachCard card;
    card.showReach(texts);
    card.resize(700, 500);
    card.show();
    QCoreApplication::processEvents();
    const auto labels = card.findChildren<ThemedLabel*>();
    // Finds a label by its whole text and gives null if there is none. The three parts of the row
    // are then checked together before any of them is measured.
    const auto reading = [&](const QString& text) {
        const auto found = std::find_if(labels.begin(), labels.end(),
                                        [&](const ThemedLabel* label) { return label->text() == text; });
        return found == labels.end() ? nullptr : *found;
    };
    ThemedLabel* language = reading("Norwegian Bokmål (Norway and Svalbard)");
    ThemedLabel* count = reading("2 countries");
    ThemedLabel* countries = reading("Norway, Svalbard");
    ASSERT_TRUE(language && count && countries);
    EXPECT_EQ(language->shownText(), language->text()) << "not cut";
    EXPECT_GE(language->heightForWidth(170), 2 * language->fontMetrics().lineSpacing()) << "wrapped";
    // Baselines are compared because the name has two or more lines and its neighbours have one.
    // Centred against the name, the count would stand lower than its first line.
    EXPECT_EQ(firstBaseline(card, *count), firstBaseline(card, *language));
    EXPECT_EQ(firstBaseline(card, *countries), firstBaseline(card, *language));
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
    // A code the catalog does not know is still named, in capitals, so the sentence stays
    // complete. The full stop in the searched text shows that it is the one country named.
    app.countries = {"us", "zz9"};
    EXPECT_NE(LanguagesTexts::agentRequest(app, "us").find("listing for ZZ9."), std::string::npos);
    // The change comes at exactly 1000 and the width is not rounded first: 999.5 still gets the
    // narrow column of 240, and 1000 gets 290.
    EXPECT_EQ(LanguagesTexts::sideColumnWidth(999.5), 240);
    EXPECT_EQ(LanguagesTexts::sideColumnWidth(1000), 290);
}

} // namespace
} // namespace lumo::testing
