// The pricing step over the real model and store: choosing countries, saving the plan, switching
// products, the table's boxes and filter.
#include "ListingFixture.h"
#include "PaintedTexts.h"
#include "app/model/PlaceNames.h"
#include "app/model/PortfolioModel.h"
#include "app/model/PricingModel.h"
#include "app/ui/charts/ChartView.h"
#include "app/ui/components/Fades.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/SegmentedPicker.h"
#include "app/ui/components/StatTile.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/pricing/LoadingSkeleton.h"
#include "app/ui/pricing/PriceChangeBar.h"
#include "app/ui/pricing/PriceChangesSection.h"
#include "app/ui/pricing/PriceOverview.h"
#include "app/ui/pricing/PriceTable.h"
#include "app/ui/pricing/PriceTableModel.h"
#include "app/ui/pricing/PricingScreen.h"
#include "app/ui/table/SortableTable.h"
#include "app/ui/table/TableCellDelegate.h"
#include "app/ui/table/TableSortProxy.h"
#include "pricing/PriceSuggestion.h"

#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVariantAnimation>
#include <algorithm>
#include <memory>
#include <variant>

namespace lumo::testing {
namespace {

// Makes one country's row: today's price, and the suggested one unless it is nullopt. The point
// ids are built from the country, so a plan that picks Germany's suggestion stores "new-DEU"; the
// level of 0.8 is what the table shows as 80%.
PriceSuggestion pricingRow(const std::string& territory, double now, std::optional<double> suggested,
                           bool manual = false) {
    PriceSuggestion made;
    made.territory = territory;
    made.currency = "USD";
    made.level = 0.8;
    made.current =
        CurrentPrice{territory, "USD", PricePoint{"cur-" + territory, territory, now, now * 0.7}, manual};
    if (suggested) made.suggested = PricePoint{"new-" + territory, territory, *suggested, *suggested * 0.7};
    return made;
}

// Opens the pricing step for app "a" with two products whose prices are staged, not worked out.
// Tests use the fixture's stage() to change what the model holds and settle() to let the screen
// follow.
class PricingView : public ListingModel {
protected:
    void SetUp() override {
        // The connection, listing and purchases are scripted before the app is selected, because
        // selecting it is what makes the model read them. The context must have arrived before
        // suggestions are staged on top of it.
        connect();
        scriptAlphaListing();
        scriptAlphaPurchases();
        model().setSelectedAppID("a");
        settle();
        ASSERT_TRUE(model().pricing().context());
        // For p1, the USA stays at 1.99, Germany falls from 1.99 to 0.99 (about 50%) and India to
        // 0.49 (about 75%). For p2, Germany falls from 4.99 to 2.99 and France stays. Many
        // expectations below follow from these figures, such as the order India, Germany, USA for
        // the largest change first.
        stage().setPriceSuggestions(
            // The base country's price is the owner's own, as in App Store Connect.
            {{"p1",
              {pricingRow("USA", 1.99, 1.99, true), pricingRow("DEU", 1.99, 0.99),
               pricingRow("IND", 1.99, 0.49)}},
             {"p2", {pricingRow("DEU", 4.99, 2.99), pricingRow("FRA", 4.99, 4.99)}}});
    }
    // Called by each test once it has staged what the screen should find on opening. The size
    // leaves room for the table, whose cells are clicked by position.
    PricingScreen& open() {
        const auto& apps = model().portfolio().apps();
        const auto alpha =
            std::find_if(apps.begin(), apps.end(), [](const TrackedApp& app) { return app.id == "a"; });
        screen = std::make_unique<PricingScreen>(model(), *alpha);
        screen->resize(1000, 1600);
        screen->show();
        settle();
        return *screen;
    }
    // Clicks the box in a country's row as a user would. The row is looked up in the order shown,
    // so it stays right after sorting or filtering. The click goes to the viewport because
    // visualRect() gives viewport coordinates.
    void clickBox(const std::string& territory) {
        auto& table = screen->table().table();
        const auto shown = screen->table().shownTerritories();
        const auto at = std::find(shown.begin(), shown.end(), territory);
        // A failed ASSERT leaves this helper but not the test that called it, so the country is
        // printed to show which click was missed.
        ASSERT_NE(at, shown.end()) << territory;
        const QRect cell = table.visualRect(table.model()->index(static_cast<int>(at - shown.begin()), 0));
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Empty until open() is called. As a member of the derived fixture it is destroyed before the
    // members of its bases, so the screen goes before what they own.
    std::unique_ptr<PricingScreen> screen;
};

TEST_F(PricingView, SaveStoresTheChosenPlanThenWaitsForAnotherChoice) {
    open();
    EXPECT_EQ(screen->selectedProduct(), "p1");
    EXPECT_TRUE(screen->findChild<SegmentedPicker*>()) << "two products: a segmented picker";
    // The USA's price stays, so the filter for changes, on by default, leaves two of the three
    // countries.
    EXPECT_EQ(screen->table().shownTerritories(), (std::vector<std::string>{"IND", "DEU"}))
        << "changes only, largest change first";
    EXPECT_FALSE(screen->saveButton().isEnabled()) << "nothing chosen and no plan";
    EXPECT_FALSE(screen->clearButton().isEnabled());

    clickBox("DEU");
    EXPECT_EQ(screen->chosen(), (std::set<std::string>{"DEU"}));
    EXPECT_EQ(screen->saveButton().text(), "Save 1 price for Ship");
    QTest::mouseClick(&screen->chooseAllButton(), Qt::LeftButton);
    // Choosing all covers the rows that would change: Germany and India, not the USA.
    EXPECT_EQ(screen->saveButton().text(), "Save 2 prices for Ship");
    ASSERT_TRUE(screen->saveButton().isEnabled());
    QTest::mouseClick(&screen->saveButton(), Qt::LeftButton);
    settle();
    // Read back from the server rather than from the screen, to show that the plan was really
    // stored, under a key that names the product.
    const auto stored = server->appSetting("a", "pricePlan:p1");
    ASSERT_TRUE(stored);
    // A plan maps each country to the id of the price point chosen for it, not to an amount.
    EXPECT_EQ(SavedPricePlan::fromSetting(*stored, "coins")->chosen,
              (std::map<std::string, std::string>{{"DEU", "new-DEU"}, {"IND", "new-IND"}}));
    EXPECT_FALSE(screen->saveButton().isEnabled()) << "the same choice can't be saved twice";
    // India was chosen, so this click takes it out. The choice now differs from the saved plan and
    // can be saved.
    clickBox("IND");
    EXPECT_TRUE(screen->saveButton().isEnabled());
}

TEST_F(PricingView, SwitchingProductRestoresThatProductsSavedChoice) {
    // Stored before the screen opens, so that p2 has a plan to restore while p1 has none.
    savePlan("a", "p2", R"({"DEU":"new-DEU"})");
    open();
    // Made on p1 and not saved. Germany is also in p2's plan, so the last check, back on p1, is
    // the one that shows the choice was dropped.
    clickBox("DEU");
    screen->pick("p2");
    settle();
    EXPECT_EQ(screen->chosen(), (std::set<std::string>{"DEU"}));
    EXPECT_TRUE(screen->saveButton().isEnabled()) << "a plan kept without today's prices may be saved again";
    screen->pick("p1");
    settle();
    EXPECT_TRUE(screen->chosen().empty()) << "p1 has no plan: the unsaved choice is gone";
}

TEST_F(PricingView, OnlyChangeRowsCanBeChosenAndAllCountriesShowsEveryRow) {
    open();
    screen->setChangesOnly(false);
    EXPECT_EQ(screen->table().shownTerritories().size(), 3u);
    // The row is listed once the filter is off, but its suggestion equals its price, so the click
    // must have no effect.
    clickBox("USA");
    EXPECT_TRUE(screen->chosen().empty()) << "a price that stays can't be chosen";

    // A product whose prices all fit shows the fitting card under the changes filter.
    screen->pick("p2");
    settle();
    // Replaces p2's rows with the one country whose price stays, so under the changes filter
    // nothing is left to list and the count reads 0 of 1.
    stage().setPriceSuggestions({{"p2", {pricingRow("FRA", 4.99, 4.99)}}});
    settle();
    screen->setChangesOnly(true);
    QStringList shown;
    // Labels are filtered by visibility because the screen may hold ones that it is not showing at
    // the moment.
    for (const auto* label : screen->findChildren<QLabel*>())
        if (label->isVisibleTo(screen.get())) shown << label->text();
    EXPECT_TRUE(shown.contains("Every price already fits"));
    EXPECT_TRUE(shown.contains("0 of 1 countries would change"));
    EXPECT_FALSE(screen->chooseAllButton().isEnabled());
}

// "Reset" stands in the header row, 6 after the Country title, only while the sort is not the default.
TEST_F(PricingView, TheResetStandsBesideTheCountryHeader) {
    // The remembered sort is shared by the whole process. It is erased here so the screen opens
    // with the default order, and again at the end so that later tests do too.
    TableSort::remembered().erase("prices");
    open();
    SortableTable& table = screen->table().table();
    auto* reset = table.findChild<SortReset*>();
    ASSERT_NE(reset, nullptr) << "in the table's header";
    EXPECT_FALSE(reset->isVisible()) << "largest change first is the default";
    // Any order other than the default brings up the reset; the events processed next let the
    // header show it.
    table.sortBinding().set({"country", true});
    QCoreApplication::processEvents();
    EXPECT_TRUE(reset->isVisible());
    QHeaderView* header = table.horizontalHeader();
    // The reset's parent is the header's viewport, so its x and sectionViewportPosition() are
    // measured from the same edge and can be compared directly.
    EXPECT_EQ(reset->parentWidget(), header->viewport());
    EXPECT_EQ(reset->x(), header->sectionViewportPosition(PriceTableModel::countryColumn) +
                              table.spacing().leading(PriceTableModel::countryColumn) +
                              SortHeader::titleWidth("Country") + 6);
    TableSort::remembered().erase("prices");
}

// A new order fades in over the old one with the quick spring, whether a header or Reset asks.
TEST_F(PricingView, SortingFadesTheNewOrderInOverTheOld) {
    TableSort::remembered().erase("prices");
    open();
    screen->setChangesOnly(false);
    SortableTable& table = screen->table().table();
    // Held before the sort is changed, so the fade waits at its start instead of running on while
    // the test looks at it.
    Motion::setHeld(true);
    table.sortBinding().set({"country", true});
    CrossFade* fade = CrossFade::over(table);
    ASSERT_NE(fade, nullptr) << "the new order fades in";
    EXPECT_EQ(fade->animation().duration(), Motion::springy().duration);
    // A quarter of the way the new order must be partly visible; at the full duration, set below,
    // the fade is over and the rows can be read in their final order.
    fade->animation().setCurrentTime(fade->animation().duration() / 4);
    EXPECT_GT(fade->strength(), 0);
    EXPECT_LT(fade->strength(), 1);
    fade->animation().setCurrentTime(fade->animation().duration());
    QCoreApplication::processEvents();
    // Ascending by country name: Germany, India, then the United States.
    EXPECT_EQ(screen->table().shownTerritories(), (std::vector<std::string>{"DEU", "IND", "USA"}));
    Motion::setHeld(false);
    TableSort::remembered().erase("prices");
}

// The table is a grid 14 apart: rows of a callout line with 6 above and below and a divider, the
// header 8 taller than its titles, the boxes at the card's padding.
TEST_F(PricingView, TheTableKeepsItsOwnSpacing) {
    open();
    SortableTable& table = screen->table().table();
    const auto* delegate = qobject_cast<const TableCellDelegate*>(table.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const QModelIndex first = table.model()->index(0, 0);
    // The area a cell's content is painted in, which is smaller than the cell. The gaps are
    // measured between these areas, since the cells themselves touch.
    const auto box = [&](int column) {
        const QModelIndex cell = first.siblingAtColumn(column);
        return delegate->contentBox(table.visualRect(cell), cell);
    };
    // QRect::right() is the last pixel inside the box, hence the extra 1. A box from 0 that is 20
    // wide ends at 19; if the next starts at 34, the gap is 34 - 19 - 1 = 14.
    for (int column = 1; column < table.model()->columnCount(); ++column)
        EXPECT_EQ(box(column).left() - box(column - 1).right() - 1, 14) << "before column " << column;
    EXPECT_EQ(box(0).left(), 0) << "the card's padding is the edge";
    // 13 is the 6 above, the 6 below and 1 for the divider.
    EXPECT_EQ(table.rowHeight(0), QFontMetrics(Theme::font(TextStyle::callout)).height() + 13);
    EXPECT_EQ(table.horizontalHeader()->height(), QFontMetrics(Theme::capsFont()).height() + 8);
}

// The painted cells say what they show: the country and "set by you", the level, the change.
TEST_F(PricingView, AScreenReaderHearsEachPaintedCell) {
    open();
    screen->setChangesOnly(false);
    ASSERT_EQ(screen->table().shownTerritories(), (std::vector<std::string>{"IND", "DEU", "USA"}));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&screen->table().table());
    ASSERT_TRUE(table);
    // The six columns are the box, country, price level, today's price, the suggested price and
    // the change.
    const int headers = 6;
    // Four rows, counting the header's, of seven cells, counting each row's own header: 28
    // children.
    ASSERT_EQ(table->childCount(), (3 + 1) * (headers + 1)) << "a corner and the headers, then each row";
    ASSERT_TRUE(table->tableInterface());
    const auto row = [table](int index) { return table->tableInterface()->rowDescription(index); };
    const QString germany = QString::fromStdString(PlaceNames::countryName("DEU"));
    const QString usa = QString::fromStdString(PlaceNames::countryName("USA"));
    // Row 1 is Germany: 0.99 is about half of 1.99, which is read as "50% cheaper".
    EXPECT_TRUE(row(1).startsWith("Country " + germany + ", Price level 80%, Now ")) << row(1).toStdString();
    EXPECT_TRUE(row(1).endsWith(", Change 50% cheaper")) << row(1).toStdString();
    // Row 2 is the USA, staged as the owner's own price, so "set by you" follows the country. Its
    // suggestion equals its price, so the change reads "Keep".
    EXPECT_TRUE(row(2).startsWith("Country " + usa + ", set by you, Price level 80%, "))
        << row(2).toStdString();
    EXPECT_TRUE(row(2).endsWith(", Change Keep")) << row(2).toStdString();
    // A cell is heard with its column's header, as a table's cell is.
    ASSERT_TRUE(table->tableInterface());
    // Column headers - 1 = 5 is the last column, the change.
    QAccessibleInterface* change = table->tableInterface()->cellAt(1, headers - 1);
    ASSERT_TRUE(change && change->tableCellInterface());
    EXPECT_EQ(change->text(QAccessible::Name), "50% cheaper");
    const QList<QAccessibleInterface*> heading = change->tableCellInterface()->columnHeaderCells();
    ASSERT_EQ(heading.size(), 1);
    EXPECT_EQ(heading.front()->text(QAccessible::Name), "Change");
    // ... and its row's header, the row's country, so a figure is never heard bare.
    const QList<QAccessibleInterface*> rowHeading = change->tableCellInterface()->rowHeaderCells();
    ASSERT_EQ(rowHeading.size(), 1);
    EXPECT_EQ(rowHeading.front()->role(), QAccessible::RowHeader);
    EXPECT_EQ(rowHeading.front()->text(QAccessible::Name), germany);
    // The box, the row's one stop, says the row: its country, both prices and the change, and
    // whether it is ticked.
    QAccessibleInterface* box = table->tableInterface()->cellAt(1, 0);
    EXPECT_EQ(box->role(), QAccessible::CheckBox);
    // Reads the names of the price cells in the same row, so the expected sentence does not depend
    // on how the locale writes an amount.
    const auto cell = [table](int column) {
        return table->tableInterface()->cellAt(1, column)->text(QAccessible::Name);
    };
    EXPECT_EQ(box->text(QAccessible::Name),
              germany + ", now " + cell(3) + ", suggested " + cell(4) + ", 50% cheaper");
    // Germany's two prices, 1.99 and 0.99, must be heard as different; equal texts would mean that
    // one column was read twice.
    EXPECT_NE(cell(3), cell(4));
    EXPECT_TRUE(box->state().checkable);
    EXPECT_FALSE(box->state().checked);
    EXPECT_EQ(table->text(QAccessible::Name), "Prices by country");
}

TEST_F(PricingView, TheFocusAScreenReaderHearsIsTheBoxTheKeyboardIsOn) {
    open();
    screen->setChangesOnly(false);
    auto& table = screen->table().table();
    // The table can take the keyboard focus only in an active window, so the window is activated
    // and the events settled first.
    screen->activateWindow();
    settle();
    table.setFocus(Qt::TabFocusReason);
    // Space ticks the box in row 0, India's, then Down moves to row 1, Germany's. One row is thus
    // ticked without the focus and the other focused without a tick, so the two states can't be
    // mistaken for each other.
    QTest::keyClick(&table, Qt::Key_Space);
    QTest::keyClick(&table, Qt::Key_Down);
    ASSERT_EQ(table.currentIndex().row(), 1);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&table);
    QAccessibleInterface* germany = read->tableInterface()->cellAt(1, 0);
    // Compares the interfaces themselves: the focus must be the same object that cellAt() hands
    // out, not just one with the same text.
    EXPECT_EQ(read->focusChild(), germany);
    EXPECT_TRUE(germany->state().focused);
    EXPECT_TRUE(read->tableInterface()->cellAt(0, 0)->state().checked) << "Space ticked India's box";
    // The item view names the focused cell by its place among Qt's own table's children: the
    // kit's cell stands at that place.
    QTableView plain;
    // A plain Qt table over the same model is the reference for child numbers. Its row header is
    // hidden to match the kit's table.
    plain.setModel(table.model());
    plain.verticalHeader()->hide();
    QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(&plain);
    ASSERT_TRUE(qt && qt->tableInterface());
    // The pairs cover the first cell, the focus column further down, a cell in the middle and one
    // in the last column, so an error in counting rows, columns or headers would show.
    for (const auto& [row, column] : {std::pair{0, 0}, {1, 0}, {2, 3}, {1, 5}})
        EXPECT_EQ(read->indexOfChild(read->tableInterface()->cellAt(row, column)),
                  qt->indexOfChild(qt->tableInterface()->cellAt(row, column)))
            << row << ", " << column;
    // Equal totals as well, so no child is missing or added beyond the places compared above.
    EXPECT_EQ(read->childCount(), qt->childCount());
}

// Prices stand in columns: their digits have one width, the suggested price in semibold.
TEST_F(PricingView, PricesAreDrawnWithDigitsOfEqualWidth) {
    open();
    auto& table = screen->table().table();
    // Records the texts the viewport paints along with their fonts, so the check is on what is
    // drawn and not on what the model offers.
    const PaintedTexts painted(*table.viewport());
    const QFont tabular = Theme::tabularFont(TextStyle::callout);
    // Family and size must be those of the tabular font; the weight is passed in, as it is what
    // sets a suggested price apart from today's.
    const auto expectTabular = [&](const QString& price, QFont::Weight weight) {
        const PaintedTexts::Text* text = painted.containing(price);
        ASSERT_NE(text, nullptr) << price.toStdString();
        EXPECT_EQ(text->font.families(), tabular.families()) << price.toStdString();
        EXPECT_EQ(text->font.pixelSize(), tabular.pixelSize()) << price.toStdString();
        EXPECT_EQ(text->font.weight(), weight) << price.toStdString();
    };
    // The changes filter is on, so Germany and India are the rows listed. Their suggestions are
    // 0.99 and 0.49, which leaves 1.99 to appear just as today's price.
    expectTabular(QStringLiteral("1.99"), QFont::Normal);   // today's prices
    expectTabular(QStringLiteral("0.49"), QFont::DemiBold); // India's suggestion
}

// The country cell leads with the country's tag, drawn as the kit's CountryTag.
TEST_F(PricingView, TheCountryCellLeadsWithItsCountryTag) {
    open();
    const PaintedTexts painted(*screen->table().table().viewport());
    // Compares the whole painted text, so the tag "IN" is found and not the start of "India".
    const auto tag = std::find_if(painted.texts().begin(), painted.texts().end(),
                                  [](const PaintedTexts::Text& text) { return text.text == "IN"; });
    ASSERT_NE(tag, painted.texts().end());
    EXPECT_EQ(tag->font, CountryTag::font());
    // The tag is drawn in the secondary colour, so the country's name beside it stands out more.
    EXPECT_EQ(tag->color, Theme::color(ColorToken::secondaryText));
}

TEST_F(PricingView, TheKeyboardMovesBetweenTheBoxesAndTogglesThem) {
    open();
    screen->setChangesOnly(false);
    EXPECT_EQ(screen->table().shownTerritories(), (std::vector<std::string>{"IND", "DEU", "USA"}));
    auto& table = screen->table().table();
    screen->activateWindow();
    settle();
    // Focus arriving by Tab makes the first row current, as checked next, so the keyboard has a
    // place to start from.
    table.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(table.hasFocus());
    ASSERT_EQ(table.currentIndex().row(), 0);
    QTest::keyClick(&table, Qt::Key_Space);
    EXPECT_EQ(screen->chosen(), (std::set<std::string>{"IND"}));
    // The boxes are the one column the keyboard visits; moving sideways must not carry the focus
    // to a cell that can't be toggled.
    QTest::keyClick(&table, Qt::Key_Right);
    EXPECT_EQ(table.currentIndex().column(), 0) << "the focus stays on the boxes";
    QTest::keyClick(&table, Qt::Key_Down);
    // The first Down reaches Germany. The second would reach the USA, which has no box, so the
    // focus stays on row 1.
    QTest::keyClick(&table, Qt::Key_Down);
    EXPECT_EQ(table.currentIndex().row(), 1) << "a price that stays has no box to reach";
    // Enter toggles a box just as Space does: it adds Germany here, and the Space after it takes
    // Germany out again.
    QTest::keyClick(&table, Qt::Key_Enter);
    EXPECT_EQ(screen->chosen(), (std::set<std::string>{"IND", "DEU"}));
    QTest::keyClick(&table, Qt::Key_Space);
    EXPECT_EQ(screen->chosen(), (std::set<std::string>{"IND"}));

    // The model must give the same state through Qt's standard roles: India ticked, Germany not,
    // and the USA's box not enabled, which is what keeps the keyboard from reaching it.
    const QModelIndex india = table.model()->index(0, 0);
    EXPECT_TRUE(india.data(Qt::AccessibleTextRole).toString().startsWith("India, now "));
    EXPECT_EQ(india.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(table.model()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(table.model()->index(2, 0).flags() & Qt::ItemIsEnabled);

    QTest::keyClick(&table, Qt::Key_Tab);
    EXPECT_FALSE(table.hasFocus()) << "Tab leaves the table instead of walking its cells";
}

TEST_F(PricingView, PriceChangesAtTheFootFollowTheModel) {
    PricingScreen& shown = open();
    EXPECT_TRUE(shown.priceChanges().isHidden()) << "no change sent yet";

    // A change of the product on show, with one default country entry; that is enough for the
    // section to list a row.
    PriceChangeImpact sent;
    sent.event.purchaseID = "p1";
    sent.event.name = "Pro";
    sent.event.day = "2026-01-05";
    sent.event.changes.resize(1);
    sent.days = 14;
    stage().setPriceImpacts({sent});
    settle();
    EXPECT_FALSE(shown.priceChanges().isHidden());
    EXPECT_EQ(shown.priceChanges().rows().size(), 1);

    // Taking the change away must hide the section again, so its visibility follows the model in
    // both directions.
    stage().setPriceImpacts({});
    settle();
    EXPECT_TRUE(shown.priceChanges().isHidden());
}

// Five products or more: a pop-up named "Product" for a screen reader too.
TEST_F(PricingView, ManyProductsShowANamedPopUp) {
    // Works on a copy of the context and hands it back through the stage, since the model is what
    // the screen reads.
    ASCContext context = *model().pricing().context();
    // p1 and p2 exist already, so ids start at 3 and the loop adds p3, p4 and p5 to make five
    // products, the least that brings up the pop-up.
    for (int index = 3; context.purchases.size() < 5; ++index) {
        ASCPurchase more = context.purchases.front();
        more.id = "p" + std::to_string(index);
        more.referenceName = "Pack " + std::to_string(index);
        context.purchases.push_back(more);
    }
    stage().setContext(context);
    PricingScreen& shown = open();
    auto* popUp = shown.findChild<QComboBox*>();
    ASSERT_TRUE(popUp);
    EXPECT_EQ(popUp->width(), 220);
    QAccessibleInterface* picker = QAccessible::queryAccessibleInterface(popUp);
    ASSERT_TRUE(picker);
    QStringList labels;
    // Asks for the objects that label the pop-up, each given together with its relation, and
    // collects their names.
    for (const auto& [label, relation] : picker->relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
    EXPECT_EQ(labels, QStringList{"Product"}) << "labelled by its caption";
    EXPECT_EQ(picker->text(QAccessible::Name), "Product") << "read by its label, not its choice";
    EXPECT_EQ(picker->text(QAccessible::Value), popUp->currentText());
    EXPECT_EQ(picker->text(QAccessible::Description), popUp->currentText()) << "heard where the value is not";
}

// An empty stored vendor number is none: the section asks for one.
TEST_F(PricingView, AnEmptyVendorNumberAsksForOne) {
    PricingScreen& shown = open();
    PriceChangeImpact sent;
    sent.event.purchaseID = "p1";
    sent.event.name = "Pro";
    sent.event.day = "2026-01-05";
    sent.event.changes.resize(1);
    // A change has to be listed first: without one the whole section is hidden, and its note with
    // it.
    stage().setPriceImpacts({sent});
    const QString note = "Add your vendor number in Settings to see sales before and after each change.";
    // The order matters too: the number comes last, so the note has to go away once it has been
    // shown.
    for (const auto& [vendor, asks] : std::vector<std::pair<std::optional<std::string>, bool>>{
             {std::nullopt, true}, {"", true}, {"85012345", false}}) {
        stage().setVendorNumber(vendor);
        settle();
        EXPECT_EQ(showsLabel(shown.priceChanges(), note), asks) << vendor.value_or("(none)");
    }
}

// On the dark surface every move's bar shows, a kept price's too: the border colour is all but the
// surface there.
TEST(PriceOverviewChart, EveryMovesBarShowsOnTheDarkSurface) {
    // Builds a row whose move follows from its two prices, unless manual is set.
    const auto row = [](const char* territory, double level, double now, double suggested, bool manual) {
        PriceSuggestion suggestion;
        suggestion.territory = territory;
        suggestion.currency = "USD";
        suggestion.level = level;
        suggestion.current = CurrentPrice{territory, "USD", PricePoint{"now", territory, now, now}, manual};
        suggestion.suggested = PricePoint{"new", territory, suggested, suggested};
        return suggestion;
    };
    PriceOverview overview;
    // One country for each move: Japan from 10 to 8 is cheaper, Germany from 10 to 12 is dearer,
    // France stays at 10. The USA would be cheaper at 9, but a price set by hand counts as its own
    // kind.
    overview.setSuggestions({row("JPN", 0.8, 10, 8, false), row("DEU", 0.9, 10, 12, false),
                             row("FRA", 0.95, 10, 10, false), row("USA", 1.0, 10, 9, true)});
    for (const bool dark : {false, true}) {
        // The appearance is set before any colour is read, because both the surface and each
        // segment's resolved() colour depend on it.
        Appearance::shared().setOverride(dark);
        const QColor surface = Theme::color(ColorToken::surface);
        int segments = 0;
        // Walks through the chart's description instead of its pixels: marks that are not bars are
        // skipped, and each segment of a bar is a count with its colour.
        for (const ChartMark& mark : overview.chart().chart().chartDescription.marks)
            if (const auto* bars = std::get_if<ChartBars>(&mark))
                for (const ChartBar& bar : bars->bars)
                    for (const auto& [count, color] : bar.segments) {
                        const QColor ink = color.resolved();
                        // How far one channel moves from the surface once the ink is laid over it.
                        // Ink at 200 with an alpha of 0.5 over 40 gives 120, a distance of 80; a
                        // nearly transparent colour scores low however strong it is.
                        const auto blend = [&](int channel, int behind) {
                            return std::abs(
                                static_cast<int>(channel * ink.alphaF() + behind * (1 - ink.alphaF())) -
                                behind);
                        };
                        // The three channels added up, from 0 for an invisible bar to 765 for
                        // black against white.
                        const int distance = blend(ink.red(), surface.red()) +
                                             blend(ink.green(), surface.green()) +
                                             blend(ink.blue(), surface.blue());
                        // The dark surface has the stricter limit, 100 against 40, since that is
                        // where a weak colour gets lost.
                        EXPECT_GE(distance, dark ? 100 : 40) << (dark ? "dark" : "light");
                        ++segments;
                    }
        // Also guards the checks above, which would pass without testing anything if no segment
        // were found.
        EXPECT_EQ(segments, 4) << "cheaper, dearer, kept and set by hand";
    }
    Appearance::shared().setOverride(std::nullopt);
    // Each bar that holds countries is heard as its band and its countries by move.
    overview.resize(600, 400);
    // chart() returns a const reference while the accessibility query takes a mutable QObject,
    // hence the cast.
    QAccessibleInterface* chart =
        QAccessible::queryAccessibleInterface(const_cast<ChartView*>(&overview.chart()));
    QStringList heard;
    for (int i = 0; i < chart->childCount(); ++i)
        heard << chart->child(i)->text(QAccessible::Name);
    EXPECT_FALSE(heard.isEmpty());
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](const QString& bar) {
        return bar.contains(QStringLiteral(": 1 Cheaper")) || bar.contains(QStringLiteral("1 Cheaper"));
    })) << heard.join(" | ").toStdString();
    // The colon separates the band from its countries, so every bar that is heard must name both.
    EXPECT_TRUE(
        std::all_of(heard.begin(), heard.end(), [](const QString& bar) { return bar.contains(": "); }));
}

TEST(PriceOverviewTiles, AllFourShowWhenSomeCountNothing) {
    // One country gets cheaper; dearer, fair and hand-set count 0.
    PriceSuggestion cheaper;
    cheaper.territory = "JPN";
    cheaper.currency = "JPY";
    cheaper.level = 0.8;
    // Hand-set is left at its default, so the drop from 1000 to 800 counts as cheaper and nothing
    // else.
    CurrentPrice now;
    now.territory = "JPN";
    now.point.customerPrice = 1000;
    cheaper.current = now;
    PricePoint suggested;
    suggested.customerPrice = 800;
    cheaper.suggested = suggested;
    PriceOverview overview;
    overview.resize(900, 600);
    overview.setSuggestions({cheaper});
    overview.show();
    QCoreApplication::processEvents();
    const auto tiles = overview.findChildren<StatTile*>();
    ASSERT_EQ(tiles.size(), 4);
    QStringList figures;
    for (auto* tile : tiles) {
        EXPECT_TRUE(tile->isVisible());
        figures << tile->value().text();
    }
    // The first tile counts the cheaper countries; the other three show a 0 rather than
    // disappearing, so the row keeps its shape.
    EXPECT_EQ(figures, (QStringList{"1", "0", "0", "0"}));
}

// The change text's arrow is drawn; a screen reader hears the change in words.
TEST(PricingChangeBar, TheArrowIsHeardInWords) {
    // Changes are fractions of today's price: -0.2 is painted as a down arrow with 20% and heard
    // as "20% cheaper". Without a change there is no arrow to translate, so both texts are "Keep".
    const struct {
        std::optional<double> change;
        QString shown;
        QString heard;
    } cases[] = {{-0.2, "▼ 20%", "20% cheaper"}, {0.4, "▲ 40%", "40% dearer"}, {0.0, "Keep", "Keep"}};
    for (const auto& each : cases) {
        PriceChangeBar bar(each.change, 0.4);
        const auto* text = bar.findChild<ThemedLabel*>();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text(), each.shown);
        EXPECT_EQ(
            QAccessible::queryAccessibleInterface(const_cast<ThemedLabel*>(text))->text(QAccessible::Name),
            each.heard);
    }
}

// The placeholder pulses only while the desktop allows motion, and follows a change of that setting.
TEST(PricingLoadingSkeleton, StaysStillAndDimmedWithMotionReduced) {
    // Reduced motion is a process-wide setting, so the test starts from a known value and ends
    // with it switched off.
    Motion::setReduced(false);
    LoadingSkeleton skeleton(std::nullopt);
    skeleton.show();
    EXPECT_TRUE(skeleton.pulses());
    // Changed while the skeleton is on screen, which must stop its pulse without being shown
    // again.
    Motion::setReduced(true);
    EXPECT_FALSE(skeleton.pulses());
    EXPECT_DOUBLE_EQ(skeleton.opacity(), 0.55);
    // One made while motion is reduced must start still, yet pulse later when motion is allowed
    // again, so it too has to follow the setting after it was built.
    LoadingSkeleton later(QStringLiteral("Reading App Store Connect…"));
    later.show();
    EXPECT_FALSE(later.pulses());
    Motion::setReduced(false);
    EXPECT_TRUE(skeleton.pulses());
    EXPECT_TRUE(later.pulses());
    // A hidden skeleton has no reason to animate, so hiding it stops the pulse even though motion
    // is allowed.
    skeleton.hide();
    EXPECT_FALSE(skeleton.pulses());
}

// The whole column pulses, its status line with the spinner and text as much as the blocks: down to
// 0.55 over 0.9 s, easing in and out, and back.
TEST(PricingLoadingSkeleton, TheWholeColumnPulsesToItsDimmedStrengthAndBack) {
    Motion::setReduced(false);
    // Held, the pulse exists but does not advance by itself, so each setCurrentTime() below gives
    // an exact strength.
    Motion::setHeld(true);
    LoadingSkeleton skeleton(QStringLiteral("Reading App Store Connect\u2026"));
    skeleton.resize(600, skeleton.height());
    skeleton.show();
    auto* status = skeleton.findChild<ThemedLabel*>();
    ASSERT_TRUE(status);
    // The label's area in the skeleton's own coordinates, which is what render() needs to cut it
    // out.
    const QRect text(status->mapTo(&skeleton, QPoint(0, 0)), status->size());
    // The darkest grey of the status text as drawn.
    const auto ink = [&] {
        // Renders the skeleton and not the label, so the dimming applied to the whole column is
        // included. Over white, text that fades gets lighter, so its darkest grey rises towards
        // 255.
        QImage shot(text.size(), QImage::Format_RGB32);
        shot.fill(Qt::white);
        skeleton.render(&shot, QPoint(), QRegion(text));
        int darkest = 255;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                darkest = std::min(darkest, qGray(shot.pixel(x, y)));
        return darkest;
    };
    EXPECT_TRUE(skeleton.pulses());
    EXPECT_DOUBLE_EQ(skeleton.opacity(), 1.0) << "held at its first frame";
    const int full = ink();
    // 450 ms is half of the 900 ms way down. Easing that is the same at both ends passes the
    // middle at half time: (1 + 0.55) / 2 = 0.775.
    skeleton.pulse().setCurrentTime(450);
    EXPECT_NEAR(skeleton.opacity(), 0.775, 1e-9) << "midway down";
    skeleton.pulse().setCurrentTime(900);
    EXPECT_NEAR(skeleton.opacity(), 0.55, 1e-9);
    // The margin of 20 grey levels makes the dimming a clear one rather than a rounding difference
    // in the drawn text.
    EXPECT_GT(ink(), full + 20) << "the status text dims with the blocks";
    // 900 ms down plus 450 ms of the way back: again halfway, so the strength is the same as at
    // 450 ms.
    skeleton.pulse().setCurrentTime(1350);
    EXPECT_NEAR(skeleton.opacity(), 0.775, 1e-9) << "midway back";
    // Releases the process-wide hold, or animations in later tests would stand still.
    Motion::setHeld(false);
}

} // namespace
} // namespace lumo::testing
