/*
 * Checks the fine detail of the overview cards and the price changes section: link fonts, spacing,
 * tooltips, shared baselines and column widths. Plain tests fill a widget with figures by hand;
 * those on the fixture first make a model, and often put their figures into it through stage().
 * Tests that measure geometry or painted text size the widget, show it and run the event loop
 * before reading, because layout and painting wait for that. Several expected sizes are worked out
 * from Theme's fonts instead of being written as pixel counts, so they follow the fonts in use.
 */
#include "FirstBaselines.h"
#include "ModelFixture.h"
#include "PaintedTexts.h"
#include "app/model/AppModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/ui/charts/ChartView.h"
#include "app/ui/charts/PreparedChart.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Theme.h"
#include "app/ui/mainlanguage/LastReviewBanner.h"
#include "app/ui/overview/AuditCard.h"
#include "app/ui/overview/AuditDetail.h"
#include "app/ui/overview/CountryScoreGrid.h"
#include "app/ui/overview/CycleTimeline.h"
#include "app/ui/overview/EarlierUpdatesChart.h"
#include "app/ui/overview/ImpactCard.h"
#include "app/ui/overview/RivalsCard.h"
#include "app/ui/pricing/PriceChangesSection.h"
#include "app/ui/table/SortableTable.h"
#include "app/ui/table/SortableTableModel.h"
#include "app/ui/table/TableCellDelegate.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolTip>

namespace lumo::testing {
namespace {

// Links inside a card are set in the size of the text around them, not the window's body size.
TEST(OverviewLinks, EachLinkTakesTheTypeOfItsCard) {
    PriceChangeImpact impact;
    impact.event.purchaseID = "coins";
    impact.event.name = "Coins";
    impact.event.day = "2026-01-05";
    impact.days = 14;
    // No sales are filled in for this territory, on either side of the change. That makes it a
    // quiet one, which the detail folds into a link with a count instead of listing it.
    TerritoryPriceImpact quiet;
    quiet.territory = "DEU";
    quiet.currency = "EUR";
    quiet.priceAfter = 1.99;
    impact.territories = {quiet};
    impact.event.changes.resize(1);
    PriceChangesSection section;
    section.show({impact}, true);
    // The detail belongs to one event, found by its id, so it is read only after that event's row
    // has been toggled open.
    section.toggle(impact.event.id());
    ASSERT_NE(section.detail(), nullptr);
    const auto links = section.detail()->findChildren<ActionButton*>();
    // Exactly one button is expected, so links[0] below can only be the quiet countries' link.
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0]->text(), "1 country with no sales either side");
    EXPECT_EQ(links[0]->font(), Theme::font(TextStyle::caption)) << "the quiet countries' link is a caption";
}

// Adds nothing to ModelFixture. It gives the tests that need a model a suite name of their own,
// apart from the plain TEST cases that build a widget without one.
class OverviewDetailsTest : public ModelFixture {};

TEST_F(OverviewDetailsTest, CardLinksAreSetInTheCalloutFont) {
    makeModel();
    stage().setVendorNumber("8");
    ReleaseImpact impact;
    impact.version = "2.1";
    impact.liveDate = "2026-03-10";
    impact.days = 7;
    // Nine countries are enough for the card to offer its link to all of them. The link counts the
    // whole list, not just the countries left out, so it reads 9.
    for (const char* code : {"US", "DE", "FR", "IT", "ES", "GB", "JP", "BR", "CA"}) {
        CountryImpact row;
        row.country = code;
        row.downloadsBefore = 30;
        row.downloadsAfter = 40;
        impact.countries.push_back(row);
    }
    stage().setImpact(impact);
    ImpactCard card(model());
    card.refresh();
    EXPECT_EQ(card.showAllButton().text(), "All 9 countries");
    EXPECT_EQ(card.showAllButton().font(), Theme::font(TextStyle::callout));

    LastReviewBanner banner(model().keywords(), model().portfolio(), model().schedule(), "a");
    EXPECT_EQ(banner.seeReviewButton().font(), Theme::font(TextStyle::callout, QFont::DemiBold));
}

