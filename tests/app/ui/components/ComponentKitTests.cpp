// The shared kit's components as widgets, offscreen: line breaking, columns, popovers kept on
// screen, sheets' keys, the spinner held still, stat tiles, and a gallery of every component in
// light and dark (written as PNG files when LUMO_GALLERY_DIR names a folder).
#include "FirstBaselines.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/AdaptiveGrid.h"
#include "app/ui/components/BeforeAfterBars.h"
#include "app/ui/components/CardHeader.h"
#include "app/ui/components/CheckDot.h"
#include "app/ui/components/Disclosure.h"
#include "app/ui/components/ExpandBox.h"
#include "app/ui/components/FlowLayout.h"
#include "app/ui/components/GrowingTextBox.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/LiveDot.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/MovementStat.h"
#include "app/ui/components/Outline.h"
#include "app/ui/components/Popover.h"
#include "app/ui/components/PresetPill.h"
#include "app/ui/components/RollingNumber.h"
#include "app/ui/components/Sheet.h"
#include "app/ui/components/Spinner.h"
#include "app/ui/components/SplitBar.h"
#include "app/ui/components/StatGroup.h"
#include "app/ui/components/StatTile.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Switch.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetricsF>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// The defaults give a tile with no tone, change, sparkline or tip, so a test spells out just the
// parts it is about.
Stat statOf(std::string value, std::string label, Tone tone = Tone::none,
            std::optional<double> delta = std::nullopt, std::vector<double> spark = {},
            std::optional<std::string> info = std::nullopt) {
    Stat stat;
    stat.value = std::move(value);
    stat.label = std::move(label);
    stat.tone = tone;
    stat.delta = delta;
    stat.spark = std::move(spark);
    stat.info = std::move(info);
    return stat;
}

// A wrapped label keeps its measured heights; each one follows a change of its text, font or margins.
TEST(ThemedLabel, AWrappedLabelsHeightFollowsWhatItShows) {
    ThemedLabel label(QStringLiteral("Plan your week"));
    label.setWordWrap(true);
    QLabel plain;
    plain.setWordWrap(true);
    // A QLabel otherwise guesses whether its text is rich; fixing the format makes it a plain
    // yardstick for the measured heights.
    plain.setTextFormat(Qt::PlainText);
    // Copies the label's present text, font and margins to an ordinary QLabel and compares the
    // two. Width 60 is asked twice with 240 in between, so a height kept for one width must
    // neither leak into another nor be lost. Because each call starts at a width measured before
    // the last change, a stale height shows at once.
    const auto measuresLikeAPlainLabel = [&](const char* after) {
        plain.setText(label.text());
        plain.setFont(label.font());
        plain.setContentsMargins(label.contentsMargins());
        for (int width : {60, 240, 60})
            EXPECT_EQ(label.heightForWidth(width), plain.heightForWidth(width)) << after << " at " << width;
    };
    measuresLikeAPlainLabel("made");
    label.setText(
        QStringLiteral("Plan your week, your month and your year, with every deadline in one place"));
    measuresLikeAPlainLabel("a longer text");
    label.setFont(Theme::font(TextStyle::headline));
    measuresLikeAPlainLabel("a larger font");
    label.setContentsMargins(0, 12, 0, 12);
    measuresLikeAPlainLabel("margins");
}

TEST(FlowLayout, BreaksLinesOnlyWhenTheNextItemWouldPassTheEnd) {
    const std::vector<QSize> three(3, QSize(100, 20));
    struct Case {
        int width;
        int height;
        QPoint third;
    };
    // 100 + 10 + 100 + 10 + 100 ends exactly on a 320 line; one less and the third wraps.
    for (const Case& c : {Case{320, 20, {220, 0}}, Case{319, 50, {0, 30}}, Case{50, 80, {0, 60}}}) {
        // At 319 the third item starts a second line: 20 + 10 + 20 gives a height of 50, and the
        // item stands at y 30. At 50 each item is wider than the line, so each gets its own: three
        // times 20 and two gaps make 80. The width returned is the one offered, even when the
        // items are wider.
        EXPECT_EQ(FlowLayout::sizeThatFits(three, c.width, 10), QSize(c.width, c.height)) << c.width;
        EXPECT_EQ(FlowLayout::positions(three, QRect(0, 0, c.width, 0), 10)[2], c.third) << c.width;
    }
    // A line is as tall as its tallest item; an item wider than the line stays first on its own.
    const std::vector<QSize> mixed{{60, 20}, {60, 30}, {500, 10}, {40, 10}};
    // The first two items take 60 + 4 + 60 = 124 of the 200, and the line is 30 tall. The 500 wide
    // item therefore starts at 7 + 30 + 4 = 41, and the last one, which can't join it, at 41 + 10
    // + 4 = 55. The rectangle's corner, 5 and 7, is part of each position.
    EXPECT_EQ(FlowLayout::positions(mixed, QRect(5, 7, 200, 0), 4),
              (std::vector<QPoint>{{5, 7}, {69, 7}, {5, 41}, {5, 55}}));
    // Three lines of 30, 10 and 10 with two gaps of 4 make 58.
    EXPECT_EQ(FlowLayout::sizeThatFits(mixed, 200, 4), QSize(200, 58));
    // With no width offered, the answer is 600 wide although the three items and their gaps need
    // 320, so the width is not the items' sum.
    EXPECT_EQ(FlowLayout::sizeThatFits(three, std::nullopt, 10), QSize(600, 20));
    // An empty list keeps the offered width and takes no height, not even a gap.
    EXPECT_EQ(FlowLayout::sizeThatFits({}, 300, 10), QSize(300, 0));

    // The widgets keep their ideal sizes and follow the width they are given.
    QWidget box;
    auto* flow = new FlowLayout(6, &box);
    for (const char* title : {"Top markets", "Europe", "Asia and Pacific", "Americas"})
        flow->addWidget(new PresetPill(QString::fromUtf8(title), false, &box));
    // The height comes from the layout itself, so the box has room for the lines that 220
    // produces. The pills get their places only once the events after show() have run.
    box.resize(220, flow->heightForWidth(220));
    box.show();
    QCoreApplication::processEvents();
    for (QWidget* pill : box.findChildren<PresetPill*>())
        EXPECT_EQ(pill->size(), pill->sizeHint());
    EXPECT_GT(flow->heightForWidth(220), flow->heightForWidth(600));
}

TEST(AdaptiveGrid, FitsColumnsAtTheirLeastWidthAndCapsThem) {
    struct Case {
        int width;
        std::optional<int> most;
        AdaptiveGrid::Columns columns;
    };
    // Each expected pair is the column count and the column width. For 700, three columns need 3 *
    // 220 + 2 * 8 = 676 and a fourth doesn't fit, so each gets (700 - 16) / 3 = 228. For 1000 with
    // a least width of 150, six need 940, and (1000 - 40) / 6 = 160. At 300, two would need 308,
    // so there is one column, held to its cap of 240. Below the least width one column remains and
    // shrinks to 100.
    for (const Case& c : {Case{700, std::nullopt, {3, 228}}, Case{229, std::nullopt, {1, 229}},
                          Case{100, std::nullopt, {1, 100}}, Case{1000, 240, {6, 160}},
                          Case{400, 240, {2, 196}}, Case{240, 240, {1, 240}}, Case{300, 240, {1, 240}}}) {
        const AdaptiveGrid grid(c.most ? 150 : 220, c.most, 8, 8);
        EXPECT_EQ(grid.columnsFor(c.width), c.columns) << c.width;
    }
}

