// What assistive technology hears of the kit: one element made of a tile's texts, decorations left
// unread, glyphs left out of names, painted items as elements of their own, the sort header's state,
// and a sheet that stands apart from the dimmed page behind it.
#include "SpokenTree.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/HeadedGrid.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/LiveDot.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/PaintedItems.h"
#include "app/ui/components/PresetPill.h"
#include "app/ui/components/Sheet.h"
#include "app/ui/components/SortHeader.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Qt owns the interface and keeps it while the widget lives, so a test may hold the reference and
// ask again after a change. Each text() call then answers for the widget as it is at that moment.
QAccessibleInterface& spoken(QWidget& widget) {
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(&widget);
    EXPECT_TRUE(shown);
    return *shown;
}

TEST(KitAccessibility, AOneElementTileIsReadAsItsShownTextsInOrder) {
    QWidget tile;
    auto* row = new QHBoxLayout(&tile);
    auto* dot = new StatusDot(Tone::good, std::nullopt, &tile);
    auto* title = new ThemedLabel(QStringLiteral("Downloads"), ColorToken::secondaryText, &tile);
    auto* hidden = new ThemedLabel(QStringLiteral("Loading"), ColorToken::secondaryText, &tile);
    // A plain container with no text of its own, there to show that the reading goes down into
    // nested widgets.
    auto* inner = new QWidget(&tile);
    auto* number = new ThemedLabel(QStringLiteral("1,234"), ColorToken::text, inner);
    new QHBoxLayout(inner);
    inner->layout()->addWidget(number);
    auto* tip = new InfoTip(QStringLiteral("First-time downloads from the daily sales reports."), &tile);
    // The casts give the list one element type, which the loop needs to deduce it. The tip sits
    // between the two texts that are read, so its button would show up in the name if it were
    // counted.
    for (QWidget* part : {static_cast<QWidget*>(dot), static_cast<QWidget*>(title),
                          static_cast<QWidget*>(tip), static_cast<QWidget*>(hidden), inner})
        row->addWidget(part);
    // The tile is never shown in this test, so isVisible() is false for all its parts. Leaving out
    // a text has to depend on its having been hidden explicitly, as here.
    hidden->hide();
    Accessibility::makeOneElement(tile);

    QAccessibleInterface& element = spoken(tile);
    EXPECT_EQ(element.role(), QAccessible::StaticText);
    EXPECT_EQ(element.text(QAccessible::Name), "Downloads, 1,234")
        << "the dot is decoration, the tip's button isn't read as a text, the hidden text isn't shown, "
           "nested texts are read in place";
    EXPECT_EQ(element.text(QAccessible::Description), "First-time downloads from the daily sales reports.")
        << "the tip's explanation describes the element";
    EXPECT_EQ(element.childCount(), 0) << "its parts aren't read apart";
    // Asked through the same element as before: the name is put together on each request and not
    // stored when the tile is made one element.
    number->setText(QStringLiteral("1,300"));
    EXPECT_EQ(element.text(QAccessible::Name), "Downloads, 1,300") << "a changed number is heard";
    // An accessible name set on the tile replaces the joined texts entirely; they are not added to
    // it.
    tile.setAccessibleName(QStringLiteral("Downloads up"));
    EXPECT_EQ(element.text(QAccessible::Name), "Downloads up") << "a name given outright wins";
}

TEST(KitAccessibility, AOneElementButtonKeepsItsPressAction) {
    QPushButton tile;
    new QHBoxLayout(&tile);
    tile.layout()->addWidget(new ThemedLabel(QStringLiteral("DE"), ColorToken::text, &tile));
    tile.layout()->addWidget(new ThemedLabel(QStringLiteral("score 80"), ColorToken::text, &tile));
    // The role is passed because the default is a static text, which would hide that the tile can
    // be pressed.
    Accessibility::makeOneElement(tile, QAccessible::Button);
    QSignalSpy clicked(&tile, &QPushButton::clicked);
    QAccessibleInterface& element = spoken(tile);
    EXPECT_EQ(element.role(), QAccessible::Button);
    EXPECT_EQ(element.text(QAccessible::Name), "DE, score 80");
    // Stops the test here, since the next line would otherwise go through a null pointer.
    ASSERT_TRUE(element.actionInterface());
    // Goes the way assistive technology does, without a mouse event, and still has to emit clicked
    // once.
    element.actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked.count(), 1);
}