// Each detail line keeps the spacing of its own kind: the settling bar 10 from its text, the
// review dot 8, the next check's text 6 from its tip.
TEST(CycleTimeline, EachDetailLineSpacesItsPartsByItsKind) {
    CycleTimeline timeline({"Research", "Publish", "Wait", "Compare", "Adjust"});
    // Asks the row for its layout again on each call, so a show() that changes or replaces the
    // layout is seen. A spacing stored once would keep the value of the first kind.
    const auto spacing = [&timeline] { return timeline.detailRow().layout()->spacing(); };
    // A fixed time, handed to show() with the cycle, keeps the test independent of the clock. The
    // times below are offsets from it in seconds, 86'400 to a day.
    const double now = 1'780'000'000;
    Cycle cycle;
    cycle.stage = Cycle::Stage::waiting;
    cycle.week = 2;
    Release release;
    release.version = "1.4";
    // Ten days live falls in week 2 of the wait, in line with cycle.week above.
    release.liveAt = now - 10 * 86'400;
    release.source = "owner";
    cycle.lastRelease = release;
    timeline.show(cycle, now);
    EXPECT_EQ(spacing(), 10) << "settling";
    // The same cycle is changed and shown again, so this also checks that one timeline moves from
    // one kind of line to the next without keeping the old spacing.
    cycle.stage = Cycle::Stage::inReview;
    timeline.show(cycle, now);
    EXPECT_EQ(spacing(), 8) << "in review";
    cycle.stage = Cycle::Stage::research;
    cycle.nextCheck = now + 86'400;
    timeline.show(cycle, now);
    EXPECT_EQ(spacing(), 6) << "next check";
}

// The labels over and under the bars are figures side by side: their digits have one width.
TEST(EarlierUpdatesChart, BarLabelsAreDrawnWithDigitsOfEqualWidth) {
    // The one country goes from 20 to 31 downloads: 11 more on 20 is 0.55, hence the "+55%" looked
    // for below.
    ReleaseImpact grown;
    grown.version = "1.1";
    CountryImpact us;
    us.country = "US";
    us.downloadsBefore = 20;
    us.downloadsAfter = 31;
    grown.countries = {us};
    // A release without any countries has nothing to compare, so its label is a dash and not "0%".
    ReleaseImpact unknown;
    unknown.version = "1.0";
    EarlierUpdatesChart chart;
    chart.resize(600, 240);
    chart.show({unknown, grown});
    // The chart's own show(), which takes the releases, hides the one inherited from QWidget. The
    // base has to be named to make the widget visible.
    chart.QWidget::show();
    QCoreApplication::processEvents();
    const PaintedTexts painted(chart);
    const QFont tabular = Theme::tabularFont(TextStyle::caption2);
    for (const QString& label : {QStringLiteral("+55%"), QStringLiteral("—")}) {
        const PaintedTexts::Text* text = painted.containing(label);
        ASSERT_NE(text, nullptr) << label.toStdString();
        // Families and pixel size are compared one by one, not the whole QFont, so a difference in
        // some other font attribute does not fail the test.
        EXPECT_EQ(text->font.families(), tabular.families()) << label.toStdString();
        EXPECT_EQ(text->font.pixelSize(), tabular.pixelSize()) << label.toStdString();
    }
}

// A small change's axis runs to 10% and marks it in whole percents, never "2.5%".
TEST(EarlierUpdatesChart, TheAxisWritesWholePercents) {
    // From 100 to 105 downloads is a growth of 5%, small enough to bring out the shortest axis:
    // ticks at 0, 5 and 10.
    ReleaseImpact grown;
    grown.version = "1.1";
    CountryImpact us;
    us.country = "US";
    us.downloadsBefore = 100;
    us.downloadsAfter = 105;
    grown.countries = {us};
    QStringList labels;
    // The description comes from a static function, so no widget is needed. yTicks is a data
    // member, so the loop's reference to it keeps the temporary PreparedChart alive; a getter
    // returning a reference would leave the loop reading a destroyed object.
    for (const PreparedChart::Tick& tick : PreparedChart(EarlierUpdatesChart::chartDescription({grown})).yTicks)
        labels << tick.label;
    EXPECT_EQ(labels, (QStringList{"0%", "5%", "10%"}));
}

