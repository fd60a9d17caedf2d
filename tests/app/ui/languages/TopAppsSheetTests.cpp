// The top apps sheet: its headers fit their columns and "Reset" sits beside the "App" header.
#include "FirstBaselines.h"
#include "PaintedTexts.h"
#include "app/model/TableSort.h"
#include "app/model/languages/TopAppsRows.h"
#include "app/ui/components/Fades.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/SortHeader.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/languages/TopAppsSheet.h"
#include "app/ui/table/SortableTable.h"
#include "app/ui/table/SortableTableModel.h"
#include "app/ui/table/TableCellDelegate.h"
#include "app/ui/table/TableSortProxy.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QHeaderView>
#include <QTest>
#include <QVariantAnimation>
#include <algorithm>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Ten apps whose ids equal their places in the list. The rating counts climb with the id, from 100
// to 1000, so sorting by them, most first, turns the list exactly round. Even ids have the word in
// their name: App 2 reads "yes" and App 1 "no". The check's date is left unset for the test that
// needs one to fill in.
KeywordStatus topAppsStatus() {
    KeywordStatus status;
    status.keyword.term = "stopwatch";
    status.keyword.country = "us";
    KeywordCheck check;
    for (int64_t id = 1; id <= 10; ++id)
        check.topApps.push_back({id, "App " + std::to_string(id), 100 * id, id % 2 == 0, 4.5, "Maker"});
    status.recent.push_back(check);
    return status;
}

TEST(TopAppsSheet, EveryHeaderFitsItsColumnAndResetSitsBesideApp) {
    // The sort order is remembered by table ID outside any one sheet, so it is set to the default
    // before the sheet is made, and again at the end because this test clicks a header.
    TableSort::remember(TopAppsRow::tableID, TopAppsRow::defaultSort());
    QWidget window;
    window.resize(800, 600);
    window.show();
    KeywordStatus status = topAppsStatus();
    status.keyword.meaning = "a timer that counts up";
    // The 3 is the id of the owner's app in the list; the country code "us" becomes "United
    // States" in the title.
    auto* sheet = new TopAppsSheet(status, 3, window);
    sheet->present();
    // Qt posts layout requests as events, so positions and sizes are read after these have been
    // handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->titleLabel().text(), "“stopwatch” in United States");
    EXPECT_EQ(sheet->titleLabel().font().pixelSize(), 15) << "title-3";
    EXPECT_EQ(sheet->titleLabel().font().weight(), QFont::Bold);
    EXPECT_EQ(sheet->titleLabel().pos(), QPoint(20, 20)) << "padded 20 on every edge";
    const auto labels = sheet->findChildren<ThemedLabel*>();
    const auto meaning = std::find_if(labels.begin(), labels.end(), [](const ThemedLabel* label) {
        return label->text() == "a timer that counts up";
    });
    ASSERT_NE(meaning, labels.end());
    EXPECT_LT((*meaning)->geometry().top(), sheet->table().mapTo(sheet, QPoint()).y());
    // QRect's bottom() is the last pixel row inside the label. With a bottom of 44, a top of 48
    // still passes and leaves the rows 45 to 47 free, so the gap is three pixels at most.
    EXPECT_LE((*meaning)->geometry().top() - sheet->titleLabel().geometry().bottom(), 4)
        << "the meaning stands under the title";
    // Looked up by its first word, since the fixture sets no time for the check and the date after
    // it is not what matters here.
    const auto checked = std::find_if(labels.begin(), labels.end(), [](const ThemedLabel* label) {
        return label->text().startsWith("Checked ");
    });
    ASSERT_NE(checked, labels.end());
    EXPECT_EQ(firstBaseline(*sheet, **checked), firstBaseline(*sheet, sheet->titleLabel()))
        << "the check's date stands on the title's baseline, not centred on the title and its meaning";
    SortableTable& table = sheet->table();
    // A row is read without the star glyph, and says whether the name uses the word.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&table);
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->tableInterface());
    // Row 1 is the second app: id 2, so 100 * 2 = 200 ratings, and an even id, so the word is in
    // its name.
    EXPECT_EQ(read->tableInterface()->rowDescription(1),
              "2, App App 2, Developer Maker, Rating 4.5, Ratings 200, Word in name yes");
    EXPECT_TRUE(read->tableInterface()->rowDescription(0).endsWith("Word in name no"));
    QHeaderView* header = table.horizontalHeader();
    const auto& columns = table.proxy().table()->columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        const int section = static_cast<int>(i);
        // The title with the sort arrow it shows when sorted by it.
        const TableSpacing& spacing = table.spacing();
        // The title shares its section with the space before and after it, so all three are added
        // up; a section as wide as the title alone would still cut it.
        const int needed = SortHeader::titleWidth(columns[i].title) + spacing.leading(section) +
                           spacing.trailing(section, static_cast<int>(columns.size()));
        EXPECT_GE(header->sectionSize(section), needed) << columns[i].title.toStdString();
    }

    auto* reset = header->findChild<SortReset*>();
    ASSERT_NE(reset, nullptr) << "the reset link lives in the header row";
    EXPECT_FALSE(reset->isVisible()) << "hidden in App Store order";
    // Emitting the header's signal runs whatever is connected to a click on that section, with no
    // need to aim the mouse at it.
    header->sectionClicked(3); // by rating
    QCoreApplication::processEvents();
    ASSERT_TRUE(reset->isVisible());
    // Where the App column starts in the header. The link has to begin after the column's title
    // and end before the column does, so that it covers neither the title nor the next header.
    const int appStart = header->sectionViewportPosition(1);
    EXPECT_GT(reset->x(), appStart + SortHeader::titleWidth(columns[1].title));
    EXPECT_LT(reset->geometry().right(), appStart + header->sectionSize(1));
    // A real press this time, on the link itself. The sort and the link are then checked without
    // running the event loop, so both must have changed by the time the click returns.
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(table.proxy().tableSort(), TopAppsRow::defaultSort());
    EXPECT_FALSE(reset->isVisible());
    sheet->close();
    TableSort::remember(TopAppsRow::tableID, TopAppsRow::defaultSort());
}