TEST(Popover, StaysInsideTheScreenAtEveryEdge) {
    const QRect screen(0, 0, 800, 600);
    const QSize size(300, 120);
    struct Case {
        const char* where;
        QRect anchor;
        Popover::Side preferred;
        QPoint expected;
    };
    // The popover is centred on its anchor with a gap of 4. In the middle that gives x 400 - 150 =
    // 250, and y 310 + 4 = 314 below or 290 - 4 - 120 = 166 above. At the sides x is held to 0 or
    // to 800 - 300 = 500. Near the bottom, 594 + 4 + 120 would pass 600, so it flips to 580 - 4 -
    // 120 = 456.
    const Case cases[] = {
        {"middle, below", {390, 290, 20, 20}, Popover::Side::below, {250, 314}},
        {"middle, above", {390, 290, 20, 20}, Popover::Side::above, {250, 166}},
        {"left edge", {0, 100, 14, 14}, Popover::Side::below, {0, 118}},
        {"right edge", {786, 100, 14, 14}, Popover::Side::below, {500, 118}},
        {"bottom edge flips above", {400, 580, 14, 14}, Popover::Side::below, {257, 456}},
        {"top edge flips below", {400, 2, 14, 14}, Popover::Side::above, {257, 20}},
        {"bottom-right corner", {786, 586, 14, 14}, Popover::Side::below, {500, 462}},
        {"top-left corner", {0, 0, 14, 14}, Popover::Side::above, {0, 18}},
    };
    for (const Case& c : cases) {
        const QRect placed = Popover::placement(c.anchor, size, screen, c.preferred);
        EXPECT_EQ(placed.topLeft(), c.expected) << c.where;
        EXPECT_TRUE(screen.contains(placed)) << c.where;
    }
    // Taller than the room on either side: on the screen, from its top.
    EXPECT_EQ(Popover::placement({400, 300, 10, 10}, {300, 700}, screen, Popover::Side::below).topLeft(),
              QPoint(255, 0));

    // The info tip's popover, with its button in each corner of the real screen.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect's right and bottom are the last pixels inside, so a 14 pixel window that starts 13
    // before them ends exactly on the screen's edge.
    for (const QPoint corner :
         {available.topLeft(), available.topRight() - QPoint(13, 0), available.bottomLeft() - QPoint(0, 13),
          available.bottomRight() - QPoint(13, 13)}) {
        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.setGeometry(QRect(corner, QSize(14, 14)));
        auto* tip = new InfoTip(
            QStringLiteral("An explanation long enough to wrap over several lines of the popover."), &window);
        tip->move(0, 0);
        window.show();
        QTest::mouseClick(tip, Qt::LeftButton);
        // Stops here if the click opened nothing, as the next lines use the popover.
        ASSERT_TRUE(tip->isOpen());
        EXPECT_TRUE(available.contains(tip->popover()->frameGeometry())) << corner.x() << "," << corner.y();
        tip->popover()->close();
    }
}

TEST(Sheet, EscapeCancelsAndReturnTakesTheDefaultButton) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    for (const bool escape : {true, false}) {
        auto* sheet = new Sheet(window, QStringLiteral("Edit draft"));
        auto* field = new QLineEdit(sheet);
        sheet->content().addWidget(field);
        sheet->addCancelButton(QStringLiteral("Cancel"));
        sheet->addDefaultButton(QStringLiteral("Approve"));
        // The spies are connected before the sheet opens, so no signal can come before the
        // counting starts.
        QSignalSpy accepted(sheet, &QDialog::accepted);
        QSignalSpy rejected(sheet, &QDialog::rejected);
        sheet->present();
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(sheet->isVisible()) << "opened without waiting for it";
        field->setFocus();
        // The key goes to the focused field and not to the sheet, as it would for someone typing.
        // The sheet has to answer Escape and Return even while one of its fields holds the focus,
        // and each key must give one signal and not the other.
        QTest::keyClick(field, escape ? Qt::Key_Escape : Qt::Key_Return);
        EXPECT_EQ(accepted.count(), escape ? 0 : 1);
        EXPECT_EQ(rejected.count(), escape ? 1 : 0);
        QCoreApplication::processEvents();
    }
}

TEST(Spinner, StandsStillWhileMotionIsHeld) {
    // The hold is shared by the whole process. It must be lifted before the second spinner, which
    // is expected to turn, and before later tests run.
    Motion::setHeld(true);
    Spinner still;
    still.show();
    QCoreApplication::processEvents();
    // Two pictures with a pass of the event loop between them: if a frame had advanced, they would
    // differ.
    const QImage first = still.grab().toImage();
    QCoreApplication::processEvents();
    EXPECT_FALSE(still.turning());
    EXPECT_EQ(still.grab().toImage(), first);
    Motion::setHeld(false);

    Spinner turning;
    turning.show();
    EXPECT_TRUE(turning.turning());
    turning.hide();
    EXPECT_FALSE(turning.turning()) << "a hidden spinner costs no frames";
}

// Moves every animation under `root` to its end.
void finishMotions(QObject& root) {
    // Setting an animation to its full duration ends it as if it had run out, so its closing steps
    // happen too. Only animations that are descendants of `root` are found. The events processed
    // afterwards let layouts take up the final sizes.
    for (QVariantAnimation* animation : root.findChildren<QVariantAnimation*>())
        animation->setCurrentTime(animation->duration());
    QCoreApplication::processEvents();
}

TEST(Springs, SwitchAndDisclosureMoveFromWhereTheyAre) {
    // While motion is held, an animation stays at its first frame until finishMotions moves it.
    // That lets the checks look at both ends of a movement without depending on timing.
    Motion::setHeld(true);
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    auto* toggle = new Switch(QStringLiteral("Screenshots"), &page);
    auto* brief = new Disclosure(QStringLiteral("Read the brief"),
                                 new ThemedLabel(QStringLiteral("The brief.")), &page);
    column->addWidget(toggle);
    column->addWidget(brief);
    page.show();
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle->isChecked());
    // The checked state changes at once and the knob follows later, so code that needs the state
    // must read isChecked() and not the position.
    EXPECT_EQ(toggle->position(), 0) << "a click slides from off";
    finishMotions(page);
    EXPECT_EQ(toggle->position(), 1);
    toggle->setChecked(false);
    EXPECT_EQ(toggle->position(), 0) << "set from code, it jumps";

    QTest::mouseClick(&brief->header(), Qt::LeftButton);
    EXPECT_TRUE(brief->isExpanded());
    EXPECT_TRUE(brief->content().isVisible());
    // The content is already visible while its box still has no height: it has to be shown first,
    // so that the opening box has something to uncover.
    EXPECT_EQ(brief->box().heightForWidth(brief->width()), 0) << "it opens from no height";
    finishMotions(page);
    EXPECT_GT(brief->box().height(), 0);
    // Closing works the other way round: the content is hidden when the movement ends, so the
    // check has to come after finishMotions.
    QTest::mouseClick(&brief->header(), Qt::LeftButton);
    finishMotions(page);
    EXPECT_FALSE(brief->content().isVisible()) << "a closed section ends hidden";

    auto* risen = new ThemedLabel(QStringLiteral("A new row"), ColorToken::text, &page);
    column->addWidget(risen);
    Motion::reveal(*risen);
    // The reveal draws the row through a graphics effect, and the end of the animation takes the
    // effect away again.
    EXPECT_NE(risen->graphicsEffect(), nullptr);
    finishMotions(page);
    EXPECT_EQ(risen->graphicsEffect(), nullptr) << "a risen row draws plainly again";
    Motion::setHeld(false);
}

