/*
 * Checks how the audit card picks, shows and animates countries, and how its tiles and chips are
 * operated by keyboard and read by assistive technology. Most card tests write an audit straight
 * into the stage's score cache, build the card on the keywords model and call refresh()
 * themselves, so the figures are known in advance. The animation tests hold motion, set the time
 * of each animation by hand and compare the start, a point on the way and the end. The hold is a
 * static setting that outlives the card, so each of these tests releases it last. The final test
 * instead lets stored keywords run through the model into a whole overview screen.
 */
#include "BelowProbe.h"
#include "ModelFixture.h"
#include "app/model/AppModel.h"
#include "app/model/KeywordsModel.h"
#include "app/ui/components/AdviceList.h"
#include "app/ui/components/ExpandBox.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/overview/AuditCard.h"
#include "app/ui/overview/AuditDetail.h"
#include "app/ui/overview/CountryScoreGrid.h"
#include "app/ui/overview/FlowChips.h"
#include "app/ui/overview/OverviewScreen.h"

#include <QAccessible>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>
#include <cmath>

namespace lumo::testing {
namespace {

// Tests call startModel() before fillAudit(), so the model's own loading has settled by the time
// the cache is written by hand.
class AuditCardTest : public ModelFixture {
protected:
    void startModel() {
        makeModel();
        model().start();
        settle();
    }

    // An audit of `count` countries scored 10, 11, 12, … in code order aa, ab, ac, …
    void fillAudit(std::size_t count, int64_t firstScore = 10) {
        AuditSummary audit;
        audit.score = 50;
        for (std::size_t i = 0; i < count; ++i) {
            CountryAudit country;
            // Index 0 gives "aa" and index 14 gives "ao". Scores rise with the index, so "aa" is
            // the weakest country of each audit made here.
            country.country = std::string{"a"} + static_cast<char>('a' + i);
            country.score = firstScore + static_cast<int64_t>(i);
            country.rank = 20;
            country.coverage = 30;
            country.beatable = 40;
            // One country alone falls back to another listing, which lets a test check both a tile
            // with the note and tiles without it.
            country.usesFallback = i == 1;
            audit.countries.push_back(country);
        }
        ScoreCache& cache = stage().scoreCacheForFilling();
        cache.audit = audit;
        cache.draftAudit = std::optional<AuditSummary>();
        // The card figures are derived from the audit, so both are replaced together; changing the
        // audit alone would leave the figures of the previous one in the cache.
        cache.auditCard = AuditCardFigures::of(audit, std::nullopt);
    }