// The rows a screen reader hears as selected, by the position each shows.
QStringList selectedRows(SortableTable& table) {
    // Without an accessible interface the loop below ends at once and the list comes back empty.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&table);
    QStringList selected;
    // The table's children include more than row headers, so the role picks those out, one for
    // each row. A row header's name begins with the position the row shows, so the part before the
    // first comma turns "3, App App 3, …" into "3".
    for (int i = 0; read && i < read->childCount(); ++i)
        if (read->child(i)->role() == QAccessible::RowHeader && read->child(i)->state().selected)
            selected << read->child(i)->text(QAccessible::Name).section(QLatin1Char(','), 0, 0);
    return selected;
}

// The owner's app is picked out to the eye and, for a screen reader, is the selected row wherever
// the sort puts it; without an own app no row is.
TEST(TopAppsSheet, TheOwnAppsRowIsTheSelectedOneWhereverItIsSorted) {
    TableSort::remember(TopAppsRow::tableID, TopAppsRow::defaultSort());
    QWidget window;
    window.resize(800, 600);
    window.show();
    auto* sheet = new TopAppsSheet(topAppsStatus(), 3, window);
    sheet->present();
    QCoreApplication::processEvents();
    SortableTable& table = sheet->table();
    EXPECT_EQ(selectedRows(table), QStringList{"3"});
    // App 10 has 1000 ratings and comes first, App 1 has 100 and comes last.
    table.horizontalHeader()->sectionClicked(4); // by number of ratings, most first
    QCoreApplication::processEvents();
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&table);
    ASSERT_TRUE(read->tableInterface()->rowDescription(0).startsWith("10,")) << "sorted";
    // Still "3" after sorting: the number is the app's place in the checked list, not the row it
    // now stands in.
    EXPECT_EQ(selectedRows(table), QStringList{"3"});
    // The new order runs 10, 9, 8, 7, 6, 5, 4, 3, which puts App 3 at row 7 counted from 0.
    // tableRowHeaderItem turns that row into the index of its header among the accessible
    // children.
    EXPECT_TRUE(read->child(table.tableRowHeaderItem(7))->state().selected) << "eighth of ten, where the sort put it";
    sheet->close();

    // With no own app given, the same ten rows must leave the selection empty.
    auto* nobody = new TopAppsSheet(topAppsStatus(), std::nullopt, window);
    nobody->present();
    QCoreApplication::processEvents();
    EXPECT_TRUE(selectedRows(nobody->table()).isEmpty());
    nobody->close();
    TableSort::remember(TopAppsRow::tableID, TopAppsRow::defaultSort());
}

// The first text painted that reads exactly `text`.
const PaintedTexts::Text* paintedExactly(const PaintedTexts& painted, const QString& text) {
    // The pointer leads into `painted` and holds only as long as that object lives. Null when no
    // text matches in full.
    for (const PaintedTexts::Text& shown : painted.texts())
        if (shown.text == text) return &shown;
    return nullptr;
}