// How far the bar at height `y` reaches: the last column whose pixel differs from the empty end.
int barReach(const QImage& image, int y) {
    // The last column stands for the empty ground, and the scan runs leftwards from it. The result
    // is a count of columns in the image's own pixels, not the widget's units; a row of a single
    // colour gives 0.
    const QRgb empty = image.pixel(image.width() - 1, y);
    for (int x = image.width() - 2; x >= 0; --x)
        if (image.pixel(x, y) != empty) return x + 1;
    return 0;
}

TEST(BeforeAfterBars, AKeptBarFollowsTheWidthTheShareAndTheColour) {
    BeforeAfterBars bars(
        50, 200, Tone::good, [](double v) { return QString::number(v); }, true);
    bars.setFixedWidth(200);
    bars.show();
    QCoreApplication::processEvents();
    const int beforeRow = 3;
    // A grab is measured in device pixels, so rows and expected lengths are multiplied by the
    // ratio. The first bar is 50 of 200, a quarter: 50 units in a widget 200 wide and 100 in one
    // 400 wide. At 200 of 200 it spans all 400.
    const int ratio = static_cast<int>(bars.devicePixelRatioF());
    EXPECT_NEAR(barReach(bars.grab().toImage(), beforeRow * ratio), 50 * ratio, 2 * ratio);

    bars.setFixedWidth(400);
    QCoreApplication::processEvents();
    EXPECT_NEAR(barReach(bars.grab().toImage(), beforeRow * ratio), 100 * ratio, 2 * ratio)
        << "a wider widget draws a longer bar";

    // Held for the change of value alone, so that finishMotions brings the bar to its new length
    // before it is measured.
    Motion::setHeld(true);
    bars.set(200, 200, Tone::good);
    finishMotions(bars);
    EXPECT_NEAR(barReach(bars.grab().toImage(), beforeRow * ratio), 400 * ratio, 2 * ratio);
    Motion::setHeld(false);

    const QColor lightFill = bars.grab().toImage().pixelColor(10 * ratio, beforeRow * ratio);
    // Nothing but the appearance changes here, so a picture kept from before would still show the
    // old colour. Passing std::nullopt afterwards removes the override.
    Appearance::shared().setOverride(!Appearance::shared().isDark());
    const QColor otherFill = bars.grab().toImage().pixelColor(10 * ratio, beforeRow * ratio);
    Appearance::shared().setOverride(std::nullopt);
    EXPECT_NE(lightFill, otherFill) << "the bar takes the other appearance's colour";
}

