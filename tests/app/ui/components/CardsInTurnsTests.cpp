/*
 * Checks that cards are made in batches from the event loop, with one budget of `perTurn` cards
 * shared by all waiting lists. CardHolder queues a list with fill, oneTurn lets a batch run, and
 * the `made` counters show which list was served. The lists are served in the order they were
 * queued, so the order of the fill calls matters.
 */
#include "app/ui/components/CardsInTurns.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using lumo::CardsInTurns;

namespace {

struct CardHolder {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget* holder = new QWidget(window.get());
    int made = 0;

    CardHolder() {
        new QVBoxLayout(holder);
        (new QVBoxLayout(window.get()))->addWidget(holder);
        window->show();
    }

    void fill(std::size_t count) {
        // The callback keeps `this`, so a CardHolder must stay alive while its cards are pending.
        CardsInTurns::make(*holder, count, [this](std::size_t) {
            holder->layout()->addWidget(new QLabel(QStringLiteral("card"), holder));
            ++made;
        });
    }
};

// One turn of the event loop: the card timer fires once.
void oneTurn() {
    QCoreApplication::processEvents();
}

} // namespace

TEST(CardsInTurns, ListsShareOneBudgetATurnAndShowTheirHolderOnceItsFirstCardsAreIn) {
    CardHolder first;
    CardHolder second;
    first.fill(CardsInTurns::perTurn + 1);
    second.fill(2);
    EXPECT_EQ(first.made, 0);
    EXPECT_TRUE(first.holder->isHidden()) << "an empty holder waits hidden";

    oneTurn();
    EXPECT_EQ(first.made, static_cast<int>(CardsInTurns::perTurn));
    EXPECT_EQ(second.made, 0) << "a second list waits for the first list's budget";
    EXPECT_TRUE(first.holder->isVisible());

    oneTurn();
    // The second turn makes one leftover card and two new ones, which fits as long as `perTurn` is
    // at least 3.
    EXPECT_EQ(first.made, static_cast<int>(CardsInTurns::perTurn) + 1);
    EXPECT_EQ(second.made, 2);
    EXPECT_TRUE(second.holder->isVisible());
    EXPECT_EQ(first.holder->findChildren<QLabel*>().size(),
              static_cast<qsizetype>(CardsInTurns::perTurn) + 1);
}

TEST(CardsInTurns, AListWhoseHolderGoesIsDroppedAndTheNextOneServed) {
    CardHolder gone;
    CardHolder next;
    gone.fill(10);
    next.fill(1);
    oneTurn();
    // A deleted child leaves its parent, so the window won't delete the holder again.
    delete gone.holder;
    for (int turn = 0; turn < 3; ++turn)
        oneTurn();
    EXPECT_EQ(gone.made, static_cast<int>(CardsInTurns::perTurn));
    EXPECT_EQ(next.made, 1);
}
