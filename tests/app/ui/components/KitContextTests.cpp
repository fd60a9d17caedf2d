// What the kit gives assistive technology beyond a name: painted squares as one Tab stop with a
// table's keys and interface, an info tip heard in its figure's group, a choice of one as radio
// buttons, a bar as a progress bar with its value, what opens and whether it is open, and Tab in the
// order the layouts show.
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/LayoutTabOrder.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/PaintedActionList.h"
#include "app/ui/components/SegmentedPicker.h"
#include "app/ui/components/ThemedLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <vector>

namespace lumo::testing {
namespace {

// Three rows of four squares, the last row one short, with a link below them.
class Squares : public PaintedActionList {
public:
    Squares() {
        // The fixed size makes room for every rectangle from actionRect: four columns of 50 px
        // give 200 across, and the link ends at 96 + 20 = 116 of the 120 down.
        setFixedSize(200, 120);
        // Called in this constructor's body, where virtual calls already reach the overrides
        // below; during the base class's constructor they would not.
        actionsChanged();
    }
    // Actions 0 to 10 are the squares and 11 is the link. The three methods that test for 11
    // depend on this count, so they have to change together.
    int actionCount() const override { return 12; }
    QRect actionRect(int action) const override {
        // The operators run left to right, so action 6 gives x = 6 % 4 * 50 = 100 and y = 6 / 4 *
        // 30 = 30. The last row ends at 60 + 24 = 84, which leaves the link at 96 clear of it.
        return action == 11 ? QRect(0, 96, 60, 20) : QRect(action % 4 * 50, action / 4 * 30, 40, 24);
    }
    QString actionName(int action) const override {
        return action == 11 ? QStringLiteral("More") : QStringLiteral("Square %1").arg(action);
    }
    QString actionDescription(int) const override { return {}; }
    std::optional<Cell> actionCell(int action) const override {
        // Having no cell is what keeps the link out of the grid: the arrow keys and Ctrl+End never
        // reach it below, and it has no table cell interface.
        if (action == 11) return std::nullopt;
        // Action 10 becomes row 2, column 2, so no action claims row 2, column 3. That gap is what
        // the Down key and cellAt are tried on.
        return Cell{action / 4, action % 4};
    }
    // Records each trigger in order, so a test sees both which action ran and how often.
    void triggerAction(int action) override { pressed.push_back(action); }
    QAccessible::Role paintedItemsRole() const override { return QAccessible::Table; }

    std::vector<int> pressed;
};

TEST(KitContext, PaintedSquaresAreOneTabStopWithATablesKeys) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("Before"), &window);
    auto* squares = new Squares;
    // Squares takes no parent in its constructor, so it joins the window here, before the next
    // button is made. Qt's default Tab chain follows the order in which widgets join.
    squares->setParent(&window); // made in the order Tab goes
    auto* after = new QPushButton(QStringLiteral("After"), &window);
    column->addWidget(before);
    column->addWidget(squares);
    column->addWidget(after);
    window.show();
    window.activateWindow();
    // Keyboard focus needs an active window, so the hasFocus checks mean nothing before this. The
    // fatal assertion ends the test here if the window never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(squares->hasFocus());
    EXPECT_EQ(squares->focusedAction(), 0);
    // Sends one key and returns the action focused afterwards. Focus carries over between calls,
    // so each expectation starts from the square the one before it ended on.
    const auto key = [&](Qt::Key pressed, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(squares, pressed, modifiers);
        return squares->focusedAction();
    };
    EXPECT_EQ(key(Qt::Key_Right), 1);
    EXPECT_EQ(key(Qt::Key_Down), 5);
    EXPECT_EQ(key(Qt::Key_End), 7);
    // From 7, at row 1, column 3, Down would lead to row 2, column 3, which has no square, so
    // focus settles on 10 in column 2.
    EXPECT_EQ(key(Qt::Key_Down), 10) << "the short last row: its nearest square";
    EXPECT_EQ(key(Qt::Key_Right), 10) << "the edge holds";
    EXPECT_EQ(key(Qt::Key_Home), 8);
    // From 8, at row 2, column 0, Page Up goes to the top row and keeps the column.
    EXPECT_EQ(key(Qt::Key_PageUp), 0);
    // The last square is 10, not the link at 11, because the link is no part of the grid.
    EXPECT_EQ(key(Qt::Key_End, Qt::ControlModifier), 10);
    EXPECT_EQ(key(Qt::Key_Home, Qt::ControlModifier), 0);
    QTest::keyClick(squares, Qt::Key_Space);
    EXPECT_EQ(squares->pressed, std::vector<int>{0});
    // Moves off square 0, so that coming back to 1 later can be told apart from merely entering at
    // the first square.
    key(Qt::Key_Right);
    EXPECT_EQ(key(Qt::Key_Tab), 11) << "Tab leaves the grid for the link below it";
    QTest::keyClick(squares, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus()) << "and then the widget";
    QTest::keyClick(after, Qt::Key_Backtab);
    // Entering backwards lands on the link, the last stop inside the widget.
    EXPECT_EQ(squares->focusedAction(), 11);
    EXPECT_EQ(key(Qt::Key_Backtab), 1) << "back into the grid on the square it left";
    QTest::keyClick(squares, Qt::Key_Backtab);
    EXPECT_TRUE(before->hasFocus()) << "the grid is one stop";