// The box is as tall as its text's wrapped lines within its bounds, scrolling only past the last.
TEST(GrowingTextBox, CountsWrappedLinesWithinItsBounds) {
    QWidget window;
    auto* box = new GrowingTextBox(2, 4, &window);
    box->setFixedWidth(200);
    window.show();
    const int line = QFontMetrics(box->font()).lineSpacing();
    // The height at the two-line minimum is measured, not worked out, so it includes whatever
    // frame and margins the box has. Expected heights then add whole lines to it: three lines give
    // `empty` plus one, and six are capped at four, which is `empty` plus two.
    const int empty = box->height();
    const struct {
        QString text;
        int lines;
    } cases[] = {
        {{}, 2},
        {QStringLiteral("one"), 2},
        {QStringLiteral("one\ntwo\nthree"), 3},
        {QString(120, 'x'), 4}, // one line wrapping past four
        {QStringLiteral("1\n2\n3\n4\n5\n6"), 4},
    };
    for (const auto& c : cases) {
        box->setPlainText(c.text);
        EXPECT_EQ(box->height(), empty + (c.lines - 2) * line) << c.text.toStdString();
        // The scroll bar depends on the wrapped line count and not on the box's height: a box at
        // its full four lines keeps it off until a fifth line exists.
        EXPECT_EQ(box->verticalScrollBarPolicy(),
                  box->wrappedLines() > 4 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
    box->setPlainText(QString(60, 'x'));
    // One block shows that the text has no line breaks of its own, so the count of three must come
    // from wrapping. Counting blocks would leave the box at its two-line minimum.
    ASSERT_EQ(box->document()->blockCount(), 1);
    ASSERT_EQ(box->wrappedLines(), 3) << "one line too long for the box wraps";
    EXPECT_EQ(box->height(), empty + line);
}

TEST(CheckDot, TheTickIsWhiteOnTheGreenInEitherAppearance) {
    for (const bool dark : {false, true}) {
        Appearance::shared().setOverride(dark);
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        // With a ratio of 2 the 40 pixel image is 20 units wide to the painter, while pixelColor
        // still counts pixels: pixel 22, 20 is the point 11, 10 of the drawing.
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        CheckDot::paint(painter, QPointF(0, 0));
        // The painter must be finished before the image is read.
        painter.end();
        // On the tick's long stroke, and on the disc beside it.
        EXPECT_GE(image.pixelColor(22, 20).lightness(), 250) << "dark: " << dark;
        EXPECT_EQ(image.pixelColor(20, 32).rgb(), Theme::color(ColorToken::good).rgb()) << "dark: " << dark;
    }
    Appearance::shared().setOverride(false);
}

TEST(BeforeAfterBars, AScreenReaderReadsOneElementWithBothValues) {
    for (const bool compact : {false, true}) {
        BeforeAfterBars bars(
            12, 30, Tone::good, [](double v) { return QString::number(v); }, compact);
        // The check goes through the accessibility interface, which is what a screen reader uses.
        // The bars report a single name built from both values and no children, in the compact
        // form as well as the full one.
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(&bars);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->text(QAccessible::Name), "Before 12, after 30") << compact;
        EXPECT_EQ(shown->childCount(), 0) << "the labels aren't read apart";
    }
}

// How far the colours at a field's leading edge, drawn on a card, stray from the card's own.
int fieldEdgeContrast(QWidget& field, const QColor& card) {
    // Only the field and its children are drawn, without a window background, so the card's colour
    // stays wherever the field paints nothing. The four leading columns at half height are
    // compared with the card and the largest difference counts, since the outline may sit on one
    // of them and be softened by smoothing.
    QImage image(field.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(card);
    field.render(&image, {}, {}, QWidget::DrawChildren);
    int contrast = 0;
    for (int x = 0; x < 4; ++x)
        contrast = std::max(contrast,
                            std::abs(image.pixelColor(x, image.height() / 2).lightness() - card.lightness()));
    return contrast;
}

TEST(FieldOutlines, StandOutFromTheCardInEitherAppearance) {
    for (const bool dark : {false, true}) {
        Appearance::shared().setOverride(dark);
        QLineEdit line(QStringLiteral("photo editor"));
        QComboBox popUp;
        popUp.addItem(QStringLiteral("Claude Code"));
        QPlainTextEdit box(QStringLiteral("Plan your day"));
        const QColor card = Theme::color(ColorToken::surface);
        // The element type is written out because the three pointers have different types, from
        // which no common list type can be deduced.
        for (QWidget* field : std::initializer_list<QWidget*>{&line, &popUp, &box}) {
            field->resize(220, 60);
            // Lightness runs from 0 to 255, so the outline has to differ from the card by more
            // than a sixth of the scale.
            EXPECT_GE(fieldEdgeContrast(*field, card), 45)
                << field->metaObject()->className() << (dark ? " in dark" : " in light");
        }
    }
    Appearance::shared().setOverride(false);
}

TEST(Disclosure, ItsHeaderIsAButtonForTheKeyboardAndScreenReaders) {
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    auto* brief = new Disclosure(QStringLiteral("Read the brief"),
                                 new ThemedLabel(QStringLiteral("The brief.")), &page);
    column->addWidget(brief);
    page.show();
    page.activateWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(brief->header().focusPolicy(), Qt::TabFocus) << "Tab reaches it; a click leaves no ring";
    for (const int key : {Qt::Key_Return, Qt::Key_Space}) {
        // Each key is judged against the state just before it, as the two presses undo each other:
        // Return opens the section and Space closes it.
        const bool was = brief->isExpanded();
        QTest::keyClick(&brief->header(), static_cast<Qt::Key>(key));
        EXPECT_NE(brief->isExpanded(), was) << key;
    }
    QAccessibleInterface* header = QAccessible::queryAccessibleInterface(&brief->header());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->role(), QAccessible::Button);
    EXPECT_EQ(header->text(QAccessible::Name), "Read the brief");
}

TEST(Springs, ARevealOrFadeTakesOverTheOneStillRunning) {
    Motion::setHeld(true);
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    auto* row = new ThemedLabel(QStringLiteral("A new row"), ColorToken::text, &page);
    column->addWidget(row);
    page.show();
    // A QPointer turns null when its object is deleted, which is how the test later sees that the
    // first animation is gone.
    QPointer<QVariantAnimation> first = Motion::reveal(*row);
    first->setCurrentTime(first->duration() / 2);
    // The effect is remembered so that the second reveal can be shown to reuse it. A new effect
    // starting from nothing would make a half risen row jump back.
    QGraphicsEffect* fade = row->graphicsEffect();
    QVariantAnimation* second = Motion::reveal(*row);
    EXPECT_EQ(row->graphicsEffect(), fade) << "the second moves the same effect";
    EXPECT_GT(second->startValue().toDouble(), 0.3) << "from where the first was";
    // An object given to deleteLater() goes when its deferred delete event is delivered.
    // Processing events outside a running event loop doesn't do that dependably, so those events
    // are sent by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first) << "the first is stopped and gone";
    finishMotions(page);
    EXPECT_EQ(row->graphicsEffect(), nullptr);
    EXPECT_TRUE(row->isVisible());

    QVariantAnimation* leaving = Motion::fadeOut(*row);
    ASSERT_TRUE(leaving);
    leaving->setCurrentTime(leaving->duration() / 2);
    // The reveal starts while the fade is half done. If the fade were left running, its end would
    // hide the row that has just been asked for, so finishing all motions is the real check.
    Motion::reveal(*row);
    finishMotions(page);
    EXPECT_TRUE(row->isVisible()) << "a reveal takes a fading row back";
    EXPECT_EQ(row->graphicsEffect(), nullptr);
    Motion::fadeOut(*row);
    // The row keeps its place in the layout during the fade and is hidden at the end, so
    // isVisible() stays true until then.
    EXPECT_TRUE(row->isVisible()) << "it fades where it stands";
    finishMotions(page);
    EXPECT_FALSE(row->isVisible());
    EXPECT_EQ(row->graphicsEffect(), nullptr);

    // The last fade left the row hidden, so it is shown again to give the next one something to
    // remove.
    row->show();
    LiveDot::setReduceMotion(true);
    // With motion reduced there is no animation to return: the result is null and the row is
    // already hidden, so callers can't rely on getting a pointer. The switch is set through
    // LiveDot, yet Motion heeds it too.
    EXPECT_EQ(Motion::fadeOut(*row), nullptr);
    EXPECT_FALSE(row->isVisible()) << "with motion reduced it goes at once";
    LiveDot::setReduceMotion(false);
    Motion::setHeld(false);
}

// The kit's outline: its line inside the box's edge, however wide, over a fill that reaches the edge,
// the corners outside left clear; a dash pattern leaves gaps.
TEST(Outline, TheLineLiesInsideItsBoxOverItsFill) {
    // Draws one look on a clear 40 by 20 image with a corner radius of 6, so each pixel read below
    // is either paint from that look or fully transparent.
    const auto outlined = [](const OutlineLook& look) {
        QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintOutline(painter, QRectF(0, 0, 40, 20), 6, look);
        return image;
    };
    const QColor red(Qt::red);
    const QColor blue(Qt::blue);
    const QImage thin = outlined({.fill = red, .edge = blue});
    // A line centred on the box's edge would lose half its width outside and leave row 0 a blend.
    // Pure blue in row 0 and pure red in row 1 show a one pixel line moved wholly inside.
    EXPECT_EQ(thin.pixelColor(20, 0), blue) << "the line's whole pixel row is inside the box";
    EXPECT_EQ(thin.pixelColor(39, 10), blue);
    EXPECT_EQ(thin.pixelColor(20, 1), red) << "the fill right under it";
    EXPECT_EQ(thin.pixelColor(0, 0).alpha(), 0) << "outside the rounded corner";
    const QImage wide = outlined({.fill = red, .edge = blue, .width = 2});
    // At width 2 the line covers rows 0 and 1, and the fill begins in row 2: the added width grows
    // inwards.
    EXPECT_EQ(wide.pixelColor(20, 1), blue);
    EXPECT_EQ(wide.pixelColor(20, 2), red);
    EXPECT_EQ(outlined({}).pixelColor(20, 0), Theme::color(ColorToken::border)) << "the border colour unless told";
    const QImage dashed = outlined({.edge = blue, .dashes = {3, 2}});
    int inked = 0;
    // Columns 8 to 31 keep clear of the rounded corners. Dashes of 3 with gaps of 2 ink about
    // three fifths of these 24 columns, some 14. The limits of 8 and 20 allow for where the
    // pattern starts, but rule out both an empty and an unbroken line.
    for (int x = 8; x < 32; ++x)
        inked += dashed.pixelColor(x, 0).alpha() > 128 ? 1 : 0;
    EXPECT_GT(inked, 8);
    EXPECT_LT(inked, 20) << "gaps between the dashes";
}

// A card's header: the tip 4 after its title, the lines 3 under the title row, wrapping, and what
// trails at the row's far end; a card's own spacing replaces the gaps.
TEST(CardHeader, PlacesTheTipTheLinesAndWhatTrails) {
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new CardHeader(QStringLiteral("Every country at a glance"), &page);
    InfoTip& tip = header->setInfo(QStringLiteral("Each tile is one country."));
    ThemedLabel& sentence = header->addLine(QStringLiteral("12 countries got better and 3 got worse, by the number "
                                                           "of people who saw the app in the App Store."));
    auto* trailing = new ThemedLabel(QStringLiteral("With drafts: 30 of 175"));
    header->addTrailing(trailing);
    column->addWidget(header);
    // The stretch takes the spare height of the page, so the header keeps the height it asks for
    // and the gaps inside it are its own.
    column->addStretch(1);
    page.resize(700, 300);
    page.show();
    QCoreApplication::processEvents();
    const ThemedLabel& title = header->title();
    EXPECT_EQ(title.font(), Theme::font(TextStyle::headline)) << "a headline unless told";
    // QRect's right is the last pixel inside, hence the extra 1: a title ending at pixel 99 and a
    // tip starting at 104 leave four free pixels, 100 to 103.
    EXPECT_EQ(tip.geometry().left() - title.geometry().right() - 1, 4);
    // The line hangs below whichever ends lower, the title or the trailing part, so a tall
    // trailing widget can't overlap it.
    EXPECT_EQ(sentence.geometry().top() - std::max(title.geometry().bottom(), trailing->geometry().bottom()) - 1, 3);
    EXPECT_EQ(trailing->geometry().right(), header->width() - 1);
    const int oneLine = sentence.height();
    page.resize(260, 300);
    QCoreApplication::processEvents();
    EXPECT_GT(sentence.height(), oneLine) << "the line wraps";

    // The header is already on screen, so a new spacing has to move its parts again, and not just
    // apply to those added later.
    header->setSpacing(6, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(tip.geometry().left() - title.geometry().right() - 1, 6);
}

TEST(ThemedLabel, ALineLimitCapsLongTextsOnlyAtEveryWidth) {
    const QString words =
        QStringLiteral("Plan your day (planifier) · agenda · calendrier · rappels ").repeated(4);
    ThemedLabel capped(words);
    capped.setLineLimit(2);
    ThemedLabel full(words);
    full.setWordWrap(true);
    ThemedLabel shortText(QStringLiteral("agenda"));
    shortText.setLineLimit(2);
    ThemedLabel shortFull(QStringLiteral("agenda"));
    shortFull.setWordWrap(true);
    const int line = QFontMetrics(capped.font()).lineSpacing();
    for (int width : {120, 260}) {
        // Makes sure that the text passes three lines at both widths; otherwise the cap of two
        // would have nothing to cut. The short text is the opposite case: its limit must not turn
        // into a least height.
        EXPECT_GT(full.heightForWidth(width), 3 * line) << width;
        EXPECT_LE(capped.heightForWidth(width), 2 * line + 2) << width;
        EXPECT_GE(capped.heightForWidth(width), 2 * line) << width;
        EXPECT_EQ(shortText.heightForWidth(width), shortFull.heightForWidth(width)) << width;
    }

    ThemedLabel name(QString("Photo Editor & Collage Maker: Filters, Stickers and Frames"));
    name.setLineLimit(2);
    EXPECT_EQ(name.heightForWidth(80), 2 * line);
    EXPECT_EQ(name.heightForWidth(2000), line) << "a text that fits keeps its one line";
    // The label has already measured itself at width 80 with the long name. A new text must drop
    // that kept result, or "Timer" would still ask for two lines.
    name.setText(QStringLiteral("Timer"));
    EXPECT_EQ(name.heightForWidth(80), line);
}

// Where the ink of each line of a grabbed label begins and ends.
std::vector<std::pair<int, int>> inkOfLines(const QImage& image, int lineHeight, int lines) {
    // Cuts the picture into bands one line tall, counted from the top, so the text must start at
    // the top of the image. A band without ink keeps its starting values, the image's width and
    // -1; left is then greater than right, which the caller uses to notice an empty line. Alpha of
    // 100 or less counts as smoothing and not as ink.
    std::vector<std::pair<int, int>> spans;
    for (int line = 0; line < lines; ++line) {
        int left = image.width();
        int right = -1;
        for (int y = line * lineHeight; y < std::min(image.height(), (line + 1) * lineHeight); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 100) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        spans.emplace_back(left, right);
    }
    return spans;
}

// A text cut at its line limit stands where the label aligns its text: a trailing-aligned
// description stays against the trailing edge once it no longer fits.
TEST(ThemedLabel, ACutTextKeepsTheLabelsAlignment) {
    for (const Qt::Alignment alignment : {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter}) {
        SCOPED_TRACE(static_cast<int>(alignment));
        ThemedLabel label(QStringLiteral("A frame around each screenshot, the words above it, and the device "
                                         "drawn at its real size on a coloured ground"),
                          ColorToken::text);
        label.setLineLimit(2);
        label.setAlignment(alignment | Qt::AlignVCenter);
        // The ground has to stay clear, as a painted background would count as ink from edge to
        // edge.
        label.setAttribute(Qt::WA_TranslucentBackground);
        label.setAutoFillBackground(false);
        // Exactly as tall as the capped text asks for, so that vertical centring adds no offset
        // and the two bands match the two lines.
        label.setFixedSize(180, label.heightForWidth(180));
        label.show();
        QCoreApplication::processEvents();
        QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        label.render(&image, {}, {}, QWidget::DrawChildren);
        const auto lines = inkOfLines(image, label.fontMetrics().lineSpacing(), 2);
        ASSERT_TRUE(label.heightForWidth(180) <= 2 * label.fontMetrics().lineSpacing() + 2);
        for (const auto& [left, right] : lines) {
            ASSERT_LE(left, right) << "both lines have ink";
            const int leftRoom = left;
            const int rightRoom = label.width() - 1 - right;
            // How far a line is from where it belongs: its distance from the left or right edge,
            // or, when centred, the difference between the two sides. Room of 20 on the left and
            // 22 on the right gives 2. The 3 pixels allowed cover the small space that letters
            // keep around themselves.
            const int off = alignment == Qt::AlignLeft    ? leftRoom
                            : alignment == Qt::AlignRight ? rightRoom
                                                          : std::abs(leftRoom - rightRoom);
            EXPECT_LE(off, 3) << "room on the left " << leftRoom << ", on the right " << rightRoom;
        }
        EXPECT_NE(lines[0].second - lines[0].first, lines[1].second - lines[1].first)
            << "lines of different lengths, so the alignment shows";
    }
}

TEST(StatTiles, ALabelWithRoomStaysOnOneLine) {
    StatGroup group({statOf("14", "keywords in the top 10"), statOf("38", "keywords tracked in 2 countries"),
                     statOf("7", "median rank")});
    group.resize(1500, 120);
    group.show();
    QCoreApplication::processEvents();
    // The group builds its own labels, so the one wanted is found by its text. Returning after the
    // checks leaves the failure below for the case where no label matched; without it the test
    // would pass having looked at nothing.
    for (const ThemedLabel* label : group.findChildren<ThemedLabel*>()) {
        if (label->text() != "keywords tracked in 2 countries") continue;
        EXPECT_LE(label->height(), label->fontMetrics().lineSpacing() + 2) << "wrapped with room to spare";
        // The height alone would also suit a text cut short on one line; the width shows that all
        // of it fits.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
        return;
    }
    ADD_FAILURE() << "the label is not shown";
}

TEST(StatTiles, ALongLabelHoldsToTwoLinesEndingInAnEllipsis) {
    StatGroup group({statOf("14", "keywords that climbed into the top ten of the storefront since the last check")});
    group.resize(160, 120);
    group.show();
    QCoreApplication::processEvents();
    for (const ThemedLabel* label : group.findChildren<ThemedLabel*>()) {
        if (!label->text().startsWith("keywords")) continue;
        const int line = QFontMetrics(label->font()).lineSpacing();
        // Asks the label what it wants at a width of 100 and doesn't measure the height it was
        // given. The lower bound shows that the text really reaches the limit at that width.
        EXPECT_LE(label->heightForWidth(100), 2 * line + 2) << "it asks for two lines, never more";
        EXPECT_GE(label->heightForWidth(100), 2 * line);
        return;
    }
    ADD_FAILURE() << "the label is not shown";
}

TEST(StatTiles, HideZerosAndShowTheChange) {
    struct Zero {
        const char* value;
        bool zero;
    };
    // The whole value must amount to zero, however it is written: "00", "0%" and "0.0" do, while
    // "0 of 5" still says something and stays. Dashes, words, an empty value and digits of other
    // scripts aren't zeros either.
    for (const Zero& c :
         {Zero{"0", true}, Zero{"00", true}, Zero{"0%", true}, Zero{"0.0", true}, Zero{"0 of 5", false},
          Zero{"—", false}, Zero{"", false}, Zero{"none", false}, Zero{"١٢", false}})
        EXPECT_EQ(Stat::isZeroValue(c.value), c.zero) << c.value;
    struct Change {
        std::optional<double> delta;
        const char* text;
        ColorToken color;
    };
    // No change and a change of 0 both print nothing. A step of one shows its arrow in the neutral
    // colour, and colour begins at two, so a small wobble doesn't look like news. The arrow
    // carries the direction, which is why -7 is printed as 7.
    for (const Change& c :
         {Change{std::nullopt, "", ColorToken::secondaryText}, Change{0, "", ColorToken::secondaryText},
          Change{1, "▲1", ColorToken::secondaryText}, Change{-1, "▼1", ColorToken::secondaryText},
          Change{2, "▲2", ColorToken::goodText}, Change{-7, "▼7", ColorToken::badText}}) {
        EXPECT_EQ(Stat::deltaText(c.delta), c.text);
        if (c.delta) {
            EXPECT_EQ(Stat::deltaColor(*c.delta), c.color) << *c.delta;
        }
    }

    StatGroup group({statOf("0", "keywords in the top 10"), statOf("–", "median rank"),
                     statOf("12", "tracked", Tone::good, -3)});
    group.resize(600, 100);
    group.show();
    QCoreApplication::processEvents();
    const auto tiles = group.findChildren<StatTile*>();
    // The zero tile still exists and is merely hidden, so there are three tiles to find and their
    // indices match the order of the stats.
    ASSERT_EQ(tiles.size(), 3);
    EXPECT_FALSE(tiles[0]->isVisible()) << "a zero takes no room";
    // The value given was the shorter en dash; the tile turns it into the longer one and draws it
    // faintly.
    EXPECT_EQ(tiles[1]->value().text(), "—");
    EXPECT_EQ(tiles[1]->value().colorToken(), ColorToken::faintText);
    ASSERT_NE(tiles[2]->delta(), nullptr);
    EXPECT_EQ(tiles[2]->delta()->text(), "▼3");
    EXPECT_EQ(tiles[1]->width(), tiles[2]->width()) << "the shown tiles share the row";
    Stat fixedSetZero = statOf("0", "set by you");
    fixedSetZero.showsZero = true;
    QWidget holder;
    // The holder is never shown, so isVisible() would be false in any case; isHidden() tells
    // whether the tile hid itself.
    EXPECT_FALSE((new StatTile(fixedSetZero, &holder))->isHidden()) << "a tile of a fixed set keeps its 0";

    // The green part keeps 3 px however few rose; split bars leave absent counts out.
    EXPECT_EQ(MovementStat::barParts(1, 99, 80), std::make_pair(3.0, 75.0));
    // With nothing on one side there is no gap either, and the other side takes the full 80. With
    // both present, 3 + 75 leaves 2 pixels between the parts.
    EXPECT_EQ(MovementStat::barParts(4, 0, 80), std::make_pair(80.0, 0.0));
    EXPECT_EQ(MovementStat::barParts(0, 2, 80), std::make_pair(0.0, 80.0));
    // Four pixels come off before the width is shared: 204 leaves 200, of which 99 in 100 is 198,
    // and the single one's 2 is raised to 3. The same four come off for a lone count, hence 96 out
    // of 100. The middle count of 0 gets no entry, so the result's positions don't match the
    // arguments.
    EXPECT_EQ(SplitBar::widths(1, 0, 99, 204), (std::vector<double>{3, 198}));
    EXPECT_EQ(SplitBar::widths(5, 0, 0, 100), (std::vector<double>{96}));
    EXPECT_TRUE(SplitBar::widths(0, 0, 0, 100).empty());
}

// The movement tile's first row stands on its numbers' baseline: each arrow centred on the
// numbers' capitals, the bar's bottom edge on the baseline.
TEST(MovementStat, TheFirstRowStandsOnTheNumbersBaseline) {
    QWidget page;
    auto* stat = new MovementStat(6, 2, false, &page);
    page.resize(400, 120);
    // No layout joins the two, so the tile needs its own size as well as the page.
    stat->resize(400, 120);
    page.show();
    QCoreApplication::processEvents();
    const auto numbers = stat->findChildren<RollingNumber*>();
    const auto arrows = stat->findChildren<SymbolView*>();
    ASSERT_EQ(numbers.size(), 2);
    ASSERT_EQ(arrows.size(), 2);
    const int baseline = firstBaseline(page, *numbers[0]);
    EXPECT_EQ(firstBaseline(page, *numbers[1]), baseline);
    // The middle of a capital letter lies half its height above the baseline. The arrows are
    // compared with that point and not with the middle of the label, which also has room for
    // descenders.
    const double capitals = baseline - QFontMetricsF(numbers[0]->font()).capHeight() / 2;
    for (const SymbolView* arrow : arrows)
        EXPECT_NEAR(arrow->mapTo(&page, QPointF(0, arrow->height() / 2.0)).y(), capitals, 1)
            << arrow->name().toStdString();
    const QWidget* bar = nullptr;
    // The bar is recognised by its shape, at most 80 wide and exactly 6 tall. A change to either
    // size in the tile has to be made here too, or the bar is not found.
    for (const QWidget* child : stat->findChildren<QWidget*>())
        if (child->maximumWidth() == 80 && child->height() == 6) bar = child;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->mapTo(&page, QPoint(0, bar->height())).y(), baseline);
}

TEST(Theme, TabularFiguresHaveOneWidth) {
    for (const QFont& font : {Theme::tabularFont(26, QFont::Bold), Theme::tabularFont(TextStyle::caption),
                              Theme::tabularFont(TextStyle::callout, QFont::DemiBold)}) {
        const QFontMetricsF metrics(font);
        // Each digit is compared with 0, so all ten share one width and a number doesn't shift
        // sideways as its digits change.
        for (char digit = '1'; digit <= '9'; ++digit)
            EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QChar(digit)), metrics.horizontalAdvance(QChar('0')))
                << digit << " at " << font.pixelSize();
    }
}