    // Codes of the tiles now in the grid, in its order; countries that are cut off are missing
    // from the result.
    static std::vector<std::string> tileCodes(AuditCard& card) {
        std::vector<std::string> codes;
        for (const auto& tile : card.grid().tiles())
            codes.push_back(tile.code);
        return codes;
    }
};

TEST_F(AuditCardTest, CutGridOpenedCountryAndShowAllOutliveModelChanges) {
    startModel();
    fillAudit(17);
    AuditCard card(model().keywords());
    card.resize(800, 1200);
    card.refresh();
    EXPECT_EQ(card.grid().tiles().size(), 12u);
    EXPECT_EQ(card.showAllLink().text(), "All 17 countries");
    // Stops the test here, because the next line goes through the pointer.
    ASSERT_NE(card.detail(), nullptr);
    EXPECT_EQ(card.detail()->country().code, "aa") << "the weakest shows with nothing clicked";
    EXPECT_EQ(card.grid().selected(), "aa");

    card.showAllLink().click();
    EXPECT_EQ(card.grid().tiles().size(), 17u);
    EXPECT_EQ(card.showAllLink().text(), "Show the 12 that need the most work");
    card.show();
    // Tile 14 lies beyond the first 12, so it can be clicked only after the grid was opened in
    // full.
    QTest::mouseClick(&card.grid(), Qt::LeftButton, {}, card.grid().tileRect(14).center());
    EXPECT_EQ(card.detail()->country().code, "ao");
    EXPECT_EQ(card.grid().selected(), "ao");

    // A new audit keeps what the owner opened and asked for.
    fillAudit(17, 20);
    card.refresh();
    EXPECT_EQ(card.grid().tiles().size(), 17u);
    EXPECT_EQ(card.detail()->country().code, "ao");
    EXPECT_EQ(card.detail()->country().score, 34);

    // Cut back to 12: the 15th stays in the detail with no visible tile selected.
    card.showAllLink().click();
    EXPECT_EQ(card.grid().tiles().size(), 12u);
    EXPECT_EQ(card.detail()->country().code, "ao");
    const auto codes = tileCodes(card);
    // The detail and the grid may differ: the open country is kept although its tile is cut off.
    EXPECT_EQ(std::ranges::find(codes, "ao"), codes.end());

    // An audit without that country shows the weakest again; without countries, no detail.
    fillAudit(3);
    // Three countries end at "ac", so the opened "ao" is gone and the choice returns to the lowest
    // score. Three also fit within the cut of 12, which leaves the link nothing to offer.
    card.refresh();
    EXPECT_EQ(card.detail()->country().code, "aa");
    EXPECT_FALSE(card.showAllLink().isVisibleTo(&card));
    fillAudit(0);
    card.refresh();
    // An audit can exist and still have no countries; the card must then drop the old detail
    // instead of keeping the last one.
    EXPECT_EQ(card.detail(), nullptr);
    EXPECT_TRUE(card.grid().tiles().empty());
}

TEST_F(AuditCardTest, TilesAreButtonsForTheKeyboardAndScreenReaders) {
    startModel();
    fillAudit(3);
    AuditCard card(model().keywords());
    card.resize(800, 1200);
    card.refresh();
    card.show();
    // Keyboard focus goes to a widget in the active window, so the card is activated and its
    // events are run before focus is set.
    card.activateWindow();
    QCoreApplication::processEvents();
    CountryScoreGrid& grid = card.grid();
    ASSERT_EQ(grid.focusPolicy(), Qt::TabFocus);
    grid.setFocus(Qt::TabFocusReason);
    EXPECT_EQ(grid.focusedAction(), 0);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.focusedAction(), 1) << "the arrow keys step through the tiles";
    // Space presses the tile that the arrow key reached: the detail and the selection move
    // together from "aa" to "ab".
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(card.detail()->country().code, "ab");
    EXPECT_EQ(grid.selected(), "ab");

    // One row of three tiles, heard as a table.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->childCount(), 3);
    ASSERT_NE(list->tableInterface(), nullptr);
    EXPECT_EQ(list->tableInterface()->rowCount(), 1);
    EXPECT_EQ(list->tableInterface()->columnCount(), 3);
    // The same object must come back by row and column as by child index, so that a screen reader
    // meets one tile and not two.
    EXPECT_EQ(list->tableInterface()->cellAt(0, 2), list->child(2));
    EXPECT_EQ(list->child(2)->tableCellInterface()->columnIndex(), 2);
    QAccessibleInterface* tile = list->child(2);
    EXPECT_EQ(tile->role(), QAccessible::Button);
    const QString name = tile->text(QAccessible::Name);
    EXPECT_TRUE(name.startsWith("AC ")) << name.toStdString();
    // The third country scores 10 + 2 = 12; the other three numbers are the fixed ones from
    // fillAudit().
    EXPECT_TRUE(name.endsWith(", score 12, Rank 20, Covered 30, Beatable 40"))
        << "the tile is read with every text it shows: " << name.toStdString();
    EXPECT_TRUE(
        list->child(1)->text(QAccessible::Name).contains(", No listing in a language people there read, "))
        << "the globe's note is read where the store falls back";
    EXPECT_FALSE(name.contains("No listing")) << name.toStdString();
    EXPECT_TRUE(list->child(1)->state().selected) << "the tile whose detail shows";
    EXPECT_FALSE(tile->state().selected);
    // A press through the accessibility interface has to open the country as a click does, and the
    // selected state has to leave the old tile.
    tile->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(card.detail()->country().code, "ac");
    EXPECT_TRUE(tile->state().selected);
    EXPECT_FALSE(list->child(1)->state().selected);
    grid.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&grid, Qt::Key_Tab);
    EXPECT_FALSE(grid.hasFocus()) << "the tiles are one Tab stop";
}