    // QAccessible keeps the interface and owns it, so the test must not delete it.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(squares);
    ASSERT_TRUE(read && read->tableInterface());
    QAccessibleTableInterface* table = read->tableInterface();
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->columnCount(), 4);
    EXPECT_EQ(table->cellAt(2, 3), nullptr) << "the short row's missing square";
    // Row 1, column 2 is action 1 * 4 + 2 = 6, which the name below confirms.
    QAccessibleInterface* cell = table->cellAt(1, 2);
    ASSERT_TRUE(cell && cell->tableCellInterface());
    EXPECT_EQ(cell->text(QAccessible::Name), "Square 6");
    EXPECT_EQ(cell->tableCellInterface()->rowIndex(), 1);
    EXPECT_EQ(cell->tableCellInterface()->columnIndex(), 2);
    // Children are numbered like actions, link included, so child 11 exists although the table has
    // no cell for it.
    EXPECT_EQ(read->child(11)->tableCellInterface(), nullptr) << "the link is no cell";
}

TEST(KitContext, AnInfoTipIsHeardInTheGroupOfTheFigureItExplains) {
    QWidget card;
    auto* row = new QHBoxLayout(&card);
    // This label goes into the row ahead of the tip, which is given no figure of its own; the
    // group's name is expected to come from here.
    row->addWidget(new ThemedLabel(QStringLiteral("Keyword ranks"), ColorToken::text, &card));
    auto* tip = new InfoTip(QStringLiteral("Rank is where your app appears."), &card);
    row->addWidget(tip);
    auto* chart = new InfoTip(QStringLiteral("Each dot is one check."), &card);
    // The second tip names its figure itself, and that name wins over any text in the row.
    chart->setFigure(QStringLiteral("Top 10 by check"));
    row->addWidget(chart);
    card.show();
    // Asking for the tip yields a group that cannot take focus, and the button that can be pressed
    // is its only child. The checks below go through both levels.
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(tip);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), "Keyword ranks") << "the text beside it in its row";
    EXPECT_FALSE(group->state().focusable);
    ASSERT_EQ(group->childCount(), 1);
    QAccessibleInterface* button = group->child(0);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), "What this means") << "its own label, word for word";
    EXPECT_EQ(button->text(QAccessible::Description), "Rank is where your app appears.");
    EXPECT_EQ(button->parent(), group);
    EXPECT_TRUE(button->state().collapsed);
    // Presses through the accessibility action, as a screen reader would, with no mouse or key
    // event.
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(tip->isOpen());
    EXPECT_TRUE(button->state().expanded);
    // The popover was opened by the press above and is closed here, so it is not left open when
    // the card goes away.
    tip->popover()->close();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(chart)->text(QAccessible::Name), "Top 10 by check")
        << "a figure given outright";
}

TEST(KitContext, AChoiceOfOneIsRadioButtonsInANamedGroup) {
    SegmentedPicker picker({QStringLiteral("Seen"), QStringLiteral("Page views")}, 0);
    picker.setAccessibleName(QStringLiteral("Measure"));
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(&picker);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), "Measure");
    QAccessibleInterface* views = QAccessible::queryAccessibleInterface(&picker.segment(1));
    EXPECT_EQ(views->role(), QAccessible::RadioButton);
    EXPECT_FALSE(views->state().checked);
    // Pressing segment 1 has to change the picker's own choice too, and clear segment 0, since
    // just one can be chosen.
    views->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(picker.chosen(), 1);
    EXPECT_TRUE(views->state().checked);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(&picker.segment(0))->state().checked);
}