// Every component on one page, at rest.
class Gallery : public FilledArea {
public:
    // The order in which the parts are created matters to the gallery test below, which picks some
    // by position: the first action button must be a prominent one, and the first two bar pairs a
    // good and then a bad one.
    Gallery() : FilledArea(ColorToken::background) {
        setFixedWidth(900);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(12);
        section(column, "Buttons",
                row({new ActionButton("Approve", ActionButton::Style::prominent),
                     disabled(new ActionButton("Save", ActionButton::Style::prominent)),
                     new ActionButton("Refresh", ActionButton::Style::bordered),
                     disabled(new ActionButton("Export", ActionButton::Style::bordered)),
                     new LinkButton("Show all 12"), new LinkButton("Reset")}));
        section(column, "Buttons with a symbol, destructive",
                row({withSymbol(new ActionButton("Copy", ActionButton::Style::bordered), "doc.on.doc"),
                     withSymbol(new ActionButton("Copied", ActionButton::Style::bordered), "checkmark"),
                     destructive(new ActionButton("Delete", ActionButton::Style::prominent)),
                     destructive(new LinkButton("Reject draft"))}));
        auto* on = new Switch("Screenshots");
        on->setChecked(true);
        section(
            column, "Pills, switches, marks",
            row({new PresetPill("Top markets", true), new PresetPill("Europe", false),
                 new PresetPill("Choose…", false), on, new Switch("Off"), new CheckDot(), new Spinner()}));
        auto* stats = new StatGroup();
        // The info text matters: it gives the tile the tip that the gallery test looks up and
        // clicks.
        stats->add(
            new StatTile(statOf("14", "keywords in the top 10", Tone::none, 3, {2, 5, 4, 8, 11, 14},
                                "Top 10 counts keywords where your app is among the first 10 results.")));
        stats->add(new MovementStat(6, 2, false));
        stats->add(new StatTile(statOf("38", "keywords tracked in 4 countries", Tone::good, -2)));
        stats->add(new StatTile(statOf("–", "median rank")));
        section(column, "Stat group", stats);
        auto* bars = new QWidget();
        auto* barsColumn = new QVBoxLayout(bars);
        barsColumn->setContentsMargins(0, 0, 0, 0);
        const auto whole = [](double value) { return QString::number(value, 'f', 0); };
        barsColumn->addWidget(new BeforeAfterBars(120, 180, Tone::good, whole, false));
        barsColumn->addWidget(new BeforeAfterBars(90, 40, Tone::bad, whole, false));
        barsColumn->addWidget(new BeforeAfterBars(50, 55, Tone::none, whole, true));
        auto* split = new SplitBar(12, 5, 3);
        split->setFixedSize(240, 6);
        barsColumn->addWidget(split);
        section(column, "Bars", bars);
        auto* chips = new QWidget();
        auto* flow = new FlowLayout(6, chips);
        for (const char* word :
             {"photo", "editor", "filters", "collage maker", "retouch", "background", "blur", "portrait",
              "lightroom", "presets", "vintage", "film", "grain", "sticker"})
            flow->addWidget(new PresetPill(word, false));
        // A fixed width well below the page's makes the pills break over several lines.
        chips->setFixedWidth(420);
        section(column, "Flow layout", chips);
        auto* cards = new QWidget();
        // The page leaves 900 - 48 = 852 for the grid: five columns need 782 and six would need
        // 940, so the seven cards fall into rows of five and two, each 164 wide.
        auto* grid = new AdaptiveGrid(150, 240, 8, 8, cards);
        for (const char* country :
             {"United States", "Germany", "Japan", "Brazil", "France", "India", "Mexico"}) {
            auto* card = new Card();
            card->content().addWidget(
                new ThemedLabel(country, ColorToken::text, Theme::font(TextStyle::callout)));
            grid->addWidget(card);
        }
        section(column, "Adaptive grid", cards);
        auto* open =
            new Disclosure("Read the brief", new ThemedLabel("What the agent was asked to do, in full.",
                                                             ColorToken::secondaryText));
        open->setExpanded(true, false);
        section(column, "Disclosure",
                row({open, new Disclosure("Your agent's turn · what it does", new QWidget())}));
    }