TEST(KitAccessibility, DotsAndSymbolsAreNotReadAndAPillIsOneElementWithItsText) {
    QWidget holder;
    auto* layout = new QHBoxLayout(&holder);
    auto* live = new LiveDot(8, true, ColorToken::good, &holder);
    auto* pill = new Pill(QStringLiteral("Live"), Tone::good, &holder);
    auto* sparkles = new SymbolView(QStringLiteral("sparkles"), ColorToken::accent, 12, &holder);
    auto* globe = new SymbolView(QStringLiteral("globe"), ColorToken::okayText, 12, &holder);
    // The only difference between the two symbols that matters here: one with an accessible name
    // carries meaning and is read, one without is decoration.
    globe->setAccessibleName(QStringLiteral("No listing in a language people there read"));
    for (QWidget* part : {static_cast<QWidget*>(live), static_cast<QWidget*>(pill),
                          static_cast<QWidget*>(sparkles), static_cast<QWidget*>(globe)})
        layout->addWidget(part);
    // Shown first, so that the invisible state checked below comes from the parts being decoration
    // and not from their window being closed.
    holder.show();
    // The pill's own dot is included, as it has to stay silent inside the pill just as a dot does
    // alone.
    for (QWidget* dot : {static_cast<QWidget*>(live), static_cast<QWidget*>(pill->findChild<StatusDot*>()),
                         static_cast<QWidget*>(sparkles)}) {
        QAccessibleInterface& element = spoken(*dot);
        EXPECT_TRUE(element.state().invisible) << dot->metaObject()->className();
        EXPECT_TRUE(element.text(QAccessible::Name).isEmpty());
    }
    EXPECT_EQ(spoken(*pill).text(QAccessible::Name), "Live");
    EXPECT_EQ(spoken(*pill).childCount(), 0);
    // Changed before the tree is read, so the expected list also shows that the pill's new text is
    // heard.
    pill->set(QStringLiteral("Waiting"), Tone::okay);
    EXPECT_EQ(spokenNames(holder), (QStringList{"Waiting", "No listing in a language people there read"}))
        << "only the pill and the symbol given a meaning are read";
}

TEST(KitAccessibility, AGlyphBeforeATextIsShownButNotRead) {
    QPushButton star;
    // The widget shows glyph, space and text, while the accessible name is set to the text alone.
    // Without that name a screen reader would fall back on the shown text and speak the star.
    Accessibility::setGlyphText(star, QStringLiteral("★"), QStringLiteral("Starred"));
    EXPECT_EQ(star.text(), "★ Starred");
    EXPECT_EQ(spoken(star).text(QAccessible::Name), "Starred");
    // The same for a label, which is another type of widget than the button above.
    ThemedLabel note;
    Accessibility::setGlyphText(note, QStringLiteral("✦"), QStringLiteral("New"));
    EXPECT_EQ(note.text(), "✦ New");
    EXPECT_EQ(spoken(note).text(QAccessible::Name), "New");
}