TEST(KitContext, TabReachesTheChosenSegmentAndTheArrowsChoose) {
    QWidget window;
    auto* before = new QPushButton(QStringLiteral("Before"), &window);
    // Starts on the middle segment, so landing on the chosen one differs from landing on the first
    // or the last.
    auto* picker = new SegmentedPicker({QStringLiteral("Seen"), QStringLiteral("Downloads"), QStringLiteral("Sales")},
                                       1, &window);
    auto* row = new QHBoxLayout(&window);
    row->addWidget(before);
    row->addWidget(picker);
    std::vector<int> picked;
    QObject::connect(picker, &SegmentedPicker::picked, [&picked](int index) { picked.push_back(index); });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(picker->segment(1).hasFocus()) << "Tab lands on the chosen segment, not the first";
    QTest::keyClick(&picker->segment(1), Qt::Key_Right);
    EXPECT_EQ(picker->chosen(), 2) << "an arrow chooses the next";
    // Comparing the whole list also catches a signal sent twice for one key press.
    EXPECT_EQ(picked, std::vector<int>{2});
    // Going back is sent as Tab with Shift here; Qt treats that like Key_Backtab, which the grid
    // test uses.
    QTest::keyClick(&picker->segment(2), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus()) << "the other segments are no Tab stops";
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(picker->segment(2).hasFocus()) << "and the new choice is the one Tab reaches";
}

TEST(KitContext, ABarIsAProgressBarWithItsValue) {
    Bar bar(11, ColorToken::accent, QStringLiteral("—"));
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&bar);
    EXPECT_EQ(read->role(), QAccessible::ProgressBar);
    EXPECT_EQ(read->text(QAccessible::Name), "11 out of 100");
    ASSERT_TRUE(read->valueInterface());
    EXPECT_EQ(read->valueInterface()->currentValue().toInt(), 11);
    EXPECT_EQ(read->valueInterface()->maximumValue().toInt(), 100);
    // The interface fetched earlier is asked again after the change, so it has to answer from the
    // bar's present state and not from a copy taken when it was made.
    bar.setValue(std::nullopt);
    EXPECT_EQ(read->valueInterface(), nullptr) << "without a value it is its text";
    EXPECT_EQ(read->text(QAccessible::Name), "—");
}

TEST(KitContext, WhatOpensSaysWhetherItIsOpen) {
    QPushButton tile(QStringLiteral("French"));
    // The argument has three states: false is closed, true is open, and nullopt means there is
    // nothing to open, which clears expandable as well.
    Accessibility::setExpanded(tile, false);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&tile);
    EXPECT_TRUE(read->state().expandable);
    EXPECT_TRUE(read->state().collapsed);
    Accessibility::setExpanded(tile, true);
    EXPECT_TRUE(read->state().expanded);
    EXPECT_FALSE(read->state().collapsed);
    Accessibility::setExpanded(tile, std::nullopt);
    EXPECT_FALSE(read->state().expandable) << "nothing to open any more";
}

// A card filled in after the footer was made is still reached before the footer, as it is seen.
TEST(KitContext, TabFollowsTheLayoutsNotTheOrderWidgetsWereMade) {
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    auto* top = new QPushButton(QStringLiteral("Top"), &page);
    auto* card = new QWidget(&page);
    auto* footer = new QPushButton(QStringLiteral("Footer"), &page);
    column->addWidget(top);
    column->addWidget(card);
    column->addWidget(footer);
    auto* cardRow = new QHBoxLayout(card);
    // Right is made before left, and both after the footer, while the layout below holds them the
    // other way round. Creation order would give top, footer, right, left.
    auto* right = new QPushButton(QStringLiteral("Right"), card);
    auto* left = new QPushButton(QStringLiteral("Left"), card);
    cardRow->addWidget(left);
    cardRow->addWidget(right);
    page.show();
    // The extra parentheses keep the preprocessor from splitting the macro's argument at the
    // commas inside the braces. The card itself is missing from the list because a plain QWidget
    // takes no focus.
    EXPECT_EQ(LayoutTabOrder::stops(page), (std::vector<QWidget*>{top, left, right, footer}));
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    top->setFocus();
    // True moves forward and false moves back. Two more forward moves from left pass right and
    // reach the footer.
    EXPECT_TRUE(LayoutTabOrder::move(page, true));
    EXPECT_TRUE(left->hasFocus());
    EXPECT_TRUE(LayoutTabOrder::move(page, true));
    EXPECT_TRUE(LayoutTabOrder::move(page, true));
    EXPECT_TRUE(footer->hasFocus());
    EXPECT_TRUE(LayoutTabOrder::move(page, false));
    EXPECT_TRUE(right->hasFocus());
    // Stops are worked out afresh on each call, so hiding a widget is enough to drop it.
    right->hide();
    EXPECT_EQ(LayoutTabOrder::stops(page), (std::vector<QWidget*>{top, left, footer})) << "hidden, no stop";
}

} // namespace
} // namespace lumo::testing