// A stack of rows: contents 14 apart in their own widths, 6 above and below each line; the owner's
// app bold, the numbers in equal-width digits.
TEST(TopAppsSheet, RowsKeepTheirWidthsAndGapsWithTheOwnAppBoldAndNumbersInEvenDigits) {
    TableSort::remember(TopAppsRow::tableID, TopAppsRow::defaultSort());
    QWidget window;
    window.resize(800, 600);
    window.show();
    auto* sheet = new TopAppsSheet(topAppsStatus(), 3, window);
    sheet->present();
    QCoreApplication::processEvents();
    SortableTable& table = sheet->table();
    const auto* delegate = qobject_cast<const TableCellDelegate*>(table.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // The part of a first-row cell that its content may fill: the delegate takes the cell's
    // rectangle in the view and leaves out the spacing.
    const auto box = [&](int column) {
        const QModelIndex index = table.model()->index(0, column);
        return delegate->contentBox(table.visualRect(index), index);
    };
    // The last is widened as far as its title with the sort arrow needs.
    const int widths[] = {34, -1, 150, 60, 70, std::max(100, SortHeader::titleWidth("Word in name"))};
    for (int column = 0; column < 6; ++column) {
        // The -1 stands for the App column, whose width is not fixed here; its gaps to both
        // neighbours are still checked.
        if (widths[column] > 0) {
            EXPECT_EQ(box(column).width(), widths[column]) << column;
        }
        if (column > 0) {
            // right() is the last pixel inside a box, hence the extra 1. The first box starts at 0
            // and is 34 wide, so it ends at 33; the next has to start at 48, as 48 - 33 - 1 = 14.
            EXPECT_EQ(box(column).left() - box(column - 1).right() - 1, 14) << column;
        }
    }
    EXPECT_EQ(box(0).left(), 0) << "nothing before the first column";
    // The 12 is the 6 above and the 6 below the line of text.
    EXPECT_EQ(table.rowHeight(0), QFontMetrics(Theme::font(TextStyle::callout)).height() + 12 + 1);

    // Item views paint their cells on the viewport, so the texts are gathered from there and not
    // from the table widget.
    PaintedTexts painted(*table.viewport());
    const PaintedTexts::Text* own = paintedExactly(painted, "App 3");
    const PaintedTexts::Text* other = paintedExactly(painted, "App 2");
    ASSERT_TRUE(own && other);
    EXPECT_EQ(own->font.weight(), QFont::Bold);
    EXPECT_EQ(other->font.weight(), QFont::Normal);
    // Equal-width digits come from another list of font families, so comparing families tells
    // whether a number was painted with them.
    const QStringList even = Theme::tabularFont(TextStyle::callout).families();
    for (const QString& number :
         {QStringLiteral("3"), QStringLiteral(" 4.5") /* after its star */, QStringLiteral("300")}) {
        const PaintedTexts::Text* shown = paintedExactly(painted, number);
        ASSERT_NE(shown, nullptr) << number.toStdString();
        EXPECT_EQ(shown->font.families(), even) << number.toStdString();
    }
    EXPECT_NE(own->font.families(), even) << "names keep the text face";
    sheet->close();
}

// A new order fades in over the old with the quick spring.
TEST(TopAppsSheet, SortingFadesTheNewOrderIn) {
    TableSort::remember(TopAppsRow::tableID, TopAppsRow::defaultSort());
    QWidget window;
    window.resize(800, 600);
    window.show();
    auto* sheet = new TopAppsSheet(topAppsStatus(), 3, window);
    sheet->present();
    QCoreApplication::processEvents();
    SortableTable& table = sheet->table();
    // Held from before the click that starts the fade until the fade has been read, and let go
    // again before the sheet closes.
    Motion::setHeld(true);
    table.horizontalHeader()->sectionClicked(4); // by number of ratings
    CrossFade* fade = CrossFade::over(table);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->animation().duration(), Motion::springy().duration);
    // A quarter of the way in, a strength strictly between 0 and 1 shows that the fade has begun
    // and is not yet over.
    fade->animation().setCurrentTime(fade->animation().duration() / 4);
    EXPECT_GT(fade->strength(), 0);
    EXPECT_LT(fade->strength(), 1);
    Motion::setHeld(false);
    sheet->close();
    TableSort::remember(TopAppsRow::tableID, TopAppsRow::defaultSort());
}

TEST(TopAppsSheet, CheckedDateSitsOnTheTitlesLineAtItsEndWithItsYear) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    KeywordStatus status = topAppsStatus();
    status.keyword.meaning = "a timer for races";
    // Noon keeps the date at 5 March in every time zone from UTC-12 to UTC+11, so the expected
    // text holds there too.
    status.recent.front().checkedAt = 1772712000; // 5 March 2026, 12:00 UTC
    auto* sheet = new TopAppsSheet(status, std::nullopt, window);
    sheet->present();
    QCoreApplication::processEvents();
    ThemedLabel* checked = sheet->checkedLabel();
    ASSERT_NE(checked, nullptr);
    EXPECT_EQ(checked->text(), "Checked Mar 5, 2026") << "the abbreviated date, with its year";
    const QRect title = sheet->titleLabel().geometry();
    // The label may start a little lower than the title, as its text is smaller or its baseline is
    // matched, but it has to start before the title ends.
    EXPECT_LT(checked->geometry().top(), title.bottom()) << "on the title's line, not below it";
    EXPECT_GT(checked->geometry().left(), title.right());
    EXPECT_GE(checked->geometry().right(), sheet->table().geometry().right() - 2) << "at the trailing end";
    sheet->close();

    // A status without any check has no date to show, so there is no label at all rather than an
    // empty one.
    auto* unchecked = new TopAppsSheet(KeywordStatus{}, std::nullopt, window);
    EXPECT_EQ(unchecked->checkedLabel(), nullptr);
    unchecked->close();
}

} // namespace
} // namespace lumo::testing