// The score's info tip is heard in a group named by the score, not by the "estimate" beside it.
TEST_F(AuditCardTest, TheScoresInfoTipIsNamedByTheScore) {
    startModel();
    fillAudit(3);
    AuditCard card(model().keywords());
    card.refresh();
    const auto tips = card.findChildren<InfoTip*>();
    ASSERT_FALSE(tips.isEmpty());
    EXPECT_EQ(tips.front()->figure(), "Listing score");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(tips.front())->text(QAccessible::Name), "Listing score");
}

TEST_F(AuditCardTest, AnotherCountryRisesInWhileTheOneBeforeFadesOutWhereItStood) {
    startModel();
    fillAudit(3);
    AuditCard card(model().keywords());
    card.resize(800, 1200);
    card.refresh();
    card.show();
    QCoreApplication::processEvents();
    // A QPointer turns null when its object is deleted, which lets the test see both that the old
    // detail is kept and when it goes.
    QPointer<AuditDetail> before = card.detail();
    ASSERT_TRUE(before);
    // Brings the animations of the first appearance to their end, so that the geometry noted below
    // is that of a detail at rest.
    for (QVariantAnimation* rising : card.findChildren<QVariantAnimation*>())
        rising->setCurrentTime(rising->duration());
    // Objects given to deleteLater() go away now, so finished animations are not found by the
    // searches further down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QRect stood = before->geometry();
    Motion::setHeld(true);
    card.grid().triggerAction(1);
    ASSERT_TRUE(before) << "kept while it fades";
    ASSERT_NE(card.detail(), before.data());
    EXPECT_EQ(card.detail()->country().code, "ab");
    auto* fading = before->findChild<QVariantAnimation*>();
    ASSERT_TRUE(fading);
    // Halfway through the fade the old detail must still be visible in its old place while the new
    // one is already the card's detail.
    fading->setCurrentTime(fading->duration() / 2);
    EXPECT_TRUE(before->isVisible());
    EXPECT_EQ(before->geometry(), stood);
    EXPECT_NE(before->graphicsEffect(), nullptr) << "drawn fainter midway";
    EXPECT_NE(card.detail()->graphicsEffect(), nullptr) << "the new one rises in meanwhile";
    const auto* rising = card.detail()->findChild<QVariantAnimation*>();
    ASSERT_TRUE(rising);
    EXPECT_EQ(rising->duration(), Motion::springy().duration) << "it rises with the room's expand spring";
    fading->setCurrentTime(fading->duration());
    // The fade's end only schedules the deletion; it takes effect when the deferred delete events
    // are sent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(before) << "gone once faded";
    Motion::setHeld(false);
}