// The globe says why it is there; the rest of the tile names its first fix.
TEST_F(OverviewDetailsTest, TheGlobeOfAScoreTileExplainsItself) {
    makeModel();
    AuditSummary audit;
    // Both countries have the same score and the same fix. Only "fr" uses a fallback listing, so a
    // difference between the two tooltips can come only from the globe.
    for (const char* code : {"de", "fr"}) {
        CountryAudit country;
        country.country = code;
        country.score = 30;
        country.usesFallback = std::string(code) == "fr";
        country.fixes = {{CountryAudit::Fix::Kind::unusedSpace, "Use the free keyword characters", 6}};
        audit.countries.push_back(country);
    }
    // The cache is filled by hand, which spares the test a real audit. The card's figures are made
    // from the same audit, so the two cannot disagree.
    ScoreCache& cache = stage().scoreCacheForFilling();
    cache.audit = audit;
    cache.draftAudit = std::optional<AuditSummary>();
    cache.auditCard = AuditCardFigures::of(audit, std::nullopt);
    AuditCard card(model().keywords());
    card.resize(600, 800);
    card.refresh();
    card.show();
    QCoreApplication::processEvents();
    CountryScoreGrid& grid = card.grid();
    // The tiles come in the order the countries were added, so index 0 is "de" and index 1 is
    // "fr". The rectangles below rely on this.
    ASSERT_EQ(grid.tiles().size(), 2U);
    ASSERT_TRUE(grid.tiles()[1].usesFallback);
    // Sends the grid the event Qt would send for a resting mouse and returns the tip now showing.
    // The old tip is hidden first; otherwise a point that shows nothing could pass with the text
    // of the point before.
    const auto tipAt = [&grid](QPoint point) {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, point, grid.mapToGlobal(point));
        QCoreApplication::sendEvent(&grid, &help);
        return QToolTip::text();
    };
    const QRect withGlobe = grid.tileRect(1);
    // The globe is as high as a line of caption text and sits 10 in from the tile's top right
    // corner. With a line height of 14 its centre is 7 further in, so the point lies 17 left of
    // right() and 17 below top().
    const int globeCentre = QFontMetrics(Theme::font(TextStyle::caption)).height() / 2;
    const QPoint onGlobe(withGlobe.right() - 10 - globeCentre, withGlobe.top() + 10 + globeCentre);
    EXPECT_EQ(tipAt(onGlobe), "No listing in a language people there read");
    EXPECT_EQ(tipAt({withGlobe.left() + 14, withGlobe.top() + 14}), "Use the free keyword characters")
        << "the code and name: the first fix";
    const QRect withoutGlobe = grid.tileRect(0);
    // The same offset inside the other tile: taking away the first tile's corner and adding the
    // second's moves the point across.
    EXPECT_EQ(tipAt(onGlobe - withGlobe.topLeft() + withoutGlobe.topLeft()),
              "Use the free keyword characters")
        << "no globe, no note";
    // The tooltip belongs to the whole application, so it is hidden here and does not stay up for
    // later tests.
    QToolTip::hideText();
}

// Returns the first label below root whose text begins with start, case included, or null if there
// is none, so callers check the result before using it. Hidden labels are found too. The start
// must be distinctive: "+4" would also match "+40". The label still belongs to its widget tree.
const QLabel* labelReading(const QWidget& root, const QString& start) {
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (label->text().startsWith(start)) return label;
    return nullptr;
}