    // Each section as tall as it wants at the page's width, then the page as tall as them all.
    void settle() {
        // The 48 is the column's margin of 24 on both sides, so the two have to change together.
        const int width = contentsRect().width() - 48;
        for (QWidget* part : sections_) {
            // Parts whose height depends on their width are measured at the width they will really
            // get. The chips are fixed at 420, so measuring them at the page's width would give
            // too few lines. The least height that the part asks for is kept as a floor.
            const int wanted = part->hasHeightForWidth()
                                   ? part->heightForWidth(std::min(width, part->maximumWidth()))
                                   : part->sizeHint().height();
            part->setFixedHeight(std::max(wanted, part->minimumSizeHint().height()));
        }
        // Comes after the loop, because the page's height is the sum of the heights just fixed.
        setFixedHeight(heightForWidth(this->width()));
        QCoreApplication::processEvents();
    }

private:
    // This helper and the two after it return the widget they were given, so they can be used
    // directly inside the list passed to row().
    static QWidget* withSymbol(ActionButton* button, const char* symbol) {
        button->setSymbol(QString::fromUtf8(symbol));
        return button;
    }
    static QWidget* destructive(ActionButton* button) {
        button->setDestructive(true);
        return button;
    }
    static QWidget* disabled(QWidget* widget) {
        widget->setEnabled(false);
        return widget;
    }
    static QWidget* row(std::initializer_list<QWidget*> widgets) {
        auto* line = new QWidget();
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        for (QWidget* widget : widgets)
            layout->addWidget(widget, 0, Qt::AlignVCenter);
        // The stretch takes the spare width, so the widgets stay together on the left.
        layout->addStretch(1);
        return line;
    }
    void section(QVBoxLayout* column, const char* title, QWidget* content) {
        column->addWidget(new CapsLabel(QString::fromUtf8(title), ColorToken::secondaryText, this));
        // Each section becomes a direct child of the page, which owns it from then on. The gallery
        // test relies on this when it goes through the direct children; `sections_` merely points
        // to them so that settle() can fix their heights.
        content->setParent(this);
        column->addWidget(content);
        sections_.push_back(content);
    }

