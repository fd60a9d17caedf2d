// The kit's moving pieces on the held clock: a box whose height opens with a spring and moves what
// lies below, a chevron that turns, and hover fills for widgets and painted rows.
#include "app/ui/components/Disclosure.h"
#include "app/ui/components/ExpandBox.h"
#include "app/ui/components/HoverHighlight.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/components/TurningChevron.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGraphicsEffect>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Holds the motion clock for as long as the object lives. Time then moves only where a test sets
// it, and the clock is let go even when a failed ASSERT leaves the test early.
struct HeldClock {
    HeldClock() { Motion::setHeld(true); }
    ~HeldClock() { Motion::setHeld(false); }
    // A copy's destructor would release the clock while the first object still counts on it.
    HeldClock(const HeldClock&) = delete;
    HeldClock& operator=(const HeldClock&) = delete;
};

// Moves every running one-shot animation under `root` to the fraction of its time, then lets the
// layouts follow.
void runTo(QObject& root, double fraction) {
    // The search goes through all descendants, so an animation must hang somewhere below root to
    // be moved. Those with another loop count, such as endless ones, are passed over. A fraction
    // of 0.25 puts a 400 ms animation at 100 ms, and a fraction of 1 finishes it.
    for (QVariantAnimation* animation : root.findChildren<QVariantAnimation*>())
        if (animation->loopCount() == 1 && animation->state() != QAbstractAnimation::Stopped)
            animation->setCurrentTime(static_cast<int>(animation->duration() * fraction));
    // The first pass can post new events, such as layout requests passed up to a parent, and the
    // second pass delivers them.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// A page of a title, a box holding a block 100 px tall, and a line below it.
struct BoxPage {
    QWidget page;
    // Made without a parent and handed to the box in the constructor. The pointer is kept so tests
    // can check the content itself.
    QWidget* block = new QWidget;
    ExpandBox* box;
    ThemedLabel* below;

    BoxPage() {
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(0, 0, 0, 0);
        // With no spacing or margins, the line below moves by exactly the box's height, which lets
        // the tests expect closedY + 100 to the pixel.
        column->setSpacing(0);
        column->addWidget(new ThemedLabel(QStringLiteral("Title"), ColorToken::text, &page));
        block->setFixedHeight(100);
        box = new ExpandBox(block, &page);
        column->addWidget(box);
        below = new ThemedLabel(QStringLiteral("Below"), ColorToken::text, &page);
        column->addWidget(below);
        // Takes the height left over in the page, so that the line stays right under the box and
        // is not spread apart from it.
        column->addStretch(1);
        page.resize(300, 400);
        page.show();
        QCoreApplication::processEvents();
    }
};

TEST(ExpandBox, OpensAndClosesTheSpaceWithTheSpringAndMovesWhatLiesBelow) {
    const HeldClock held;
    BoxPage shown;
    // The resting place every later position is measured from, read while the box is closed.
    const int closedY = shown.below->y();
    EXPECT_TRUE(shown.box->isHidden()) << "closed, it takes no space";

    shown.box->setOpen(true);
    ASSERT_NE(shown.box->animation(), nullptr);
    runTo(shown.page, 0.25);
    const int risingY = shown.below->y();
    EXPECT_GT(risingY, closedY + 10) << "what lies below moves as it opens";
    // The bounds are loose on purpose of the curve: a quarter of the time need not be a quarter of
    // the way, only somewhere between closed and open.
    EXPECT_LT(risingY, closedY + 100);
    EXPECT_EQ(shown.block->height(), 100) << "the content keeps its height and is uncovered, not squeezed";
    EXPECT_EQ(shown.block->y(), 0);

    runTo(shown.page, 1);
    EXPECT_EQ(shown.below->y(), closedY + 100);
    EXPECT_TRUE(shown.block->isVisible());

    shown.box->setOpen(false);
    runTo(shown.page, 0.25);
    EXPECT_LT(shown.below->y(), closedY + 90) << "closing moves it back up with the spring";
    EXPECT_GT(shown.below->y(), closedY);
    EXPECT_TRUE(shown.block->isVisible()) << "covered from the bottom while it closes";
    runTo(shown.page, 1);
    EXPECT_EQ(shown.below->y(), closedY);
    EXPECT_TRUE(shown.box->isHidden());
    EXPECT_TRUE(shown.block->isHidden()) << "closed content is out of the focus chain and unheard";
}

TEST(ExpandBox, ReversesFromWhereItIsAndFollowsContentThatGrows) {
    const HeldClock held;
    BoxPage shown;
    const int closedY = shown.below->y();
    shown.box->setOpen(true);
    runTo(shown.page, 0.25);
    const int halfway = shown.below->y();
    // The clock is held and not moved on after this call, so the line must still be where the
    // opening had brought it, give or take 2 px for rounding.
    shown.box->setOpen(false);
    QCoreApplication::processEvents();
    EXPECT_NEAR(shown.below->y(), halfway, 2) << "a reversal carries on from where it stands";
    // The second argument turns the animation off, so no call to runTo is needed before the final
    // position is checked.
    shown.box->setOpen(true, false);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.below->y(), closedY + 100) << "without animation it jumps";

    shown.block->setFixedHeight(200);
    // The box is already open at 100 px and now runs on to 200, so a quarter of the way in time
    // the line lies between the two heights.
    shown.box->animateToContent();
    runTo(shown.page, 0.25);
    EXPECT_GT(shown.below->y(), closedY + 110);
    EXPECT_LT(shown.below->y(), closedY + 200);
    runTo(shown.page, 1);
    EXPECT_EQ(shown.below->y(), closedY + 200);
}