// The rows the Parts align on the first text baseline share it: the rivals header's title, field
// and button, and a price change's title, counts and sales.
TEST_F(OverviewDetailsTest, RowsOnTheFirstBaselineShareIt) {
    const TrackedApp app = addApp("a", "Alpha");
    makeModel();
    model().start();
    settle();
    model().setSelectedAppID(app.id);
    settle();
    RivalsCard card(model(), app);
    card.resize(700, 400);
    card.refresh();
    card.show();
    QCoreApplication::processEvents();
    const QLabel* title = labelReading(card, "Rivals");
    auto* watch = card.findChild<ActionButton*>();
    ASSERT_TRUE(title && watch);
    const int rivals = firstBaseline(card, *title);
    // Text centred in a field or button can land half a pixel off the title's baseline, so one
    // pixel of difference is allowed here. The plain labels below must match exactly.
    EXPECT_NEAR(centredBaseline(card, card.entry()), rivals, 1) << "the field's text";
    EXPECT_NEAR(centredBaseline(card, *watch), rivals, 1) << "the button's text";

    PriceChangeImpact impact;
    impact.event.purchaseID = "coins";
    impact.event.name = "Coins";
    impact.event.day = "2026-01-05";
    impact.days = 14;
    // Three empty changes are enough for the row to say "3 countries". No territory has any sales,
    // which gives "0 → 0 sold".
    impact.event.changes.resize(3);
    PriceChangesSection section;
    section.show({impact}, true);
    section.resize(800, 300);
    section.QWidget::show();
    QCoreApplication::processEvents();
    const QWidget& row = *section.rows()[0];
    const QLabel* name = labelReading(row, "Coins");
    const QLabel* counts = labelReading(row, "3 countries");
    const QLabel* sold = labelReading(row, "0 → 0 sold");
    ASSERT_TRUE(name && counts && sold);
    EXPECT_EQ(firstBaseline(row, *counts), firstBaseline(row, *name));
    EXPECT_EQ(firstBaseline(row, *sold), firstBaseline(row, *name));

    // An audit fix's number (centred on its 18-point circle), its text and its gain.
    AuditCardFigures::Country country;
    country.code = "de";
    country.fixes = {{"1", "Put a popular word in the name.", "+4"}};
    country.ahead = {{"budget", "you're #12", ColorToken::okayText, "Mint, Spendee"}};
    AuditDetail detail(country);
    detail.resize(600, 300);
    detail.show();
    QCoreApplication::processEvents();
    const QLabel* fix = labelReading(detail, "Put a popular");
    const QLabel* gain = labelReading(detail, "+4");
    // The number is looked up by its accessible name and its 18 by 18 size together, as the name
    // "1" alone could fit another widget.
    QWidget* number = nullptr;
    for (QWidget* child : detail.findChildren<QWidget*>())
        if (child->accessibleName() == "1" && child->size() == QSize(18, 18)) number = child;
    ASSERT_TRUE(fix && gain && number);
    EXPECT_EQ(firstBaseline(detail, *gain), firstBaseline(detail, *fix));
    const QFontMetrics numberMetrics(Theme::font(TextStyle::caption, QFont::Bold));
    // The baseline is the circle's top, plus half the height the text leaves free, plus the
    // ascent. With a text height of 14 and an ascent of 11 that is 2 + 11 = 13 below the top.
    // Dividing by 2.0 keeps a half pixel that whole numbers would drop.
    EXPECT_NEAR(number->mapTo(&detail, QPoint(0, 0)).y() + (18 - numberMetrics.height()) / 2.0 +
                    numberMetrics.ascent(),
                firstBaseline(detail, *fix), 1);
    const QLabel* term = labelReading(detail, "budget");
    const QLabel* rank = labelReading(detail, "you're #12");
    ASSERT_TRUE(term && rank);
    EXPECT_EQ(firstBaseline(detail, *rank), firstBaseline(detail, *term)) << "who's ahead";
}