    std::vector<QWidget*> sections_;
};

// How many pixels of `image` stray from `ground`, and whether any is within a few steps of `color`.
int strayPixels(const QImage& image, const QColor& ground) {
    // The differences of the three channels are added up and must pass 24, so 8 in each still
    // counts as ground while 9 in each doesn't. This keeps faint smoothing out of the count.
    int stray = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            stray += std::abs(pixel.red() - ground.red()) + std::abs(pixel.green() - ground.green()) +
                         std::abs(pixel.blue() - ground.blue()) >
                     24;
        }
    return stray;
}

bool showsColor(const QImage& image, const QColor& color) {
    // One matching pixel is enough. The sum of 6 allows about two steps per channel for rounding
    // when colours are blended, while different palette colours should be further apart.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) +
                    std::abs(pixel.blue() - color.blue()) <=
                6)
                return true;
        }
    return false;
}

TEST(ComponentGallery, PaintsEveryComponentInLightAndDark) {
    // Held so that the spinner and anything else that moves is drawn at rest.
    Motion::setHeld(true);
    // When the variable is unset or empty no picture is written, but all the checks still run.
    const QString folder = qEnvironmentVariable("LUMO_GALLERY_DIR");
    if (!folder.isEmpty()) QDir().mkpath(folder);
    // Kept outside the loop so that the light and the dark page can be compared once both are
    // drawn.
    QImage pages[2];
    for (const bool dark : {false, true}) {
        Appearance::shared().setOverride(dark);
        Gallery gallery;
        gallery.show();
        QCoreApplication::processEvents();
        // Shown and polished, its wrapped parts know their heights.
        gallery.settle();
        QWidget window;
        auto* sheet = new Sheet(window, QStringLiteral("Approve with changes"));
        sheet->content().addWidget(new QLineEdit(QStringLiteral("photo editor, filters"), sheet));
        sheet->addCancelButton(QStringLiteral("Cancel"));
        sheet->addDefaultButton(QStringLiteral("Approve with changes"));
        sheet->resize(420, 160);
        auto* tip = gallery.findChild<InfoTip*>();
        ASSERT_NE(tip, nullptr);
        // Opens the popover before the list of pictures is built, as the list takes its pointer.
        QTest::mouseClick(tip, Qt::LeftButton);
        const std::pair<QWidget*, const char*> pictures[] = {
            {&gallery, "components"}, {sheet, "sheet"}, {tip->popover(), "popover"}};
        for (const auto& [widget, name] : pictures) {
            // grab() also draws a widget that was never shown, which is why the sheet needs no
            // present() here.
            const QImage image = widget->grab().toImage();
            ASSERT_FALSE(image.isNull()) << name;
            if (!folder.isEmpty())
                image.save(
                    QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(name, dark ? "dark" : "light")));
        }
        const char* appearance = dark ? "dark" : "light";
        const QImage page = gallery.grab().toImage();
        pages[dark ? 1 : 0] = page;
        const QColor ground = Theme::color(ColorToken::background);
        EXPECT_EQ(page.pixelColor(2, 2), ground) << "the page in its appearance's background, " << appearance;
        // Every section draws something of its own at a size that shows it.
        for (QWidget* part : gallery.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Section titles are passed over: they would draw something even if the component
            // beneath them stayed blank.
            if (qobject_cast<CapsLabel*>(part) || !part->isVisible()) continue;
            ASSERT_GT(part->width() * part->height(), 0) << appearance;
            const QImage drawn = part->grab().toImage();
            EXPECT_GT(strayPixels(drawn, ground), 40)
                << "a section shows nothing in " << appearance << ": " << part->metaObject()->className();
        }
        // The colours each component promises, in this appearance.
        const auto shows = [&](QWidget* part, ColorToken token, const char* what) {
            EXPECT_TRUE(showsColor(part->grab().toImage(), Theme::color(token))) << what << ", " << appearance;
        };
        shows(gallery.findChildren<ActionButton*>().front(), ColorToken::accentStrong, "the prominent button's fill");
        shows(gallery.findChild<StatGroup*>(), ColorToken::good, "the good tile's dot");
        shows(gallery.findChild<StatGroup*>(), ColorToken::surface, "the stat card's surface");
        const auto bars = gallery.findChildren<BeforeAfterBars*>();
        ASSERT_EQ(bars.size(), 3);
        shows(bars[0], ColorToken::good, "a good after bar");
        shows(bars[1], ColorToken::bad, "a bad after bar");
        shows(gallery.findChild<SplitBar*>(), ColorToken::bad, "the split bar's worse part");
        shows(sheet, ColorToken::fieldOutline, "the sheet's edge");
        shows(tip->popover(), ColorToken::surface, "the popover's surface");
        tip->popover()->close();
    }
    EXPECT_NE(pages[0], pages[1]) << "dark is not light";
    // The appearance and the hold are shared by the process, so they are set again here for the
    // tests that follow.
    Appearance::shared().setOverride(false);
    Motion::setHeld(false);
}