TEST(ExpandBox, ContentThatRisesFadesInAndOutWithIt) {
    const HeldClock held;
    BoxPage shown;
    shown.box->setContentRises(true);
    shown.box->setOpen(true);
    // The fade uses a graphics effect that is there only while the content moves; once the run
    // ends, opening or closing, it is taken off again.
    EXPECT_NE(shown.block->graphicsEffect(), nullptr) << "it rises in, fading";
    runTo(shown.page, 1);
    EXPECT_EQ(shown.block->graphicsEffect(), nullptr);
    shown.box->setOpen(false);
    EXPECT_NE(shown.block->graphicsEffect(), nullptr) << "it fades out as the box closes";
    runTo(shown.page, 1);
    EXPECT_TRUE(shown.box->isHidden());
}

// The content rises or fades along the box's own curve, opening and closing, so it arrives as the
// room does: a third of the way through the box's time it stands a third of the way along the curve.
TEST(ExpandBox, ContentMovesAlongTheBoxsCurve) {
    const HeldClock held;
    const struct {
        bool rises;
        const MotionCurve& curve;
        const char* name;
    } cases[] = {{true, Motion::springy(), "rises, quick"},
                 {true, Motion::settle(), "rises, smooth"},
                 {false, Motion::springy(), "fades, quick"},
                 {false, Motion::settle(), "fades, smooth"}};
    for (const auto& c : cases) {
        for (const bool opening : {true, false}) {
            BoxPage shown;
            shown.box->setCurve(c.curve);
            if (c.rises)
                shown.box->setContentRises(true);
            else
                shown.box->setContentFades(true);
            if (!opening) {
                // A closing run has to begin from a fully open box, so it is opened at once,
                // without an animation.
                shown.box->setOpen(true, false);
                QCoreApplication::processEvents();
            }
            shown.box->setOpen(opening);
            // The content's animation is a child of the block, apart from the box's own, which is
            // why the test can set its time alone.
            auto* content = shown.block->findChild<QVariantAnimation*>();
            ASSERT_NE(content, nullptr) << c.name << (opening ? ", opening" : ", closing");
            const int third = c.curve.duration / 3;
            content->setCurrentTime(third);
            // The progress is worked out from the whole milliseconds really set, not from 1/3.
            // With a duration of 400 the third is 133, or 0.3325, and at a tolerance of 1e-6 the
            // difference would show.
            const double along =
                c.curve.easing.valueForProgress(static_cast<double>(third) / c.curve.duration);
            EXPECT_EQ(content->duration(), c.curve.duration)
                << c.name << (opening ? ", opening" : ", closing");
            // Opening runs from 0 to 1 and closing from 1 to 0, so where the curve stands at 0.6,
            // closing expects 0.4.
            EXPECT_NEAR(content->currentValue().toDouble(), opening ? along : 1 - along, 1e-6)
                << c.name << (opening ? ", opening" : ", closing");
        }
    }
}

TEST(ExpandBox, WithMotionReducedItJumps) {
    // The clock is not held here, as nothing should need time. The setting outlives the test
    // unless it is reset at the end, and the checks in between are all EXPECT, so a failure still
    // reaches the reset.
    Motion::setReduced(true);
    BoxPage shown;
    const int closedY = shown.below->y();
    shown.box->setOpen(true);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.below->y(), closedY + 100);
    Motion::setReduced(false);
}

