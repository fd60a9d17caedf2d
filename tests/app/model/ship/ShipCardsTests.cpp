// The ship step's small cards as widgets: the stopped upload's sentence, the pending version's
// form, and the readiness rows' colours inside their buttons.
#include "ModelFixture.h"
#include "app/model/ship/ShipReadiness.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/ship/CardLabel.h"
#include "app/ui/ship/NewVersionCard.h"
#include "app/ui/ship/ReadinessRow.h"
#include "app/ui/ship/StoppedUploadCard.h"
#include "asc/ASCListing.h"
#include "pricing/SavedPricePlan.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QVariantAnimation>
#include <algorithm>

namespace lumo::testing {
namespace {

// Finds the sentence by its opening words, since the card holds other labels too. The text is
// returned by value, so it outlives the temporary cards passed in below. Without such a label the
// result is empty and the checks fail with a blank message.
QString stoppedSentence(const StoppedUploadCard& card) {
    for (const ThemedLabel* label : card.findChildren<ThemedLabel*>())
        if (label->text().startsWith("It started")) return label->text();
    return {};
}

// The date is written with a narrow no-break space before PM, so an expected text with an ordinary
// space would not match.
TEST(StoppedUploadCard, SaysWhenTheUploadStartedOrEarlierWhenThatCantBeRead) {
    // distantPast is the value that means no usable start time, so the card says "earlier" and
    // prints no date.
    EXPECT_TRUE(stoppedSentence(StoppedUploadCard(SavedPricePlan::distantPast))
                    .startsWith("It started earlier and stopped part-way"));
    // 1 December 2026, 14:30 UTC; the tests run in UTC.
    EXPECT_TRUE(stoppedSentence(StoppedUploadCard(1'796'135'400))
                    .startsWith("It started Dec 1, 2026, 2:30\u202FPM and stopped part-way"))
        << stoppedSentence(StoppedUploadCard(1'796'135'400)).toStdString();
}

TEST(ReadinessRow, ItsDetailAndPillKeepTheirColoursInsideTheButton) {
    ReadinessRow row(1, {Step::english, "English (U.S.) listing", "A draft is waiting for you to approve.",
                         ShipReadiness::Status::waiting});
    const auto labels = row.findChildren<ThemedLabel*>();
    ASSERT_EQ(labels.size(), 3);
    // A label inside a button can take on the button's own text colour. Comparing the colour the
    // palette really gives with the one the label's token asks for catches that for each of the
    // three labels.
    for (const ThemedLabel* label : labels)
        EXPECT_EQ(label->palette().color(label->foregroundRole()), Theme::color(label->colorToken()))
            << label->text().toStdString();
    const auto pill = std::find_if(labels.begin(), labels.end(),
                                   [](const ThemedLabel* label) { return label->text() == "Needs your OK"; });
    // Must hold before the iterator is dereferenced on the next line.
    ASSERT_NE(pill, labels.end());
    EXPECT_EQ((*pill)->colorToken(), ColorToken::okay) << "amber, not the text colour";
}

// A screen reader meets one button: the part, where it stands (its pill) and the detail.
TEST(ReadinessRow, IsHeardAsOneButtonWithItsState) {
    ReadinessRow row(2, {Step::languages, "Other languages",
                         "No drafts yet. Your agent drafts one per language.", ShipReadiness::Status::empty});
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(&row);
    // Qt returns null when a widget has no accessible interface, so the checks below depend on
    // this one.
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->role(), QAccessible::Button);
    EXPECT_EQ(heard->text(QAccessible::Name), "Other languages");
    EXPECT_EQ(heard->text(QAccessible::Value), "Not started");
    EXPECT_EQ(heard->text(QAccessible::Description), "No drafts yet. Your agent drafts one per language.");
    // With no children, a screen reader doesn't meet the labels a second time after hearing them
    // as the button's value and description.
    EXPECT_EQ(heard->childCount(), 0);
    EXPECT_TRUE(heard->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

// The row under the pointer fills with the accent fill, square, easing in over 0.12 s and out again.
TEST(ReadinessRow, ItsHoverFillEasesInAndOut) {
    // The switch is static and outlives the row, so the test turns it off again at its end.
    Motion::setHeld(true);
    ReadinessRow row(3,
                     {Step::screenshots, "Screenshots", "Optional. New images for each language and device.",
                      ShipReadiness::Status::optional});
    row.resize(500, 60);
    row.show();
    // Renders the row into an image and reads one pixel, so the checks see what is painted and not
    // just a stored number.
    const auto fillAt = [&row](QPoint point) { return row.grab().toImage().pixelColor(point); };
    const QColor before = fillAt({1, 1});
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // The event goes straight to the row, so no real pointer has to be over it.
    QCoreApplication::sendEvent(&row, &enter);
    // The animation is found as a child of the row, once the enter event has been handled.
    const auto fades = row.findChildren<QVariantAnimation*>();
    ASSERT_EQ(fades.size(), 1);
    EXPECT_EQ(fades[0]->duration(), 120);
    // Half of the 120 ms. A linear fade would stand at exactly 0.5 here, while one that eases out
    // is already past it but not yet finished.
    fades[0]->setCurrentTime(60);
    EXPECT_GT(row.hoverStrength(), 0.5) << "ease-out leads";
    EXPECT_LT(row.hoverStrength(), 1);
    fades[0]->setCurrentTime(120);
    EXPECT_DOUBLE_EQ(row.hoverStrength(), 1);
    const QColor accent = Theme::color(ColorToken::accentFill);
    const QColor full = fillAt({0, 0});
    EXPECT_NE(full, before);
    EXPECT_EQ(fillAt({0, 0}), fillAt({row.width() / 2, 1})) << "square corners: the corner is filled too";
    // Blending gives each channel a * accent + (1 - a) * before, with a the accent's alpha, so the
    // same formula holds for the difference between two channels. The tolerance covers rounding to
    // 8-bit colour, where one step is about 0.004.
    EXPECT_NEAR(full.blueF() - full.redF(),
                accent.alphaF() * (accent.blueF() - accent.redF()) +
                    (1 - accent.alphaF()) * (before.blueF() - before.redF()),
                0.02)
        << "the accent fill over the row";
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&row, &leave);
    // Fading out may reuse the first animation or start another, so each one still running is
    // moved to its end.
    for (QVariantAnimation* fade : row.findChildren<QVariantAnimation*>())
        if (fade->state() != QAbstractAnimation::Stopped) fade->setCurrentTime(fade->duration());
    EXPECT_DOUBLE_EQ(row.hoverStrength(), 0);
    Motion::setHeld(false);
}

class NewVersionCardTest : public ModelFixture {};

TEST_F(NewVersionCardTest, APendingVersionShowsTheHourglassAndNoField) {
    // The model has to exist before the card, which is built on it.
    makeModel();
    NewVersionCard card(model());
    ASCListing listing;
    // A listing with nothing pending comes first. The same card is then given a pending version,
    // so the test also covers switching from one look to the other.
    card.showListing(listing, true);
    EXPECT_EQ(card.label().symbol(), "plus.square.on.square");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&card.versionField())->text(QAccessible::Name), "Version")
        << "a screen reader hears the field by its placeholder, its only label";
    ASCVersion pending;
    pending.versionString = "1.3";
    pending.state = "WAITING_FOR_REVIEW";
    listing.pending = pending;
    card.showListing(listing, false);
    EXPECT_EQ(card.label().symbol(), "hourglass");
    EXPECT_EQ(card.label().text().text(), "Next version waits for 1.3");
    // isVisible would be false anyway, because the card itself is never shown. isVisibleTo asks
    // whether the field would appear if the card did.
    EXPECT_FALSE(card.versionField().isVisibleTo(&card));
}

} // namespace
} // namespace lumo::testing
