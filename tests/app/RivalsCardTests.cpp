/*
 * Checks a rivals card against a started model: when its button allows a watch, what a failed
 * watch leaves behind, and how the table appears and survives refreshes. Each test stores an app
 * with keywords, then showCard starts the model, selects the app and returns a refreshed card.
 * Later model changes are followed by an explicit refresh() before the card is read again.
 */
#include "ModelFixture.h"
#include "app/model/AppModel.h"
#include "app/ui/overview/RivalsCard.h"
#include "app/ui/table/SortableTable.h"
#include "app/ui/table/SortableTableModel.h"
#include "app/ui/table/TableSortProxy.h"

#include <QLineEdit>
#include <QPushButton>

namespace lumo::testing {
namespace {

class RivalsCardTest : public ModelFixture {
protected:
    std::unique_ptr<RivalsCard> showCard(const TrackedApp& app) {
        makeModel();
        model().start();
        settle();
        model().setSelectedAppID(app.id);
        settle();
        auto card = std::make_unique<RivalsCard>(model(), app);
        card->refresh();
        return card;
    }
};

TEST_F(RivalsCardTest, WatchNeedsAnIDAndAFailedWatchKeepsTheEntry) {
    const TrackedApp app = addApp("a", "Alpha");
    addKeyword("a", "us", "alpha term", {9});
    auto card = showCard(app);
    card->entry().setText("not a link");
    EXPECT_FALSE(card->watchButton().isEnabled());
    card->entry().setText("https://apps.apple.com/us/app/x/id284882215");
    EXPECT_TRUE(card->watchButton().isEnabled());
    card->watchButton().click();
    settle();
    // The refresh after the failure is the point: it must not clear the typed link, so the owner
    // can try again.
    card->refresh();
    EXPECT_EQ(card->entry().text(), "https://apps.apple.com/us/app/x/id284882215");
    EXPECT_TRUE(model().rivalError().has_value());
}

TEST_F(RivalsCardTest, WatchedRivalsGetAColumnAndTheTableKeepsItsSortAcrossRefreshes) {
    const TrackedApp app = addApp("a", "Alpha");
    for (int i = 0; i < 14; ++i)
        addKeyword("a", "us", "term " + std::to_string(i), {i + 1});
    auto card = showCard(app);
    EXPECT_EQ(card->table(), nullptr);
    model().setRivals({{111, "Rival One"}});
    card->refresh();
    ASSERT_NE(card->table(), nullptr);
    EXPECT_EQ(card->table()->model()->columnCount(), 4);
    EXPECT_EQ(card->showAllButton().text(), "Show all 14");

    card->table()->sortBinding().set({"you", false});
    // Held to compare addresses: a rebuilt table would show the same rows but lose its state.
    SortableTable* table = card->table();
    card->refresh();
    EXPECT_EQ(card->table(), table) << "ranks changing keeps the table";
    EXPECT_EQ(card->table()->sortBinding().get(), (TableSort{"you", false}));
    // Descending "you" puts the keyword added with 1 on top, so the best rank comes first.
    const QModelIndex first = card->table()->model()->index(0, 2);
    EXPECT_EQ(first.data(SortableTableModel::cellRole).value<TableCell>().text, "#1");
}

} // namespace
} // namespace lumo::testing
