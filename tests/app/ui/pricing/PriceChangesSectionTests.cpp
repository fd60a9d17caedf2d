/*
 * Checks the list of past price changes: which row is open, how its detail and its quiet countries
 * unfold, and how rows are reached by mouse, keyboard and screen reader. The section is fed
 * through show() with a list of impacts and remembers the open row by its event's id, so a reload
 * may move or drop rows without confusing it. Animation tests hold Motion still, trigger a change,
 * then place every animation at a chosen fraction with priceChangesRunTo() and measure. Held
 * motion and the appearance override are process-wide, so each test that sets one puts it back at
 * its end.
 */
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/ExpandBox.h"
#include "app/ui/components/HoverHighlight.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/components/TurningChevron.h"
#include "app/ui/pricing/PriceChangesSection.h"

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace lumo {
namespace {

// Builds an impact that opens to one country without sales. The name doubles as the purchase ID,
// so impacts with different names can be told apart by their event ids, which the tests rely on
// when they toggle rows.
PriceChangeImpact impactNamed(const std::string& name, int64_t days = 14) {
    PriceChangeImpact impact;
    impact.event.purchaseID = name;
    impact.event.name = name;
    impact.event.day = "2026-01-05";
    impact.days = days;
    // Only the price is filled in and the sales figures keep their defaults, which makes the
    // country count as one "with no sales either side".
    TerritoryPriceImpact quiet;
    quiet.territory = "DEU";
    quiet.currency = "EUR";
    quiet.priceAfter = 1.99;
    impact.territories = {quiet};
    impact.event.changes.resize(1);
    return impact;
}

TEST(PriceChangesSection, OneRowOpenAtATimeKeptAcrossReloads) {
    PriceChangesSection section;
    section.show({}, true);
    EXPECT_TRUE(section.isHidden()) << "nothing to list";

    const std::vector impacts{impactNamed("Coins"), impactNamed("Gems"), impactNamed("Pro")};
    section.show(impacts, false);
    EXPECT_FALSE(section.isHidden());
    ASSERT_EQ(section.rows().size(), 3);
    // Dividers stand between rows, not around them: three rows have two, and a single row, as at
    // the end of this test, has none.
    EXPECT_EQ(section.findChildren<Divider*>().size(), 2);
    EXPECT_FALSE(section.detail());

    const std::string gems = impacts[1].event.id();
    QTest::mouseClick(section.rows()[1], Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(section.openID(), gems);
    ASSERT_TRUE(section.detail());
    // toggle() opens the row with this id, closing whichever was open; called again with the same
    // id it closes it and leaves nothing open.
    section.toggle(impacts[2].event.id());
    EXPECT_EQ(section.openID(), impacts[2].event.id()) << "opening a row closes the other";
    section.toggle(impacts[2].event.id());
    EXPECT_FALSE(section.openID());

    section.toggle(gems);
    // Coins is gone, so Gems moves from the second place to the first. It stays open because the
    // open row is kept by id and not by position.
    section.show({impacts[1], impacts[2]}, true);
    EXPECT_EQ(section.openID(), gems) << "still listed, still open";
    // The open row is no longer listed, so the section must forget it rather than keep an id that
    // no row has.
    section.show({impacts[2]}, true);
    EXPECT_FALSE(section.openID());
    EXPECT_TRUE(section.findChildren<Divider*>().empty());
}

TEST(PriceChangesSection, RowsAreButtonsForTheKeyboardAndScreenReaders) {
    PriceChangesSection section;
    const std::vector impacts{impactNamed("Coins"), impactNamed("Gems")};
    section.show(impacts, true);
    // The section's own show(impacts, ...) hides QWidget's show(), so the base class has to be
    // named to make the widget visible.
    section.QWidget::show();
    section.activateWindow();
    QApplication::processEvents();
    // Keyboard focus needs a visible section in an active window, hence the steps above. Keys go
    // to the focus widget, as they would from a real keyboard.
    section.rows()[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), section.rows()[1]) << "Tab steps from row to row";

    QTest::keyClick(section.rows()[1], Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(section.openID(), impacts[1].event.id());
    // Opening inserts a detail below the row. If that rebuilt the rows, the focus would be lost
    // and the Return key below would have nowhere to act.
    ASSERT_EQ(QApplication::focusWidget(), section.rows()[1]) << "the focus stays on the row it opened";
    QTest::keyClick(section.rows()[1], Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(section.openID());

    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(section.rows()[0]);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->childCount(), 1);
    EXPECT_EQ(row->child(0)->role(), QAccessible::Button);
    EXPECT_EQ(row->child(0)->text(QAccessible::Name), QString::fromStdString(impacts[0].event.title()));
    // The button is heard in a group naming its change's time too, as a product can change twice,
    // and says whether its countries are open.
    EXPECT_EQ(row->role(), QAccessible::Grouping);
    EXPECT_TRUE(row->text(QAccessible::Name).startsWith(QString::fromStdString(impacts[0].event.title()) + ", "));
    // The group's name is the button's name, then ", " and the change's time. Being longer by more
    // than those 2 characters proves that something follows the comma.
    EXPECT_GT(row->text(QAccessible::Name).size(), row->child(0)->text(QAccessible::Name).size() + 2);
    EXPECT_TRUE(row->child(0)->state().expandable);
    EXPECT_TRUE(row->child(0)->state().collapsed);
    // Presses the button as a screen reader does, through its accessible action, and must have the
    // same effect as a click.
    row->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    EXPECT_EQ(section.openID(), impacts[0].event.id());
    EXPECT_TRUE(row->child(0)->state().expanded);
}

// Lets the nested layouts follow a change, each level on its own turn.
void priceChangesLayOut() {
    // A fixed number of passes, not a wait until nothing changes: nested deeper than this, a
    // layout may still be behind when the caller measures.
    for (int level = 0; level < 6; ++level)
        QApplication::processEvents();
}

// Moves every animation under `root` to `fraction` of its time, and lets the layouts follow.
void priceChangesRunTo(QWidget& root, double fraction) {
    // Finds animations at any depth below root by their QObject parent, so one that is owned
    // elsewhere is not moved. A fraction of 1 sets the full duration, at which Qt also stops a
    // forward animation and so lets its finish handlers run.
    for (QVariantAnimation* animation : root.findChildren<QVariantAnimation*>())
        animation->setCurrentTime(static_cast<int>(animation->duration() * fraction));
    priceChangesLayOut();
}

TEST(PriceChangesSection, ARowOpensAndClosesWithTheExpandSpringItsChevronTurning) {
    // On a page with room below, as the pricing step shows it.
    QWidget page;
    // The stretch takes up the spare height, so the section keeps its natural size and the second
    // row moves only when the detail above it grows.
    auto* column = new QVBoxLayout(&page);
    auto* section = new PriceChangesSection(&page);
    column->addWidget(section);
    column->addStretch(1);
    const std::vector impacts{impactNamed("Coins"), impactNamed("Gems")};
    section->show(impacts, true);
    page.resize(900, 900);
    page.show();
    priceChangesLayOut();
    // The second row serves as the gauge: its y tells how much height the first row's detail takes
    // at each moment.
    QWidget* below = section->rows()[1];
    const int closedAt = below->y();
    auto* chevron = section->rows()[0]->findChild<TurningChevron*>();
    ASSERT_TRUE(chevron);

    // Held before the click, so the animation it starts stays put until priceChangesRunTo() places
    // it; with a running clock the quarter-way values would depend on the machine's speed.
    Motion::setHeld(true);
    QTest::mouseClick(section->rows()[0], Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(section->detailBox());
    ASSERT_TRUE(section->detailBox()->animation());
    EXPECT_EQ(section->detailBox()->animation()->duration(), Motion::springy().duration);
    priceChangesRunTo(page, 0.25);
    EXPECT_GT(chevron->angle(), 0);
    EXPECT_LT(chevron->angle(), 90);
    const int openingAt = below->y();
    EXPECT_GT(openingAt, closedAt) << "the next row moves down as the detail opens";
    EXPECT_NE(section->detail()->graphicsEffect(), nullptr) << "the detail rises in, fading";
    priceChangesRunTo(page, 1);
    EXPECT_EQ(chevron->angle(), 90);
    const int openAt = below->y();
    EXPECT_GT(openAt, openingAt);
    // Once open, the next row has moved by exactly the detail box's height, so no gap is added and
    // no part of the box lies beneath the row.
    EXPECT_EQ(openAt, closedAt + section->detailBox()->height());

    // A QPointer turns null when its object is deleted, which lets the test follow the box past
    // the moment the section lets go of it.
    QPointer<ExpandBox> closing = section->detailBox();
    QTest::mouseClick(section->rows()[0], Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(section->openID());
    // The section reports no open row and no detail at once, although the old box is still on
    // screen, closing.
    EXPECT_FALSE(section->detail());
    ASSERT_TRUE(closing) << "it stays while it closes";
    priceChangesRunTo(page, 0.25);
    EXPECT_GT(chevron->angle(), 0);
    EXPECT_LT(chevron->angle(), 90);
    EXPECT_GT(below->y(), closedAt);
    EXPECT_LT(below->y(), openAt);
    EXPECT_NE(closing->content().graphicsEffect(), nullptr) << "the detail fades out";
    priceChangesRunTo(page, 1);
    // Outside a running event loop, processEvents() does not carry out deleteLater(), so the
    // deferred deletion has to be sent explicitly before the box can be found gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_FALSE(closing) << "gone once closed";
    EXPECT_EQ(below->y(), closedAt);
    EXPECT_EQ(chevron->angle(), 0);
    Motion::setHeld(false);
}

TEST(PriceChangesSection, QuietCountriesOpenWithTheExpandSpringAndTheRowHoverEases) {
    PriceChangesSection section;
    const PriceChangeImpact impact = impactNamed("Coins");
    section.show({impact}, true);
    section.resize(900, 700);
    section.QWidget::show();
    section.toggle(impact.event.id());
    QApplication::processEvents();
    // Finishes the row's own opening first, so that what is measured afterwards belongs to the
    // quiet countries alone.
    priceChangesRunTo(section, 1);
    ExpandBox* quiet = section.quietBox();
    ASSERT_TRUE(quiet);
    EXPECT_FALSE(quiet->isVisible());
    Motion::setHeld(true);
    section.detail()->findChild<ActionButton*>()->click();
    ASSERT_TRUE(quiet->animation());
    EXPECT_EQ(quiet->animation()->duration(), Motion::springy().duration);
    priceChangesRunTo(section, 0.25);
    // The content has its full height from the start while the box around it grows: above 0 and
    // below this height at a quarter, equal to it at the end.
    const int full = quiet->content().height();
    EXPECT_GT(quiet->height(), 0);
    EXPECT_LT(quiet->height(), full);
    priceChangesRunTo(section, 1);
    EXPECT_EQ(quiet->height(), full);

    // The row's hover fill eases in over the kit's hover time.
    QWidget* row = section.rows()[0];
    auto* hover = row->findChild<HoverFade*>();
    ASSERT_TRUE(hover);
    // The event is sent to the row directly, so the hover does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(row, &enter);
    priceChangesRunTo(*row, 0.5);
    EXPECT_GT(hover->strength(), 0);
    EXPECT_LT(hover->strength(), 1);
    priceChangesRunTo(*row, 1);
    EXPECT_EQ(hover->strength(), 1);
    Motion::setHeld(false);
}

TEST(PriceChangesSection, TheCountsHoldToTwoLines) {
    PriceChangeImpact impact = impactNamed("Coins");
    impact.event.changes.resize(180);
    // Spreads 180 changes evenly over three kinds, 60 each: index 0 has no price before, index 1
    // falls from 2 to 1, index 2 rises from 2 to 3. Three counts in one label make its text long.
    for (size_t i = 0; i < impact.event.changes.size(); ++i) {
        impact.event.changes[i].before = i % 3 == 0 ? std::nullopt : std::optional(2.0);
        impact.event.changes[i].after = i % 3 == 1 ? 1.0 : 3.0;
    }
    PriceChangesSection section;
    section.show({impact}, true);
    section.resize(520, 400);
    section.QWidget::show();
    QApplication::processEvents();
    ThemedLabel* counts = nullptr;
    for (ThemedLabel* label : section.rows()[0]->findChildren<ThemedLabel*>())
        if (label->text().startsWith("180 countries")) counts = label;
    ASSERT_TRUE(counts);
    // A precondition for the checks below: on one line the text must exceed twice the label's
    // width, or staying within two lines would prove nothing.
    ASSERT_GT(counts->fontMetrics().horizontalAdvance(counts->text()), 2 * counts->width())
        << "the text would take more lines";
    EXPECT_EQ(counts->lineLimit(), 2);
    EXPECT_LE(counts->height(), 2 * counts->fontMetrics().lineSpacing() + 2);
}

// A long product name wraps in its 170-point column instead of being cut to one line.
TEST(PriceChangesSection, ALongTitleWrapsInItsColumn) {
    PriceChangesSection section;
    section.show({impactNamed("Lifetime unlock of every premium feature for the family")}, true);
    // The section has width to spare at 700, and the title must still keep to its column and wrap.
    section.resize(700, 400);
    section.QWidget::show();
    QApplication::processEvents();
    ThemedLabel* title = nullptr;
    for (ThemedLabel* label : section.rows()[0]->findChildren<ThemedLabel*>())
        if (label->text().startsWith("Lifetime unlock")) title = label;
    ASSERT_TRUE(title);
    EXPECT_EQ(title->width(), 170);
    EXPECT_TRUE(title->wordWrap());
    EXPECT_GE(title->height(), 2 * title->fontMetrics().lineSpacing()) << "the whole name, on more lines";
}

TEST(PriceChangesSection, LegendSwatchesFollowASwitchOfAppearance) {
    PriceChangesSection section;
    const PriceChangeImpact impact = impactNamed("Coins");
    section.show({impact}, true);
    section.toggle(impact.event.id());
    ASSERT_TRUE(section.detail());
    std::vector<FilledArea*> swatches;
    // The swatches have no name to look for, so they are recognised by their size of 12 by 5;
    // changing that size in the legend means changing it here.
    for (FilledArea* area : section.findChildren<FilledArea*>())
        if (area->size() == QSize(12, 5)) swatches.push_back(area);
    ASSERT_EQ(swatches.size(), 2u) << "before and after";
    // Both values are read before the loop starts, so the first turn switches to the opposite
    // appearance and the second back to the one the test began with.
    for (const bool dark : {!Appearance::shared().isDark(), Appearance::shared().isDark()}) {
        Appearance::shared().setOverride(dark);
        QCoreApplication::processEvents();
        for (FilledArea* swatch : swatches) {
            const QImage image = swatch->grab().toImage();
            // (6, 2) is the middle of a 12 by 5 swatch; (0, 0) is a corner, which the rounded end
            // leaves uncovered.
            EXPECT_EQ(image.pixelColor(6, 2), Theme::color(swatch->fill(), dark)) << dark;
            EXPECT_NE(image.pixelColor(0, 0), Theme::color(swatch->fill(), dark)) << "a capsule's end";
        }
    }
    Appearance::shared().setOverride(std::nullopt);
}

TEST(PriceChangesSection, QuietTerritoriesShowOnRequest) {
    PriceChangesSection section;
    const PriceChangeImpact impact = impactNamed("Coins");
    section.show({impact}, true);
    section.toggle(impact.event.id());
    auto* quiet = section.detail()->findChild<ActionButton*>();
    ASSERT_TRUE(quiet);
    EXPECT_EQ(quiet->text(), "1 country with no sales either side");
    quiet->click();
    EXPECT_EQ(quiet->text(), "Hide countries without sales");

    // Any refresh of the pricing step hands the changes in again; the open row keeps the choice.
    const auto quietShown = [&section] {
        QCoreApplication::processEvents(); // a shown section shows new rows on the next turn
        auto* button = section.detail()->findChild<ActionButton*>();
        return button && button->text() == "Hide countries without sales" &&
               section.detail()->findChild<QWidget*>("quietTerritories")->isVisibleTo(&section);
    };
    section.show({impact}, false);
    EXPECT_TRUE(quietShown());
    // The first call closes the row, the second opens it anew, which must drop the choice that the
    // reload above kept.
    section.toggle(impact.event.id());
    section.toggle(impact.event.id());
    EXPECT_FALSE(quietShown()) << "a row opened anew starts with them hidden";
}

} // namespace
} // namespace lumo