// Another country's detail, shorter than the one before, takes the room down to its height with the
// expand spring: what lies below moves up rather than jumps.
TEST_F(AuditCardTest, AnotherCountrysDetailMovesTheRoomToItsHeightWithTheSpring) {
    startModel();
    fillAudit(2);
    // Works on a copy of the cached audit, which is written back with its figures once the fixes
    // are added.
    AuditSummary audit = *stage().scoreCacheForFilling().audit;
    // The fixes go to country 0, the weakest and so the one opened first. Country 1 has none,
    // which makes its detail the shorter one.
    for (int fix = 0; fix < 4; ++fix)
        audit.countries[0].fixes.push_back(
            {CountryAudit::Fix::Kind::addWord, "Put a popular word in the name.", 5});
    ScoreCache& cache = stage().scoreCacheForFilling();
    cache.audit = audit;
    cache.auditCard = AuditCardFigures::of(audit, std::nullopt);
    auto* card = new AuditCard(model().keywords());
    card->refresh();
    BelowProbe page(card, {800, 1600});
    page.runTo(1);
    const int withFixes = page.belowY();

    Motion::setHeld(true);
    card->grid().triggerAction(1);
    page.runTo(0.25);
    const int midway = page.belowY();
    page.runTo(1);
    const int without = page.belowY();
    Motion::setHeld(false);
    // Four fixes must free more than 60 pixels in total. The margins of 5 below keep the middle
    // position clear of both ends, so a jump at the start or at the end fails.
    EXPECT_LT(without, withFixes - 60) << "four fixes fewer";
    EXPECT_LT(midway, withFixes - 5) << "on its way up with the spring";
    EXPECT_GT(midway, without + 5);
}

TEST_F(AuditCardTest, ShowingEveryCountryGrowsTheGridWithTheToggleSpring) {
    startModel();
    fillAudit(17);
    AuditCard card(model().keywords());
    card.resize(800, 1600);
    card.refresh();
    card.show();
    QCoreApplication::processEvents();
    // The link stands below the grid, so its y position shows how far the grid has grown.
    const int cutAt = card.showAllLink().y();
    Motion::setHeld(true);
    card.showAllLink().click();
    QVariantAnimation* growing = card.gridBox().animation();
    ASSERT_TRUE(growing);
    EXPECT_EQ(growing->duration(), Motion::settle().duration);
    growing->setCurrentTime(growing->duration() / 4);
    // Moving the animation changes the box, but the link follows once the layout events have run,
    // so they are processed before y() is read.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const int midway = card.showAllLink().y();
    growing->setCurrentTime(growing->duration());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const int allAt = card.showAllLink().y();
    EXPECT_GT(allAt, cutAt);
    EXPECT_GT(midway, cutAt) << "what lies below moves down with the grid";
    EXPECT_LT(midway, allAt);
    Motion::setHeld(false);
}

TEST_F(AuditCardTest, AClickedTileTakesTheSelectionFillWithTheExpandSpring) {
    startModel();
    fillAudit(3);
    AuditCard card(model().keywords());
    card.resize(800, 1200);
    card.refresh();
    card.show();
    QCoreApplication::processEvents();
    CountryScoreGrid& grid = card.grid();
    // In a tile's padding, where only its fill is drawn.
    const auto fillOf = [&grid](std::size_t tile) {
        QImage image(grid.size(), QImage::Format_ARGB32);
        image.fill(Theme::color(ColorToken::surface));
        // With DrawChildren alone the window background is not painted, so a tile without a fill
        // leaves the surface colour put there above.
        grid.render(&image, {}, {}, QWidget::DrawChildren);
        const QRect box = grid.tileRect(tile);
        return image.pixelColor(box.left() + 4, box.center().y());
    };
    const QColor selected = Theme::color(ColorToken::accentFill);
    const QColor clear = Theme::color(ColorToken::surface);
    ASSERT_EQ(fillOf(0), selected) << "the weakest shows at first";
    Motion::setHeld(true);
    grid.triggerAction(1);
    auto* spring = grid.findChild<QVariantAnimation*>();
    ASSERT_TRUE(spring);
    EXPECT_EQ(spring->duration(), Motion::springy().duration);
    spring->setCurrentTime(spring->duration() / 6);
    // A sixth of the way in, the old tile is losing the fill and the new one gaining it, so
    // neither may show one of the two end colours.
    for (const std::size_t tile : {0U, 1U}) {
        const QColor midway = fillOf(tile);
        EXPECT_NE(midway, selected) << tile;
        EXPECT_NE(midway, clear) << tile;
    }
    spring->setCurrentTime(spring->duration());
    EXPECT_EQ(fillOf(0), clear);
    EXPECT_EQ(fillOf(1), selected);
    Motion::setHeld(false);
}