// The rivals table's "Reset" follows the Keyword header in the header row, 6 after its title.
TEST_F(OverviewDetailsTest, TheRivalsResetStandsBesideTheKeywordHeader) {
    const TrackedApp app = addApp("a", "Alpha");
    addKeyword("a", "us", "alpha term", {9});
    makeModel();
    model().start();
    settle();
    model().setSelectedAppID(app.id);
    settle();
    // Sorts are remembered outside the table, under its name. A sort left over from earlier would
    // make "Reset" visible from the start, so it is erased before the card is made and again at
    // the end.
    TableSort::remembered().erase("rivals");
    stage().setRivals({{111, "Rival One"}});
    RivalsCard card(model(), app);
    card.resize(700, 400);
    card.refresh();
    card.show();
    QCoreApplication::processEvents();
    SortableTable* table = card.table();
    ASSERT_NE(table, nullptr);
    auto* reset = table->findChild<SortReset*>();
    ASSERT_NE(reset, nullptr) << "in the table's header";
    EXPECT_FALSE(reset->isVisible()) << "the default sort";
    table->sortBinding().set({"keyword", true});
    QCoreApplication::processEvents();
    EXPECT_TRUE(reset->isVisible());
    QHeaderView* header = table->horizontalHeader();
    // This has to hold before x is checked: both x() and sectionViewportPosition() then count from
    // the header viewport's left edge.
    EXPECT_EQ(reset->parentWidget(), header->viewport());
    // The grid has nothing before its first column.
    EXPECT_EQ(reset->x(), header->sectionViewportPosition(0) + SortHeader::titleWidth("Keyword") + 6);
    TableSort::remembered().erase("rivals");
}

// Checks the grid's measures with one rival name that fits its column and one that is cut off at
// the limit. Columns 0 to 2 come before the rivals, which take 3 and 4.
TEST_F(OverviewDetailsTest, TheRivalsTableIsAGridWithRivalColumnsAtMost110Wide) {
    const TrackedApp app = addApp("a", "Alpha");
    addKeyword("a", "us", "alpha term", {9});
    addKeyword("a", "us", "beta term", {4});
    makeModel();
    model().start();
    settle();
    model().setSelectedAppID(app.id);
    settle();
    stage().setRivals({{111, "Rival"}, {222, "A rival with a name far too long for its column"}});
    RivalsCard card(model(), app);
    card.resize(900, 400);
    card.refresh();
    card.show();
    settle(); // the model works out the rows
    // The first refresh ran before the rows were worked out. This one puts them into the table,
    // and the row count below depends on it.
    card.refresh();
    QCoreApplication::processEvents();
    SortableTable* table = card.table();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->model()->columnCount(), 5);
    ASSERT_EQ(table->model()->rowCount(), 2);
    // The cast is unchecked, so it holds only while the table's delegate is a TableCellDelegate.
    const auto* cells = static_cast<const TableCellDelegate*>(table->itemDelegate());
    // Gives the area a cell's content may use in row 1, without the gaps around it. The spacing is
    // part of the cells, so their outer rectangles would not show it.
    const auto box = [&](int column) {
        const QModelIndex index = table->model()->index(1, column);
        return cells->contentBox(table->visualRect(index), index);
    };
    EXPECT_EQ(table->rowHeight(1), QFontMetrics(Theme::font(TextStyle::callout)).height() + 5)
        << "5 between rows";
    for (int column = 1; column < 5; ++column)
        EXPECT_EQ(box(column).left() - box(column - 1).right() - 1, 12)
            << "12 between columns, column " << column;
    EXPECT_EQ(box(3).width(), SortHeader::titleWidth("Rival")) << "a short name's column fits it";
    EXPECT_EQ(box(4).width(), 110) << "a long name's column stops at 110";
    // Column 1 holds the popularity. Its font is taken from the cell's own data through the
    // delegate, so it is checked without painting.
    const auto popularity = table->model()->index(0, 1).data(SortableTableModel::cellRole).value<TableCell>();
    const QFont popularityFont = TableCellDelegate::textFont(popularity);
    EXPECT_EQ(popularityFont.pixelSize(), Theme::font(TextStyle::caption).pixelSize()) << "the caption font";
    EXPECT_EQ(popularityFont.families(), Theme::tabularFont(TextStyle::caption).families())
        << "with equal-width digits";
}

} // namespace
} // namespace lumo::testing
