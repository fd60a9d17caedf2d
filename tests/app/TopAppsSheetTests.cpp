// The top apps sheet: its headers fit their columns and "Reset" sits beside the "App" header.
#include "app/model/TableSort.h"
#include "app/model/TopAppsRows.h"
#include "app/ui/components/SortHeader.h"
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
#include <algorithm>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// One check with ten apps, where each number follows from the id: App 2 has 200 ratings and, being
// even, uses the word in its name. Tests can therefore tell from a row's text which app it shows.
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
    // The remembered sort is shared across tests, so it is set to the default before the sheet
    // opens and again at the end.
    TableSort::remember(TopAppsRow::tableID, TopAppsRow::defaultSort());
    QWidget window;
    window.resize(800, 600);
    window.show();
    KeywordStatus status = topAppsStatus();
    status.keyword.meaning = "a timer that counts up";
    auto* sheet = new TopAppsSheet(status, 3, window);
    sheet->present();
    // Lets the pending layout run; the positions read below are not final before it.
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
    // mapTo turns the table's corner into the sheet's coordinates, so both heights are measured
    // from the same origin.
    EXPECT_LT((*meaning)->geometry().top(), sheet->table().mapTo(sheet, QPoint()).y());
    EXPECT_LE((*meaning)->geometry().top() - sheet->titleLabel().geometry().bottom(), 4)
        << "the meaning stands under the title";
    SortableTable& table = sheet->table();
    // A row is read without the star glyph, and says whether the name uses the word.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&table);
    ASSERT_TRUE(read);
    // Six headers come before the rows, so child 6 is the first row and child 7 the second. App 1
    // has an odd id, hence "no" for its word.
    EXPECT_EQ(read->child(6 + 1)->text(QAccessible::Name),
              "2, App App 2, Developer Maker, Rating 4.5, Ratings 200, Word in name yes");
    EXPECT_TRUE(read->child(6)->text(QAccessible::Name).endsWith("Word in name no"));
    QHeaderView* header = table.horizontalHeader();
    const auto& columns = table.proxy().table()->columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        const int section = static_cast<int>(i);
        // The title with the sort arrow it shows when sorted by it.
        const int needed = SortHeader::titleWidth(columns[i].title) + 2 * TableCellDelegate::padding;
        EXPECT_GE(header->sectionSize(section), needed) << columns[i].title.toStdString();
    }
    EXPECT_EQ(header->sectionSize(2), 150) << "Developer";

    auto* reset = header->findChild<SortReset*>();
    ASSERT_NE(reset, nullptr) << "the reset link lives in the header row";
    EXPECT_FALSE(reset->isVisible()) << "hidden in App Store order";
    // Emits the header's signal directly, so no click position has to be worked out.
    header->sectionClicked(3); // by rating
    QCoreApplication::processEvents();
    ASSERT_TRUE(reset->isVisible());
    // The link must lie inside the "App" column: to the right of its title and before the column's
    // right edge.
    const int appStart = header->sectionViewportPosition(1);
    EXPECT_GT(reset->x(), appStart + SortHeader::titleWidth(columns[1].title));
    EXPECT_LT(reset->geometry().right(), appStart + header->sectionSize(1));
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(table.proxy().tableSort(), TopAppsRow::defaultSort());
    EXPECT_FALSE(reset->isVisible());
    sheet->close();
    TableSort::remember(TopAppsRow::tableID, TopAppsRow::defaultSort());
}

// The rows a screen reader hears as selected, by the position each shows.
QStringList selectedRows(SortableTable& table) {
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&table);
    QStringList selected;
    for (int i = 0; read && i < read->childCount(); ++i)
        if (read->child(i)->role() == QAccessible::Row && read->child(i)->state().selected)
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
    // The sheet is given 3 as the own app's id, and that app also stands third in the check.
    EXPECT_EQ(selectedRows(table), QStringList{"3"});
    // Ratings rise with the id, so most first turns the order round and App 10 with 1000 ratings
    // leads.
    table.horizontalHeader()->sectionClicked(4); // by number of ratings, most first
    QCoreApplication::processEvents();
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&table);
    ASSERT_TRUE(read->child(6)->text(QAccessible::Name).startsWith("10,")) << "sorted";
    // The position in the name stays 3 after the sort: it tells the app's place in the check, not
    // the row it now occupies.
    EXPECT_EQ(selectedRows(table), QStringList{"3"});
    // Apps 10 down to 4 fill the seven rows above it, so it is row index 7 after the six headers.
    EXPECT_TRUE(read->child(6 + 7)->state().selected) << "eighth of ten, where the sort put it";
    sheet->close();

    // Without an own app id no row may be selected, not even the first.
    auto* nobody = new TopAppsSheet(topAppsStatus(), std::nullopt, window);
    nobody->present();
    QCoreApplication::processEvents();
    EXPECT_TRUE(selectedRows(nobody->table()).isEmpty());
    nobody->close();
    TableSort::remember(TopAppsRow::tableID, TopAppsRow::defaultSort());
}

TEST(TopAppsSheet, CheckedDateSitsOnTheTitlesLineAtItsEndWithItsYear) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    KeywordStatus status = topAppsStatus();
    status.keyword.meaning = "a timer for races";
    // Noon UTC is still March 5 on clocks from UTC-12 to UTC+11, so the expected day does not hang
    // on one time zone.
    status.recent.front().checkedAt = 1772712000; // 5 March 2026, 12:00 UTC
    auto* sheet = new TopAppsSheet(status, std::nullopt, window);
    sheet->present();
    QCoreApplication::processEvents();
    ThemedLabel* checked = sheet->checkedLabel();
    ASSERT_NE(checked, nullptr);
    EXPECT_EQ(checked->text(), "Checked Mar 5, 2026") << "the abbreviated date, with its year";
    const QRect title = sheet->titleLabel().geometry();
    // Compares the date's top with the title's bottom, so the two may differ in height and still
    // share a line.
    EXPECT_LT(checked->geometry().top(), title.bottom()) << "on the title's line, not below it";
    EXPECT_GT(checked->geometry().left(), title.right());
    // The table's right edge stands for the end of the line, with two pixels of tolerance.
    EXPECT_GE(checked->geometry().right(), sheet->table().geometry().right() - 2) << "at the trailing end";
    sheet->close();

    // A status without any check has no date to show, so the label is not created at all and
    // callers must expect null.
    auto* unchecked = new TopAppsSheet(KeywordStatus{}, std::nullopt, window);
    EXPECT_EQ(unchecked->checkedLabel(), nullptr);
    unchecked->close();
}

} // namespace
} // namespace lumo::testing
