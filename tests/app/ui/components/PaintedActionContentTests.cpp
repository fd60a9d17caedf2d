// A painted action list may put the content an action belongs to (a card around its link) before
// it, as an item of its own that a screen reader reads and never presses.
#include "app/ui/components/PaintedActionList.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <gtest/gtest.h>
#include <vector>

namespace lumo::testing {
namespace {

// Checks, through Qt's accessibility interface, that content given for an action becomes a child
// of its own just before that action. The fake list has two actions and only action 0 has content,
// so the children are the card, action 0 and action 1, and an action's child index is one more
// than its own. Presses end up in triggered, which shows which actions were reached and in what
// order.
class CardsWithLinks : public PaintedActionList {
public:
    int actionCount() const override { return 2; }
    QRect actionRect(int action) const override { return {0, 40 * action + 20, 80, 16}; }
    QString actionName(int) const override { return QStringLiteral("Move back"); }
    QString actionDescription(int action) const override { return QString::number(action); }
    void triggerAction(int action) override { triggered.push_back(action); }
    QString actionValue(int action) const override {
        return action == 1 ? QStringLiteral("sorted ascending") : QString();
    }
    std::optional<Item> actionContent(int action) const override {
        if (action != 0) return std::nullopt;
        Item card;
        card.name = QStringLiteral("German, de-DE, Update");
        card.rect = {0, 0, 200, 36};
        return card;
    }

    std::vector<int> triggered;
};

TEST(PaintedActionContent, TheCardIsReadBeforeItsLinkAndNeverPressed) {
    CardsWithLinks cards;
    cards.resize(200, 80);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&cards);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->childCount(), 3);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), "German, de-DE, Update");
    EXPECT_EQ(list->child(0)->role(), QAccessible::StaticText);
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), "Move back");
    // Both actions are named alike, so the description, which holds the action's index, is what
    // tells them apart: child 1 has to be action 0.
    EXPECT_EQ(list->child(1)->text(QAccessible::Description), "0");
    EXPECT_EQ(list->child(2)->text(QAccessible::Description), "1");
    EXPECT_EQ(list->child(1)->text(QAccessible::Value), "");
    EXPECT_EQ(list->child(2)->text(QAccessible::Value), "sorted ascending")
        << "an action's value is read after its name";
    // The point at y 10 lies in the card (y 0 to 35) but above action 0, whose rect starts at y
    // 20, so only the card can answer.
    EXPECT_EQ(list->childAt(cards.mapToGlobal(QPoint(10, 10)).x(), cards.mapToGlobal(QPoint(10, 10)).y()),
              list->child(0));

    // The card may offer no action interface or one that does nothing; both pass, as long as it
    // adds nothing to triggered.
    for (int child : {0, 1, 2})
        if (QAccessibleActionInterface* press = list->child(child)->actionInterface())
            press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(cards.triggered, (std::vector<int>{0, 1})) << "the card itself does nothing";
}

} // namespace
} // namespace lumo::testing