TEST(CountryScoreGrid, ALongNameShrinksToEightyPercentBeforeItIsCut) {
    const QString name = QStringLiteral("Bosnia and Herzegovina");
    const QFont full = Theme::font(TextStyle::callout);
    const int fullWidth = QFontMetrics(full).horizontalAdvance(name);
    EXPECT_EQ(CountryScoreGrid::fittedNameFont(name, fullWidth).pixelSize(), full.pixelSize())
        << "room: as it is";
    // Nine tenths of the width needs a font about a tenth smaller, which is still above the lower
    // limit, so the name has to fit whole.
    const QFont shrunk = CountryScoreGrid::fittedNameFont(name, fullWidth * 9 / 10);
    EXPECT_LT(shrunk.pixelSize(), full.pixelSize());
    EXPECT_LE(QFontMetrics(shrunk).horizontalAdvance(name), fullWidth * 9 / 10) << "smaller until it fits";
    // A third of the width cannot be met at 80 %, so the size stops at the limit, rounded up: a
    // 13-pixel font would stop at 11, from 10.4.
    EXPECT_EQ(CountryScoreGrid::fittedNameFont(name, fullWidth / 3).pixelSize(),
              static_cast<int>(std::ceil(full.pixelSize() * 0.8)))
        << "no smaller than 80 %, and then cut";
}

TEST(FlowChips, EachChipIsReadWhereItIsDrawn) {
    FlowChips chips(
        {QStringLiteral("sleep · 40"), QStringLiteral("white noise · 35"), QStringLiteral("rain · 20")});
    chips.setAccessibleName(QStringLiteral("Searched words the listing misses"));
    // The narrow width forces a wrap, and the height is taken from that same width so that the
    // wrapped lines have room.
    chips.resize(120, chips.heightForWidth(120));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&chips);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), "Searched words the listing misses");
    ASSERT_EQ(list->childCount(), 3);
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), "white noise · 35");
    EXPECT_GT(list->child(2)->rect().top(), list->child(0)->rect().top())
        << "the third chip wraps to a new line";
}

TEST_F(AuditCardTest, OverviewShowsTheAuditOnceAKeywordIsCheckedAndAdviceMovesToLanguages) {
    // The app and its keywords are stored before the model starts, so the first load already finds
    // them.
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    addKeyword("a", "us", "alpha term", {12, 9, 7});
    addKeyword("a", "de", "zweiter", {40, 30, 20});
    startModel();
    model().setSelectedAppID(app.id);
    settle();
    OverviewScreen screen(model(), app);
    // The audit is computed away from the screen, so the test settles again before it looks at the
    // card.
    settle();
    ASSERT_TRUE(screen.auditCard());
    EXPECT_TRUE(screen.auditCard()->isVisibleTo(&screen));
    std::vector<std::string> countries;
    for (const auto& tile : screen.auditCard()->grid().tiles())
        countries.push_back(tile.code);
    EXPECT_EQ(countries.size(), 2u) << "the audit arrives from the workers";

    // The spy starts after the setup, so it records what the clicks cause and none of the loading.
    QSignalSpy changes(&model(), &AppModel::changed);
    const auto words = screen.adviceCard().findChildren<QPushButton*>();
    ASSERT_FALSE(words.empty());
    words.front()->click();
    EXPECT_EQ(model().step(), Step::languages);
    // Counts the changes of the step field alone, since one click may announce other fields too.
    const auto stepChanges = [&] {
        return std::ranges::count_if(changes, [](const QList<QVariant>& args) {
            return args.at(0).value<AppModel::Field>() == AppModel::Field::step;
        });
    };
    EXPECT_EQ(stepChanges(), 1);
    words.front()->click();
    EXPECT_EQ(stepChanges(), 1) << "already on the languages step: nothing is written";
}

} // namespace
} // namespace lumo::testing