TEST(KitAccessibility, APickerIsReadAsItsLabelWithItsChoiceAsTheValueAndTheDescription) {
    QComboBox picker;
    // A combo box with no choice yet selects the first item it is given, so "German" is current
    // without being set.
    picker.addItems({QStringLiteral("German"), QStringLiteral("English (U.K.)")});
    Accessibility::namePicker(picker, QStringLiteral("Listing language"));
    QAccessibleInterface& shown = spoken(picker);
    EXPECT_EQ(shown.role(), QAccessible::ComboBox);
    EXPECT_EQ(shown.text(QAccessible::Name), "Listing language");
    EXPECT_EQ(shown.text(QAccessible::Value), "German");
    // The desktop's screen readers are given no value by this Qt: they hear the choice described.
    EXPECT_EQ(shown.text(QAccessible::Description), "German");
    // Value and description both have to follow the new choice, without namePicker being called
    // again.
    picker.setCurrentIndex(1);
    EXPECT_EQ(shown.text(QAccessible::Value), "English (U.K.)");
    EXPECT_EQ(shown.text(QAccessible::Description), "English (U.K.)");
    // From here on the description no longer repeats the choice; a text set by the page has
    // priority over the one derived from the picker.
    picker.setAccessibleDescription(QStringLiteral("The language of the listing"));
    EXPECT_EQ(shown.text(QAccessible::Description), "The language of the listing") << "one given outright";
    // Naming the picker must not cost it the action that opens its list.
    EXPECT_TRUE(
        shown.actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
}

// Three painted rows, the second pressable and selected.
class PaintedRows : public QWidget, public PaintedItems {
public:
    // Asked anew by the accessible side, so the test can shrink the list by changing count and
    // announcing it.
    int paintedItemCount() const override { return count; }
    // Built from the index on each call, with nothing kept between calls. Rows are 20 pixels high,
    // so row 2 covers y from 40 to 59.
    Item paintedItem(int index) const override {
        Item item;
        item.name = QStringLiteral("Row %1").arg(index);
        item.rect = QRect(0, index * 20, 100, 20);
        item.value = index == 1 ? QStringLiteral("12 %") : QString();
        item.role = index == 1 ? QAccessible::Button : QAccessible::StaticText;
        item.pressable = index == 1;
        // All rows can be selected but only row 1 is, so the test can tell a selectable item from
        // a selected one.
        item.selectable = true;
        item.selected = index == 1;
        // Only the last row offers an action by name, and it isn't pressable, which keeps the two
        // kinds of action apart.
        if (index == 2) item.actions = {QStringLiteral("Star")};
        return item;
    }
    // Records what gets through, so a press that should have been held back would show up in the
    // list.
    void pressPaintedItem(int index) override { pressed.push_back(index); }
    void actOnPaintedItem(int index, const QString& action) override {
        acted << QStringLiteral("%1 %2").arg(action).arg(index);
    }
    QAccessible::Role paintedItemsRole() const override { return QAccessible::Chart; }

    int count = 3;
    std::vector<int> pressed;
    QStringList acted;
};

TEST(KitAccessibility, PaintedItemsAreElementsOfTheirOwn) {
    PaintedRows rows;
    rows.setAccessibleName(QStringLiteral("Rows"));
    // Exactly the three rows of 20 pixels, with no space left over.
    rows.resize(100, 60);
    rows.show();
    QAccessibleInterface& chart = spoken(rows);
    EXPECT_EQ(chart.role(), QAccessible::Chart);
    EXPECT_EQ(chart.text(QAccessible::Name), "Rows");
    ASSERT_EQ(chart.childCount(), 3);
    // Held until the end of the test, where it has to turn invalid when its row goes away.
    QAccessibleInterface* second = chart.child(1);
    EXPECT_EQ(second->text(QAccessible::Name), "Row 1");
    EXPECT_EQ(second->text(QAccessible::Value), "12 %");
    EXPECT_EQ(second->role(), QAccessible::Button);
    EXPECT_TRUE(second->state().selected);
    EXPECT_FALSE(chart.child(0)->state().selected);
    // Compared by address: the parent has to be the very interface Qt hands out for the widget,
    // and indexOfChild has to undo child().
    EXPECT_EQ(second->parent(), &chart);
    EXPECT_EQ(chart.indexOfChild(second), 1);
    // Assistive technology asks in screen coordinates, so the point is mapped first. Inside the
    // widget it is at y 45, within row 2.
    EXPECT_EQ(chart.childAt(rows.mapToGlobal(QPoint(50, 45)).x(), rows.mapToGlobal(QPoint(50, 45)).y()),
              chart.child(2));
    // The item's rect is relative to the widget, while the accessible one is on the screen: only
    // the corner is mapped and the size stays 100 by 20.
    EXPECT_EQ(second->rect(), QRect(rows.mapToGlobal(QPoint(0, 20)), QSize(100, 20)));
    // Row 0 isn't pressable, so this press has to be dropped before it reaches pressPaintedItem;
    // only the next one, on row 1, arrives.
    chart.child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(rows.pressed, std::vector<int>{1}) << "only a pressable item is pressed";
    QAccessibleActionInterface* third = chart.child(2)->actionInterface();
    EXPECT_EQ(third->actionNames(), QStringList{"Star"});
    third->doAction(QStringLiteral("Star"));
    // Not among the row's actions, so it must not reach actOnPaintedItem, which would record any
    // name it is given.
    third->doAction(QStringLiteral("Unstar"));
    EXPECT_EQ(rows.acted, QStringList{"Star 2"}) << "an item's own action, and no other";
    // Changing the count says nothing by itself; itemsChanged has to be called after it. Row 0
    // stays, and the interfaces for rows 1 and 2 are now past the end.
    rows.count = 1;
    PaintedItems::itemsChanged(rows);
    EXPECT_EQ(chart.childCount(), 1);
    EXPECT_FALSE(second->isValid()) << "an item past the end is gone";
}

TEST(KitAccessibility, APresetPillThatIsOnIsSelected) {
    PresetPill europe(QStringLiteral("Europe"), true);
    PresetPill asia(QStringLiteral("Asia"), false);
    EXPECT_TRUE(spoken(europe).state().selected);
    EXPECT_FALSE(spoken(asia).state().selected);
    EXPECT_EQ(spoken(asia).text(QAccessible::Name), "Asia");
    // Said in the description too, whose changes reach the desktop's screen readers.
    EXPECT_EQ(spoken(europe).text(QAccessible::Description), "selected");
    // Both pills are switched by hand, because nothing here links them: turning one on doesn't
    // turn the other off.
    europe.setOn(false);
    asia.setOn(true);
    EXPECT_FALSE(spoken(europe).state().selected);
    EXPECT_TRUE(spoken(asia).state().selected);
    EXPECT_EQ(spoken(europe).text(QAccessible::Description), "");
    EXPECT_EQ(spoken(asia).text(QAccessible::Description), "selected");
}

TEST(KitAccessibility, TheActiveSortHeaderIsSelectedWithItsDirectionAsItsValue) {
    // The second field is true for ascending, so the table starts sorted by name, ascending.
    TableSort sort{"name", true};
    // The headers keep no order of their own: they read it through the first function and write it
    // through the second. Both refer to the local sort, which is declared before the row and so
    // outlives the headers.
    const SortBinding binding{[&] { return sort; }, [&](const TableSort& changed) { sort = changed; }};
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* name = new SortHeader(QStringLiteral("Name"), "name", false, binding, Qt::AlignLeft, &row);
    auto* seen = new SortHeader(QStringLiteral("Seen"), "seen", true, binding, Qt::AlignRight, &row);
    layout->addWidget(name);
    layout->addWidget(seen);
    row.show();
    // The headers have to have been drawn, since drawing is when a header brings its accessible
    // state up to date.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    QAccessibleInterface& active = spoken(*name);
    QAccessibleInterface& other = spoken(*seen);
    EXPECT_EQ(active.role(), QAccessible::Button);
    EXPECT_EQ(active.text(QAccessible::Name), "Name") << "the title as given, not upper-cased";
    EXPECT_EQ(active.text(QAccessible::Value), "sorted ascending");
    EXPECT_TRUE(active.state().selected);
    EXPECT_TRUE(other.text(QAccessible::Value).isEmpty());
    EXPECT_FALSE(other.state().selected);

    // Pressing the inactive header makes its column the sorted one, here from name ascending to
    // seen descending. The change goes through the binding into the local sort.
    other.actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(sort, (TableSort{"seen", false})) << "pressed like a click";
    EXPECT_EQ(other.text(QAccessible::Value), "sorted descending");
    EXPECT_TRUE(other.state().selected);
    // The other header isn't told of the change and learns of it when it next paints. repaint()
    // paints at once, where update() would wait for the event loop.
    name->repaint();
    EXPECT_FALSE(active.state().selected) << "a header no longer active says so once drawn";
    EXPECT_TRUE(active.text(QAccessible::Value).isEmpty());
}

// A small headed table is one Tab stop, on the cell last visited; the arrows, Home and End move
// over its cells, each heard with its headers, and stop at its edges.
TEST(KitAccessibility, AHeadedTableIsOneTabStopWhoseArrowsMoveOverItsCells) {
    QWidget window;
    auto* page = new QVBoxLayout(&window);
    auto* table = new QWidget(&window);
    auto* grid = new QGridLayout(table);
    const QString texts[2][3] = {{"+12%", "+3%", "Seen"}, {"—", "+1%", "Downloads"}};
    // Column headers fill grid row 0 from grid column 1 on; the corner at 0, 0 stays empty because
    // the row headers stand below it.
    for (int column = 0; column < 3; ++column)
        grid->addWidget(new ThemedLabel(QStringLiteral("Column %1").arg(column), ColorToken::text), 0,
                        column + 1);
    // Each body cell is one further right and down in the grid than its own numbers say: cell 1, 1
    // with "+1%" lies at grid position 2, 2.
    for (int row = 0; row < 2; ++row) {
        grid->addWidget(new ThemedLabel(QStringLiteral("Row %1").arg(row), ColorToken::text), row + 1, 0);
        for (int column = 0; column < 3; ++column)
            grid->addWidget(new ThemedLabel(texts[row][column], ColorToken::text), row + 1, column + 1);
    }
    // Called once the grid is filled, so that the headers and cells it works on are all there.
    Accessibility::makeHeadedTable(*table, QStringLiteral("Figures"));
    auto* after = new QPushButton(QStringLiteral("After"), &window);
    page->addWidget(table);
    page->addWidget(after);
    window.show();
    // Keyboard focus needs an active window; without one focusWidget() would be null and the key
    // presses below would have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Row and column count the body cells alone, from zero, leaving out the headers.
    const auto cell = [table](int row, int column) { return HeadedGrid::cell(*table, row, column); };
    // Counts every widget under the table that Tab can reach. The whole TabFocus bit pattern is
    // compared, so a policy that takes clicks only isn't counted.
    const auto stops = [table] {
        int count = 0;
        for (QWidget* widget : table->findChildren<QWidget*>())
            count += (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
        return count;
    };
    EXPECT_EQ(stops(), 1);
    cell(0, 0)->setFocus(Qt::TabFocusReason);
    // Each entry is a key and the cell that has focus after it, starting from cell 0, 0. The
    // second Down, the second Right and the last Left press against an edge, where focus stays put
    // instead of wrapping round.
    const struct {
        Qt::Key key;
        int row;
        int column;
    } moves[] = {{Qt::Key_Right, 0, 1}, {Qt::Key_Down, 1, 1}, {Qt::Key_Down, 1, 1}, {Qt::Key_End, 1, 2},
                 {Qt::Key_Right, 1, 2}, {Qt::Key_Home, 1, 0}, {Qt::Key_Up, 0, 0},   {Qt::Key_Left, 0, 0}};
    for (const auto& move : moves) {
        // Sent to whatever has focus now, so each step goes on from where the one before it ended,
        // and one wrong move upsets the rest.
        QTest::keyClick(QApplication::focusWidget(), move.key);
        EXPECT_EQ(QApplication::focusWidget(), cell(move.row, move.column)) << move.key;
    }
    // The list above ended at 0, 0, so Right and Down lead to cell 1, 1, away from the corner
    // where the one stop began.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(stops(), 1) << "the cell last visited is the table's one stop";
    QAccessibleInterface& heard = spoken(*QApplication::focusWidget());
    ASSERT_TRUE(heard.tableCellInterface());
    EXPECT_EQ(heard.text(QAccessible::Name), "+1%");
    // The headers were titled with the same numbering from zero, so cell 1, 1 belongs to "Row 1"
    // and "Column 1".
    EXPECT_EQ(heard.tableCellInterface()->rowHeaderCells().value(0)->text(QAccessible::Name), "Row 1");
    EXPECT_EQ(heard.tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name), "Column 1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus()) << "Tab leaves the table instead of walking its cells";
}

TEST(KitAccessibility, EveryButtonOfTheKitIsNamed) {
    QWidget holder;
    auto* layout = new QHBoxLayout(&holder);
    layout->addWidget(new ActionButton(QStringLiteral("Approve"), ActionButton::Style::prominent, &holder));
    // Left without text or name on purpose, so the check is first seen to report something; an
    // empty list alone could also mean that it finds nothing at all.
    auto* unnamed = new QPushButton(&holder);
    layout->addWidget(unnamed);
    holder.show();
    EXPECT_EQ(unnamedButtons(holder), QStringList{"(QPushButton)"})
        << "the check finds a button without text";
    unnamed->setAccessibleName(QStringLiteral("Close"));
    EXPECT_TRUE(unnamedButtons(holder).isEmpty());
}

// The lightness of the window's middle pixel as the screen would show it.
int middleLightness(QWidget& window) {
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    window.render(&image);
    return image.pixelColor(image.width() / 2, image.height() / 2).lightness();
}

TEST(Sheet, StandsApartFromTheDimmedPageBehindIt) {
    // Both appearances are tried, as a veil that shows well on a light page might hardly darken
    // one that is dark already.
    for (const bool dark : {false, true}) {
        Appearance::shared().setOverride(dark);
        QWidget window;
        // Makes the window paint its palette's background, so the pixel measured is the page's
        // real colour.
        window.setAutoFillBackground(true);
        window.resize(600, 400);
        window.show();
        // Measured before the sheet exists, as the value to compare with while it is open and
        // after it has closed.
        const int bare = middleLightness(window);
        auto* sheet = new Sheet(window, QStringLiteral("Plan"));
        sheet->addDefaultButton(QStringLiteral("Done"));
        EXPECT_FALSE(sheet->pageDim()) << "nothing is dimmed before it opens";
        sheet->present();
        // Held weakly, so the pointer turns null by itself when the veil is deleted, which is what
        // the check after closing looks for.
        QPointer<QWidget> dim = sheet->pageDim();
        ASSERT_TRUE(dim);
        EXPECT_TRUE(dim->isVisible());
        EXPECT_EQ(dim->geometry(), window.rect());
        // More than 8 levels of 255 darker, so a difference from rounding wouldn't pass as
        // dimming.
        EXPECT_LT(middleLightness(window), bare - 8) << "the page is dimmed, dark: " << dark;
        window.resize(700, 500);
        EXPECT_EQ(dim->geometry(), window.rect()) << "the veil follows the window";

        // Grabbed from the sheet alone, so the page and the veil have no part in the colours
        // compared.
        const QImage face = sheet->grab().toImage();
        const QColor edge = face.pixelColor(0, face.height() / 2);
        const QColor inside = face.pixelColor(10, face.height() / 2);
        // The absolute difference is taken, so the edge may be lighter or darker than the inside,
        // whichever suits the appearance.
        EXPECT_GT(std::abs(edge.lightness() - inside.lightness()), 20)
            << "an edge of its own, dark: " << dark;

        // Closing may or may not delete the sheet, so it is watched and deleted below only if it
        // is still there.
        QPointer<Sheet> open(sheet);
        sheet->reject();
        // Gives whatever closing has posted a turn to run before the veil is looked for.
        QCoreApplication::processEvents();
        EXPECT_FALSE(dim) << "closing takes the veil away";
        // The window is larger now than when bare was taken, but its background is plain, so the
        // middle pixel can still be compared.
        EXPECT_EQ(middleLightness(window), bare);
        if (open) delete open.data();
    }
    // The appearance is shared by the whole process and the last pass left it dark, so later tests
    // would otherwise run in dark colours.
    Appearance::shared().setOverride(false);
}

} // namespace
} // namespace lumo::testing