// A disclosure opens its content at full height, moving the rest down with the spring; its chevron
// turns a quarter.
TEST(Disclosure, OpensWithTheSpringAndTurnsItsChevron) {
    const HeldClock held;
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->setSpacing(0);
    auto* content = new QWidget;
    content->setFixedHeight(80);
    auto* brief = new Disclosure(QStringLiteral("Read the brief"), content, &page);
    column->addWidget(brief);
    auto* below = new ThemedLabel(QStringLiteral("Below"), ColorToken::text, &page);
    column->addWidget(below);
    column->addStretch(1);
    page.resize(300, 300);
    page.show();
    QCoreApplication::processEvents();
    const int closedY = below->y();
    auto* chevron = brief->findChild<TurningChevron*>();
    ASSERT_NE(chevron, nullptr);

    QTest::mouseClick(&brief->header(), Qt::LeftButton);
    runTo(page, 0.25);
    EXPECT_GT(below->y(), closedY + 10);
    EXPECT_LT(below->y(), closedY + 86);
    EXPECT_EQ(content->height(), 80) << "uncovered at full height, not squeezed";
    EXPECT_GT(chevron->angle(), 10);
    EXPECT_LT(chevron->angle(), 90);
    runTo(page, 1);
    // The 80 px of content and a gap of 6 px make 86.
    EXPECT_EQ(below->y(), closedY + 86) << "the content and the gap above it";
    EXPECT_DOUBLE_EQ(chevron->angle(), 90);
}

TEST(TurningChevron, TurnsWithItsSpringAndJumpsWhenNotShown) {
    const HeldClock held;
    // Never shown, so opening it goes straight to the final 90 degrees even though the clock is
    // held.
    TurningChevron hidden(12, ColorToken::faintText);
    hidden.setOpen(true);
    EXPECT_DOUBLE_EQ(hidden.angle(), 90) << "nothing to watch, so it stands there at once";

    QWidget page;
    auto* chevron = new TurningChevron(12, ColorToken::faintText, &page);
    chevron->setSymbol(QStringLiteral("chevron.down"));
    // Closed is -90 and open is 0, in that order, so this chevron turns towards 0 where the
    // default one turns from 0 to 90.
    chevron->setAngles(-90, 0);
    chevron->setCurve(Motion::settle());
    page.show();
    EXPECT_DOUBLE_EQ(chevron->angle(), -90);
    chevron->setOpen(true);
    runTo(page, 0.3);
    EXPECT_GT(chevron->angle(), -80);
    EXPECT_LT(chevron->angle(), 0);
    chevron->setOpen(false);
    // The turn back starts partway, and running it to its end must still land exactly on the
    // closed angle.
    runTo(page, 1);
    EXPECT_DOUBLE_EQ(chevron->angle(), -90);
}

// A row that paints its own background, as buttons and painted lists do.
class PaintedRow : public QWidget {
public:
    // The 8 is the corner radius that the grab of pixel (0, 0) depends on. The fade's animation
    // has to sit below this row, or runTo would not find it.
    PaintedRow() : hover(new HoverFade(*this, 8)) {}
    HoverFade* hover;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        hover->paint(painter, QRectF(rect()));
    }
};

TEST(HoverFade, AWidgetThatPaintsItselfEasesItsFillInAndOut) {
    const HeldClock held;
    PaintedRow row;
    row.resize(200, 40);
    row.show();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // The event is sent straight to the row, so the real mouse pointer plays no part.
    QCoreApplication::sendEvent(&row, &enter);
    EXPECT_TRUE(row.hover->hovering());
    runTo(row, 0.5);
    EXPECT_GT(row.hover->strength(), 0.5) << "ease-out leads";
    EXPECT_LT(row.hover->strength(), 1);
    runTo(row, 1);
    const QImage full = row.grab().toImage();
    // The middle of the 200 by 40 row shows the plain fill at full strength, while pixel (0, 0)
    // lies outside the rounded corner.
    EXPECT_EQ(full.pixelColor(100, 20), Theme::color(ColorToken::accentFill));
    EXPECT_NE(full.pixelColor(0, 0), Theme::color(ColorToken::accentFill)) << "the corners are rounded";
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&row, &leave);
    runTo(row, 0.5);
    EXPECT_GT(row.hover->strength(), 0);
    // Fading out leads as well: at half time more than half of the strength is already gone.
    EXPECT_LT(row.hover->strength(), 0.5);
    runTo(row, 1);
    EXPECT_EQ(row.hover->strength(), 0);
}

TEST(HoverFade, APaintedRowsFillFollowsItsStrength) {
    QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends this painter before the image is read.
        QPainter painter(&image);
        paintHoverFill(painter, QRectF(0, 0, 40, 20), 0, 0.5);
    }
    const QColor half = image.pixelColor(0, 0);
    // An image stores alpha in 256 steps, so 0.5 can only be met closely, which is what the
    // tolerance allows for.
    EXPECT_NEAR(half.alphaF(), 0.5, 0.01) << "square corners at radius 0";
    QImage none(4, 4, QImage::Format_ARGB32_Premultiplied);
    none.fill(Qt::transparent);
    QPainter painter(&none);
    // A strength of 0 leaves the image untouched, even with a radius larger than half its side.
    paintHoverFill(painter, QRectF(0, 0, 4, 4), 6, 0);
    EXPECT_EQ(none.pixelColor(2, 2).alpha(), 0);
}

} // namespace
} // namespace lumo::testing