// Rows made of nested layouts go with their widgets; "later" hides them now and deletes them on
// the next turn, as the one being clicked may be among them.
TEST(ComponentKit, ClearingALayoutTakesNestedRowsWidgetsAndAll) {
    for (const WidgetRemoval removal : {WidgetRemoval::now, WidgetRemoval::later}) {
        QWidget holder;
        auto* column = new QVBoxLayout(&holder);
        // Both labels are children of `holder`, so emptying the layout's list alone wouldn't
        // delete them. The QPointers turn null only when the widgets themselves are gone.
        QPointer<QLabel> line = new QLabel("line", &holder);
        column->addWidget(line);
        auto* row = new QHBoxLayout;
        QPointer<QLabel> inRow = new QLabel("in a row", &holder);
        row->addWidget(inRow);
        column->addLayout(row);
        holder.show();
        clearLayout(*column, removal);
        // The layout is empty at once in both modes, so new rows can be added without waiting for
        // the old widgets to be deleted.
        EXPECT_EQ(column->count(), 0);
        if (removal == WidgetRemoval::later) {
            ASSERT_TRUE(line && inRow);
            EXPECT_FALSE(line->isVisible());
            EXPECT_FALSE(inRow->isVisible());
            // Stands in for the next turn of the event loop by delivering the pending deletions,
            // after which both modes must have reached the same end.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_FALSE(line);
        EXPECT_FALSE(inRow);
    }
}

} // namespace
} // namespace lumo::testing
