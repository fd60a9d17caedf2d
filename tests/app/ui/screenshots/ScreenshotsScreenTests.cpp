// The screenshots step over the real model: the steps, the words with one other language open at a
// time, the set-up summary and its pill, the gallery.
#include "ModelFixture.h"
#include "PaintedTexts.h"
#include "SpokenTree.h"
#include "app/model/screenshots/ScreenshotSetTexts.h"
#include "app/model/screenshots/ScreenshotsScreenModel.h"
#include "app/model/screenshots/StepLines.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Disclosure.h"
#include "app/ui/components/ExpandBox.h"
#include "app/ui/components/Fades.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/PresetPill.h"
#include "app/ui/components/SelectableCutText.h"
#include "app/ui/components/StyledText.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/components/TurningChevron.h"
#include "app/ui/screenshots/GalleryCard.h"
#include "app/ui/screenshots/WordsChip.h"
#include "app/ui/screenshots/ScreenshotsScreen.h"
#include "app/ui/screenshots/SetsGrid.h"
#include "app/ui/screenshots/SetupCard.h"
#include "app/ui/screenshots/StepDetails.h"
#include "app/ui/screenshots/StepsPanel.h"
#include "app/ui/screenshots/WordsCard.h"
#include "app/ui/window/StepScreens.h"
#include "asc/ASCListing.h"
#include "fakes/ImageFixtures.h"
#include "screenshots/ScreenshotCopy.h"
#include "store/Proposal.h"
#include "store/Review.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <filesystem>

namespace lumo::testing {
namespace {

// Drives the real screenshots screen, built by StepScreens::make over the fixture's model, and
// checks what it shows, what a screen reader hears and how its animations move. The fixture stores
// app "a" and points its folder setting at a temporary folder; a test writes settings, images or
// words first, then opens the screen, and calls settle() after a change so that the model's work
// reaches the widgets. Motion tests hold the animations with Motion::setHeld(true), set their
// clocks by hand and release the hold at the end, since the hold belongs to no one test. The
// StepDetails tests need no model and build that widget from plain lines.
class ScreenshotsView : public ModelFixture {
protected:
    ScreenshotsView() {
        app = addApp("a", "Alpha");
        // Members are constructed before this body runs, so `shots` already has its path here
        // although it is declared below.
        server->setAppSetting("a", "screenshotFolder", shots.path().string(), schedule.now());
    }
    // The screen of an app whose listing App Store Connect gave in English alone.
    std::unique_ptr<ScreenshotsScreen> openWithEnglishListing() {
        ASCListing listing;
        listing.languages.emplace_back().locale = "en-US";
        // The app is selected and settled before the listing is set, and the listing is in place
        // before the screen is made, so the first build already finds en-US. Unlike open(), this
        // neither sizes, shows nor settles the screen; the caller does what its test needs.
        model().setSelectedAppID("a");
        settle();
        stage().setListing(listing);
        return std::unique_ptr<ScreenshotsScreen>(
            static_cast<ScreenshotsScreen*>(StepScreens::make(Step::screenshots, model(), app)));
    }
    std::unique_ptr<ScreenshotsScreen> open() {
        // Everything a test wants on screen from the start must be stored before this call. The
        // first settle() finishes the selection before the screen is built, the second lets the
        // shown screen take its layout at 1100 by 900.
        model().setSelectedAppID("a");
        settle();
        std::unique_ptr<ScreenshotsScreen> screen(
            static_cast<ScreenshotsScreen*>(StepScreens::make(Step::screenshots, model(), app)));
        screen->resize(1100, 900);
        screen->show();
        settle();
        return screen;
    }
    // Gives three languages one screenshot each. The headline holds a line break, so a test can
    // see it joined into one line, and ends in its locale, so a test can tell whose words are
    // showing; the back-translation is the same text for all three.
    void saveWords() {
        ScreenshotCopy copy;
        for (const char* locale : {"en-US", "fr-FR", "de-DE"}) {
            auto& set = copy.sets[locale];
            set.locale = locale;
            set.author = "claude";
            auto& item = set.items.emplace_back();
            item.headline = std::string("Plan\nyour day ") + locale;
            item.backTranslation = "Plan your day";
        }
        ScreenshotCopy::save(copy, "a", *server, schedule.now());
    }
    // `items` screenshots' words for each locale, French keeping `frenchKept` as it is.
    void saveWordsFor(const std::vector<std::pair<const char*, int>>& locales,
                      const std::optional<std::string>& frenchKept = std::nullopt) {
        ScreenshotCopy copy;
        for (const auto& [locale, items] : locales) {
            auto& set = copy.sets[locale];
            set.locale = locale;
            set.author = "claude";
            // The headlines have no line break and no back-translation here, so an opened language
            // shows its own headline, such as "Plan your day fr-FR".
            for (int item = 0; item < items; ++item)
                set.items.emplace_back().headline = std::string("Plan your day ") + locale;
        }
        // The subscript would create a French set with no locale and no items if `locales` had
        // none, so a caller passing a note also lists fr-FR.
        if (frenchKept) copy.sets["fr-FR"].keptAsIs = *frenchKept;
        ScreenshotCopy::save(copy, "a", *server, schedule.now());
    }

    TrackedApp app;
    // The screens are locals of the test bodies, so they are destroyed before this folder and the
    // app record are.
    TempFolder shots;
};

// Starts from an app with neither words nor images, so the cards for both stay hidden and the pill
// has nothing to sum up. It then follows the set-up card from closed to open, through one folder
// check and one refresh.
TEST_F(ScreenshotsView, ShowsTheStepsAndSumsUpTheSetUp) {
    auto screen = open();
    ASSERT_TRUE(screen->screenModel().flow());
    const auto buttons = screen->findChildren<QAbstractButton*>();
    const auto folder = std::find_if(buttons.begin(), buttons.end(), [](const QAbstractButton* button) {
        return button->text() == "Show folder";
    });
    ASSERT_NE(folder, buttons.end());
    EXPECT_EQ((*folder)->font(), Theme::font(TextStyle::body)) << "a link whose size nothing names";
    EXPECT_TRUE(showsLabel(*screen, "Steps"));
    // Each step's symbol says its state, which its title alone doesn't.
    std::vector<std::string> turns;
    for (const ScreenshotFlow::Step& step : screen->screenModel().flow()->steps)
        if (step.state == "next" || step.state == "owner") turns.push_back(step.state);
    // The first state found decides which phrase is expected below: "next" asks for "Your agent's
    // turn", "owner" for "Your turn". Without one there would be no element 0 to read.
    ASSERT_FALSE(turns.empty());
    const QStringList spoken = spokenNames(screen->stepsPanel());
    EXPECT_TRUE(spoken.contains(turns[0] == "next" ? "Your agent's turn" : "Your turn"))
        << spoken.join(" | ").toStdString();
    // The strip holds every step, each read with its state.
    const auto& steps = screen->screenModel().flow()->steps;
    for (const ScreenshotFlow::Step& step : steps)
        EXPECT_TRUE(spoken.contains(QString::fromStdString(step.title))) << step.title;
    // Done or not reaches a screen reader through the step's description, which outlives the value; the
    // progress above the strip is a progress bar with its value.
    int described = 0;
    walkSpoken(screen->stepsPanel(), [&](QAccessibleInterface& element) {
        // Only list items that carry a value are counted. The count must equal the number of steps
        // afterwards, so a step without a value fails there, and one whose description differs
        // from its value fails here.
        if (element.role() == QAccessible::ListItem && !element.text(QAccessible::Value).isEmpty()) {
            EXPECT_EQ(element.text(QAccessible::Description), element.text(QAccessible::Value));
            ++described;
        }
        if (element.role() == QAccessible::ProgressBar) {
            EXPECT_NE(element.valueInterface(), nullptr);
        }
    });
    EXPECT_EQ(described, static_cast<int>(steps.size()));
    // isVisibleTo() asks whether the card would show once the screen does, so the answer doesn't
    // depend on the window's own state.
    EXPECT_FALSE(screen->wordsCard().isVisibleTo(screen.get())) << "no words yet";
    EXPECT_FALSE(screen->galleryCard().isVisibleTo(screen.get())) << "no images yet";
    auto* pill = screen->setupCard().findChild<Pill*>();
    ASSERT_TRUE(pill);
    EXPECT_TRUE(pill->isVisibleTo(screen.get()));
    EXPECT_EQ(pill->text(), "Not made yet");

    // The open part is made as the card first opens, showing the choices and the check as they are.
    EXPECT_FALSE(screen->setupCard().checkButton());
    screen->setupCard().disclosure().setExpanded(true, false);
    settle();
    // The button is null until the card has been opened once, and it is dereferenced just below,
    // so a missing one ends the test here.
    ASSERT_TRUE(screen->setupCard().checkButton());
    EXPECT_TRUE(showsLabel(screen->setupCard(), "Sizes"));

    // "Check now" says it is checking until the worker's check ends.
    ActionButton& check = *screen->setupCard().checkButton();
    check.click(); // open, the card is taller than this screen: the button may lie below its edge
    // Read straight after the click, with no settle() between: settling lets the check end, and
    // the button would already be back to "Check now".
    EXPECT_FALSE(check.isEnabled());
    EXPECT_EQ(check.text(), "Checking…");
    settle();
    EXPECT_TRUE(check.isEnabled());
    EXPECT_EQ(check.text(), "Check now");

    // Laying the sets out again leaves no label of the old grid behind.
    const auto labels = screen->setupCard().findChildren<ThemedLabel*>().size();
    screen->setupCard().refresh();
    // Counted without settling first, so labels merely queued for deletion would still be children
    // and raise the number. The old ones have to be gone by the time refresh() returns.
    EXPECT_EQ(screen->setupCard().findChildren<ThemedLabel*>().size(), labels);
}

// Languages reach the screen through the listing and through drafts; either way the folder check
// and the workflow cover them.
TEST_F(ScreenshotsView, ADraftOfANewLanguageChecksTheFolderAndBuildsTheStepsAgain) {
    // An empty `kind` adds no folder level, so the two images land in en-US/iphone/01.png and
    // captures/en-US/iphone/01.png under the screenshot folder. English is then complete in both
    // places.
    for (const char* kind : {"", "captures"}) {
        const std::filesystem::path dir = shots.path() / kind / "en-US" / "iphone";
        std::filesystem::create_directories(dir);
        writePNGHeader((dir / "01.png").string(), 1206, 2622);
    }
    server->setAppSetting("a", "screenshotDevices", "iphone", schedule.now());
    std::unique_ptr<ScreenshotsScreen> screen = openWithEnglishListing();
    // The helper returns before the folder check has ended; the pill can sum up the sets only
    // after this.
    settle();
    auto* pill = screen->setupCard().findChild<Pill*>();
    ASSERT_TRUE(pill);
    EXPECT_EQ(pill->text(), "All sets pass");
    // Fetches the flow anew on each call, because the steps are built again as languages come and
    // go. It looks for the exact line among the details of each step, and a flow that isn't there
    // yet counts as not mentioning it.
    const auto flowMentions = [&](const std::string& line) {
        if (!screen->screenModel().flow()) return false;
        for (const auto& step : screen->screenModel().flow()->steps)
            if (std::find(step.details.begin(), step.details.end(), line) != step.details.end()) return true;
        return false;
    };
    ASSERT_FALSE(flowMentions("fr-FR/iphone: 0 of 1 screens"));

    Proposal draft;
    draft.id = 1;
    draft.appID = "a";
    draft.locale = "fr-FR";
    draft.status = "draft";
    // The draft alone brings French in: the listing still has only en-US and nothing new is
    // written to the folder. One new language by one chosen device gives one missing set, hence "1
    // still to make".
    stage().setProposals({draft});
    settle();
    EXPECT_EQ(pill->text(), "1 still to make");
    EXPECT_TRUE(flowMentions("fr-FR/iphone: 0 of 1 screens"));

    // The call hands over the whole list, so an empty one removes the draft. The pill and the
    // steps must both return to English alone, without the screen being made again.
    stage().setProposals({});
    settle();
    EXPECT_EQ(pill->text(), "All sets pass") << "the draft went, and its language with it";
    EXPECT_FALSE(flowMentions("fr-FR/iphone: 0 of 1 screens"));
}

// "All n steps" lets the rows' new height in with the expand spring, moving what lies below.
TEST_F(ScreenshotsView, ShowingAllStepsOpensTheRowsWithTheSpring) {
    auto screen = open();
    StepsPanel& panel = screen->stepsPanel();
    QAbstractButton* toggle = nullptr;
    // The button is known only by its text, "All " and a number of steps, so hidden buttons are
    // left out to get the one a user could press.
    for (QAbstractButton* button : panel.findChildren<QAbstractButton*>())
        if (button->text().startsWith("All ") && button->isVisible()) toggle = button;
    ASSERT_NE(toggle, nullptr);
    auto* rows = panel.findChild<ExpandBox*>();
    ASSERT_NE(rows, nullptr);
    const int before = rows->height();
    // Held before the click, so that the animation the click starts waits at its beginning and
    // moves only when its clock is set below.
    Motion::setHeld(true);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVariantAnimation* growing = rows->animation();
    ASSERT_NE(growing, nullptr);
    // A quarter of the way is far enough to have left the old height and still short of the new
    // one, whatever the spring's exact curve.
    growing->setCurrentTime(growing->duration() / 4);
    // A new height passes up through nested layouts as posted events, and handling one may post
    // the next, so a single round might read a height that is still on its way.
    for (int round = 0; round < 4; ++round)
        QCoreApplication::processEvents();
    const int midway = rows->height();
    growing->setCurrentTime(growing->duration());
    for (int round = 0; round < 4; ++round)
        QCoreApplication::processEvents();
    Motion::setHeld(false);
    EXPECT_GT(midway, before);
    // By now the animation has been run to its end, so this height is the final one, and the
    // midway height must lie strictly between the two.
    EXPECT_LT(midway, rows->height());
}

// The screenshot folder's path, cut in the middle when narrow, stays selectable, and a copy carries
// the whole path.
TEST_F(ScreenshotsView, TheFolderPathIsCutInTheMiddleAndCopiesWhole) {
    auto screen = open();
    auto* path = screen->findChild<SelectableCutText*>();
    ASSERT_NE(path, nullptr);
    const QString whole = QString::fromStdString(screen->screenModel().brief().folder);
    ASSERT_FALSE(whole.isEmpty());
    EXPECT_EQ(path->wholeText(), whole);
    // As narrow as a crowded row leaves it.
    path->resize(QFontMetrics(path->font()).horizontalAdvance(whole) / 2, path->height());
    // Half the width of the whole text can't hold it, however long the temporary folder's path is
    // on this machine, so the ellipsis must appear.
    EXPECT_TRUE(path->text().contains(QStringLiteral("…"))) << path->text().toStdString();
    EXPECT_TRUE(path->text().endsWith(whole.right(2))) << "the folder's own name stays";
    // The selection spans the shown text, which is shorter than the path and has the ellipsis in
    // it. The copy must still put the whole path on the clipboard, not the selected characters.
    path->setSelection(0, static_cast<int>(path->text().size()));
    path->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), whole);
}

// A step's state line is heard as it reads: its state, its count and its languages in one.
TEST(StepDetailsSpoken, AStateLineIsOneElementWithItsLanguages) {
    // The two flagged lines share a state and a note and differ only in language, so they fold
    // into one group with two names. The third has no language and state in front and stays a
    // plain line, which is why three lines give one group.
    const std::vector<std::string> lines{"de: flagged — too long", "es: flagged — too long",
                                         "Write the words first."};
    const std::vector<StepStateGroup> groups = StepLines::groupsOfLines(lines);
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].names.size(), 2u);
    // Built from the group itself, so the test holds to the joining, lead then names parted by ",
    // ", without repeating the lead's wording.
    const QString expected =
        QString::fromStdString(groups[0].lead() + groups[0].names[0] + ", " + groups[0].names[1]);
    StepDetails details(lines);
    details.show();
    const QStringList spoken = spokenNames(details);
    EXPECT_TRUE(spoken.contains(expected)) << spoken.join(" | ").toStdString();
    EXPECT_TRUE(spoken.contains("Write the words first."));
    // QStringList::contains compares whole entries, so the lead at the start of the longer line
    // doesn't count; only an element that says the lead alone would fail this.
    EXPECT_FALSE(spoken.contains(QString::fromStdString(groups[0].lead()))) << "no lead heard apart";
}

// Plain lines and state lines hold to two lines, the second ending in "…"; a state's dot stands
// 3 points above the first line's baseline.
TEST(StepDetailsLook, LinesHoldToTwoWithAnEllipsisAndTheDotSitsOnTheBaseline) {
    // Eighty words make 400 characters, far more than two lines can hold at the width of 240 set
    // below, so the plain line is sure to be cut.
    std::string words;
    for (int word = 0; word < 80; ++word)
        words += "word ";
    const std::vector<std::string> lines{"de: flagged — too long", words};
    StepDetails details(lines);
    details.resize(240, 400);
    details.show();
    QCoreApplication::processEvents();
    const auto labels = details.findChildren<ThemedLabel*>();
    const auto plain = std::find_if(labels.begin(), labels.end(), [&](const ThemedLabel* label) {
        return label->text().startsWith("word word");
    });
    ASSERT_NE(plain, labels.end());
    // Line spacing can be a fraction, so it is rounded up, and the check allows one pixel more: a
    // spacing of 16.4 counts as 17 and lets the label be 35 high, still well short of three lines.
    const int line = static_cast<int>(std::ceil(QFontMetricsF((*plain)->font()).lineSpacing()));
    EXPECT_LE((*plain)->height(), 2 * line + 1) << "two lines high";
    // The ellipsis is looked for in what the label really paints. The last painted piece is the
    // end of the last line, so that is where it must stand.
    const PaintedTexts painted(**plain);
    ASSERT_FALSE(painted.texts().empty());
    EXPECT_TRUE(painted.texts().back().text.endsWith(QStringLiteral("…"))) << "the cut line says it goes on";

    const auto* lead = details.findChild<StyledText*>();
    ASSERT_NE(lead, nullptr);
    EXPECT_TRUE(lead->text().startsWith("Flagged (1): "));
    const auto* dot = details.findChild<StatusDot*>();
    ASSERT_NE(dot, nullptr);
    // The text and the dot are both mapped into `details`, since their own positions count from
    // their parents. With y growing downwards, a text at 0 with an ascent of 12 has its baseline
    // at 12, and the dot's centre belongs at 9.
    const double baseline = lead->mapTo(&details, QPoint(0, 0)).y() + QFontMetricsF(lead->font()).ascent();
    const double centre = dot->mapTo(&details, QPoint(0, 0)).y() + dot->height() / 2.0;
    EXPECT_NEAR(baseline - centre, 3, 0.5);
}

// A state's row is one text: its names follow "<State> (<count>): " directly, in the secondary
// colour, and go on from the line's start, two lines at most.
TEST(StepDetailsLook, AStatesNamesFollowItsLeadAndWrapToTheLinesStart) {
    std::vector<std::string> lines;
    // Fourteen languages with the same state and note fall into one group, whose names are far too
    // long for two lines at a width of 260.
    for (const char* code : {"de", "fr", "es", "it", "nl", "pt", "sv", "da", "fi", "nb", "pl", "tr", "ja", "ko"})
        lines.push_back(std::string(code) + ": flagged — reviewer says no");
    StepDetails details(lines);
    details.resize(260, 300);
    details.show();
    QCoreApplication::processEvents();
    auto* text = details.findChild<StyledText*>();
    ASSERT_NE(text, nullptr);
    // One run for the lead and one for the names: they are one text that wraps as a whole, with
    // only the colour changing between them.
    ASSERT_EQ(text->runs().size(), 2u);
    EXPECT_EQ(text->runs()[0].text, "Flagged (14): ");
    EXPECT_EQ(text->runs()[0].color, ColorToken::text);
    EXPECT_EQ(text->runs()[1].color, ColorToken::secondaryText);
    // shownText() gives the lines as laid out, parted by line breaks, so wrapping and cutting can
    // be read without looking at pixels.
    const QStringList shown = text->shownText().split('\n');
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith("Flagged (14): German")) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].endsWith(QStringLiteral("…")));
    // Both lines start at the text's leading edge, not the second under the names.
    QImage image(text->size(), QImage::Format_ARGB32_Premultiplied);
    // With a transparent image and only the children drawn, no background gets in, so a pixel that
    // isn't see-through belongs to the text.
    image.fill(Qt::transparent);
    text->render(&image, {}, {}, QWidget::DrawChildren);
    const int lineHeight = QFontMetrics(text->font()).lineSpacing();
    for (int row = 0; row < 2; ++row) {
        // Starts at the far right edge, so a line with nothing painted fails the check below
        // instead of passing as flush left.
        int left = image.width();
        for (int y = row * lineHeight; y < (row + 1) * lineHeight && y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 100) left = std::min(left, x);
        EXPECT_LE(left, 2) << "line " << row + 1;
    }
}

TEST_F(ScreenshotsView, TheSetUpHoldsTheStyleToTwoLinesAndListsProblemsInTheBadColour) {
    const std::filesystem::path dir = shots.path() / "en-US" / "iphone";
    std::filesystem::create_directories(dir);
    writePNGHeader((dir / "01.png").string(), 100, 100); // no iPhone's size
    server->setAppSetting("a", "screenshotDevices", "iphone", schedule.now());
    std::unique_ptr<ScreenshotsScreen> screen = openWithEnglishListing();
    screen->resize(1100, 900);
    // openWithEnglishListing() leaves the screen unshown and unsized, and the heights measured
    // below need a real layout.
    screen->show();
    screen->setupCard().disclosure().setExpanded(true, false);
    settle();
    // This list is used again for the style's description further down, so nothing in between may
    // rebuild the card and delete its labels.
    const auto labels = screen->setupCard().findChildren<ThemedLabel*>();
    const auto problem = std::find_if(labels.begin(), labels.end(), [](const ThemedLabel* label) {
        return label->text().startsWith("en-US/iphone ");
    });
    ASSERT_NE(problem, labels.end());
    EXPECT_EQ((*problem)->colorToken(), ColorToken::bad);
    const QStringList spoken = spokenNames(screen->setupCard());
    EXPECT_TRUE(spoken.contains("iPhone: 1 problem"))
        << "a set is heard with its device: " << spoken.join(" | ").toStdString();
    // No style has been chosen, so the default, "framed", is the one described. Its text comes
    // from the same source as the screen's, and the label is found by comparing the whole of it.
    const QString style = QString::fromStdString(ScreenshotSetTexts::templateDescription("framed"));
    const auto description = std::find_if(labels.begin(), labels.end(),
                                          [&](const ThemedLabel* label) { return label->text() == style; });
    ASSERT_NE(description, labels.end());
    EXPECT_LE((*description)->height(), 2 * (*description)->fontMetrics().lineSpacing() + 2)
        << "the style's description takes at most two lines";

    // A device pill turns on with the quick spring.
    // Each style is one element for a screen reader, the chosen one selected.
    QStringList styles;
    for (QAbstractButton* button : screen->setupCard().findChildren<QAbstractButton*>()) {
        if (qobject_cast<PresetPill*>(button)) continue; // a device, selected while chosen
        QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(button);
        // Device pills have already been passed over, so what is selectable here is a style; the
        // name test keeps the default style in even if it lost its selectable state. Other
        // buttons, such as the folder check, drop out. A chosen style gets " *", giving "App with
        // headline (default) *".
        if (!heard->text(QAccessible::Name).contains("(default)") && !heard->state().selectable) continue;
        styles << heard->text(QAccessible::Name) + (heard->state().selected ? " *" : "");
    }
    EXPECT_TRUE(styles.contains("App with headline (default) *")) << styles.join(", ").toStdString();
    EXPECT_EQ(styles.size(), 4) << styles.join(", ").toStdString();

    const auto pills = screen->setupCard().findChildren<PresetPill*>();
    const auto ipad = std::find_if(pills.begin(), pills.end(), [](const PresetPill* pill) {
        return pill->property("deviceID").toString() == "ipad";
    });
    ASSERT_NE(ipad, pills.end());
    // The hold stays on from here to the end of the test, covering the device pill and then the
    // two styles.
    Motion::setHeld(true);
    QTest::mouseClick(*ipad, Qt::LeftButton);
    settle();
    auto* spring = (*ipad)->findChild<QVariantAnimation*>();
    // The animation is looked for among the pill's own children, and its duration tells the quick
    // spring from another motion.
    EXPECT_TRUE(spring && spring->duration() == Motion::springy().duration);

    // So does a style: the one chosen and the one left both start from their old look.
    QAbstractButton* framed = nullptr;
    QAbstractButton* panorama = nullptr;
    for (QAbstractButton* button : screen->setupCard().findChildren<QAbstractButton*>()) {
        const QString name = QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
        if (name == "App with headline (default)") framed = button;
        if (name == "Panorama") panorama = button;
    }
    ASSERT_TRUE(framed && panorama);
    // Both looks are taken before the click: the chosen style as chosen, the other as not chosen.
    // They serve as the start of the motion and, swapped, as its end.
    const QImage framedChosen = framed->grab().toImage();
    const QImage panoramaLeft = panorama->grab().toImage();
    QTest::mouseClick(panorama, Qt::LeftButton);
    settle();
    // The model takes the new choice at once, while the held animations keep both buttons looking
    // exactly as they did before the click.
    EXPECT_EQ(screen->screenModel().templateID(), "panorama");
    EXPECT_EQ(panorama->grab().toImage(), panoramaLeft) << "on its way in";
    EXPECT_EQ(framed->grab().toImage(), framedChosen) << "on its way out";
    for (QAbstractButton* style : {framed, panorama}) {
        auto* turn = style->findChild<QVariantAnimation*>();
        ASSERT_TRUE(turn);
        EXPECT_EQ(turn->duration(), Motion::springy().duration);
        // Setting the clock to the full duration puts each button at its final look without
        // waiting in real time.
        turn->setCurrentTime(turn->duration());
    }
    // Inside the outline, beside the picture: the chosen fill, or none.
    const QPoint padding(4, panorama->height() / 2);
    // If the two fills were the same colour, the swapped comparisons below would hold even when
    // nothing had changed, so they must differ first. A single pixel is compared because the
    // styles' pictures and titles differ anyway.
    ASSERT_NE(framedChosen.pixelColor(padding), panoramaLeft.pixelColor(padding));
    EXPECT_EQ(panorama->grab().toImage().pixelColor(padding), framedChosen.pixelColor(padding));
    EXPECT_EQ(framed->grab().toImage().pixelColor(padding), panoramaLeft.pixelColor(padding));
    Motion::setHeld(false);
}

// Begins with the Mac as the only device, so that taking it away would leave none. The menu's
// ticks are compared with the model after each step.
TEST_F(ScreenshotsView, TheMoreMenuTicksTheLastDeviceAgainWhenItsUntickIsRefused) {
    server->setAppSetting("a", "screenshotDevices", "mac", schedule.now());
    auto screen = open();
    screen->setupCard().disclosure().setExpanded(true, false);
    settle();
    auto* menu = screen->setupCard().findChild<QMenu*>("screenshotsMoreDevices");
    ASSERT_TRUE(menu);
    const auto item = [&](const char* id) {
        for (QAction* action : menu->actions())
            if (action->property("deviceID").toString() == id) return action;
        // Cast so that both returns of the lambda have the same type; a plain nullptr would not
        // match the QAction* above.
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_TRUE(item("mac") && item("iphone-large"));
    EXPECT_TRUE(item("mac")->isChecked());
    EXPECT_FALSE(item("iphone-large")->isChecked());

    // A checkable action flips its own tick before anyone hears of the trigger, so a refused
    // untick leaves the menu wrong unless the screen sets the tick again.
    item("mac")->trigger(); // the only chosen device
    EXPECT_TRUE(screen->screenModel().hasDevice("mac"));
    EXPECT_TRUE(item("mac")->isChecked()) << "ticked again without reopening the menu";

    // With a second device chosen first, the Mac is no longer the last one, and the same trigger
    // that was refused above now goes through.
    item("iphone-large")->trigger();
    item("mac")->trigger();
    EXPECT_FALSE(screen->screenModel().hasDevice("mac"));
    EXPECT_FALSE(item("mac")->isChecked());
    // A choice made elsewhere (a pill) shows in the menu too.
    screen->screenModel().setDevice("mac", true);
    EXPECT_TRUE(item("mac")->isChecked());
}

TEST_F(ScreenshotsView, OneOtherLanguageOpensAtATime) {
    saveWords();
    auto screen = open();
    WordsCard& words = screen->wordsCard();
    ASSERT_TRUE(words.isVisibleTo(screen.get()));
    // The saved headline is "Plan" and "your day en-US" on two lines; the card joins them with a
    // space.
    EXPECT_TRUE(showsLabel(words, "Plan your day en-US")) << "the main language's headline on one line";
    EXPECT_FALSE(words.openLocale());
    // Each screenshot's words are heard as one element: its place, then its lines.
    const QStringList spoken = spokenNames(words);
    EXPECT_TRUE(spoken.contains("1, Plan your day en-US")) << spoken.join(" | ").toStdString();
    EXPECT_FALSE(spoken.contains("Plan your day en-US"));
    // Searches afresh on each call, so it finds whichever chip stands in the card now, even if a
    // refresh had replaced the first.
    const auto chip = [&](const char* locale) {
        for (auto* button : words.findChildren<QAbstractButton*>())
            if (button->property("wordsLocale").toString() == locale) return button;
        return static_cast<QAbstractButton*>(nullptr);
    };
    // A QPointer turns null when its widget is deleted, so comparing it later with a fresh search
    // shows whether the very same chip is still there, without a dangling pointer.
    const QPointer<QAbstractButton> french = chip("fr-FR");
    ASSERT_TRUE(french);
    // The divider above the other languages has 2 more than the card's 10 on either side.
    const auto* divider = words.findChild<Divider*>();
    ASSERT_TRUE(divider);
    // Measured from the divider's bottom edge to the top of the chips' container, both mapped into
    // the card: the card's spacing of 10 and 2 more make 12.
    EXPECT_EQ(french->parentWidget()->mapTo(&words, QPoint(0, 0)).y() -
                  divider->mapTo(&words, QPoint(0, divider->height())).y(),
              12);
    // A toggle for a screen reader: the language, its state, checked while open.
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(french.data());
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->text(QAccessible::Name), "French");
    EXPECT_FALSE(heard->text(QAccessible::Value).isEmpty());
    EXPECT_FALSE(heard->state().checked);
    const auto press = [&](const char* locale) {
        QTest::mouseClick(chip(locale), Qt::LeftButton);
        settle(); // the new block's widgets show on the next turn
    };
    press("fr-FR");
    EXPECT_EQ(words.openLocale(), "fr-FR");
    // The interface was fetched before the click and is read again here, which works because the
    // chip itself stays and only its state changes.
    EXPECT_TRUE(heard->state().checked);
    EXPECT_EQ(chip("fr-FR"), french) << "the pressed chip stays, updated in place";
    EXPECT_TRUE(showsLabel(words, "Plan your day")) << "the back-translation is the bold line";
    // Pressing another chip while one is open swaps the languages in one step; pressing the open
    // one, as further down, closes it and leaves none open.
    press("de-DE");
    EXPECT_EQ(words.openLocale(), "de-DE");
    EXPECT_FALSE(showsLabel(words, "Plan your day fr-FR"));
    press("de-DE");
    EXPECT_FALSE(words.openLocale());
}

// The other languages' chips are one Tab stop, the arrow keys going from chip to chip and Space
// opening the focused one, and a screen reader meets them as a table named by their label.
TEST_F(ScreenshotsView, TheOtherLanguagesChipsAreOneTabStopAndATable) {
    saveWords();
    auto screen = open();
    WordsCard& words = screen->wordsCard();
    auto* french = words.findChild<QAbstractButton*>("screenshotsWordsChip-fr-FR");
    auto* german = words.findChild<QAbstractButton*>("screenshotsWordsChip-de-DE");
    ASSERT_TRUE(french && german);
    ASSERT_EQ(french->y(), german->y()) << "side by side at this width";
    // Which language stands first is not what is being tested, so the chips are told apart by
    // position and the arrow key is sent from the left one.
    QAbstractButton* left = french->x() < german->x() ? french : german;
    QAbstractButton* right = left == french ? german : french;
    const auto stops = [&] {
        // Focus policies are sets of bits, so the Tab bit is masked out and compared; the two
        // answers add up to the number of chips that Tab stops at.
        return ((french->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) +
               ((german->focusPolicy() & Qt::TabFocus) == Qt::TabFocus);
    };
    EXPECT_EQ(stops(), 1);
    // A widget has the keyboard focus only in the active window, so without waiting for that the
    // hasFocus() checks could fail.
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    left->setFocus(Qt::TabFocusReason);
    QTest::keyClick(left, Qt::Key_Right);
    EXPECT_TRUE(right->hasFocus());
    // Moving by arrow hands the Tab stop on to the newly focused chip: there is still exactly one,
    // not two and not none.
    EXPECT_EQ(stops(), 1);
    QTest::keyClick(right, Qt::Key_Space);
    settle();
    EXPECT_EQ(words.openLocale(), right->property("wordsLocale").toString().toStdString());
    EXPECT_TRUE(right->hasFocus()) << "the pressed chip stays, with the focus";

    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(left->parentWidget());
    ASSERT_TRUE(grid && grid->tableInterface());
    EXPECT_EQ(grid->role(), QAccessible::Table);
    EXPECT_EQ(grid->text(QAccessible::Name), "Other languages");
    EXPECT_EQ(grid->tableInterface()->rowCount(), 1);
    EXPECT_EQ(grid->tableInterface()->columnCount(), 2) << "the label is no cell";
    // Row 0, column 1 is the right-hand chip. The cell must be the very interface Qt keeps for
    // that button, so a reader meets one element whether it comes by the table or by the focus.
    QAccessibleInterface* cell = grid->tableInterface()->cellAt(0, 1);
    ASSERT_TRUE(cell && cell->tableCellInterface());
    EXPECT_EQ(cell, QAccessible::queryAccessibleInterface(right));
    EXPECT_EQ(cell->text(QAccessible::Name), right == french ? "French" : "German");
    EXPECT_FALSE(cell->text(QAccessible::Value).isEmpty()) << "its state, as before";
    EXPECT_TRUE(cell->state().checked) << "open";
}

// A flagged language's detail (its reviewer and note) is in the bad colour, here and when opened.
TEST_F(ScreenshotsView, AFlaggedLanguageNamesItsReviewInTheBadColour) {
    saveWords();
    ScreenshotCopy saved = ScreenshotCopy::load("a", *server);
    saved.sets.at("fr-FR").sourceVersion = saved.sets.at("en-US").version; // written from the current words
    ScreenshotCopy::save(saved, "a", *server, schedule.now());
    // Loaded again so that the reviews below name the versions as they stand after the second
    // save.
    saved = ScreenshotCopy::load("a", *server);
    for (const char* locale : {"en-US", "fr-FR"}) {
        Review review;
        review.appID = "a";
        // The subject is made from the locale and the version of its words, so each review is tied
        // to the words saved just now.
        review.subject = ScreenshotCopy::reviewSubject(locale, saved.sets.at(locale).version);
        review.reviewer = "gemini";
        review.verdict = "flag";
        review.note = std::string("Too long in ") + locale;
        review.createdAt = schedule.now();
        server->saveReview(review);
    }
    auto screen = open();
    WordsCard& words = screen->wordsCard();
    // English, the main language, shows its words without a click; French shows its review detail
    // only once it is open.
    QTest::mouseClick(words.findChild<QAbstractButton*>("screenshotsWordsChip-fr-FR"), Qt::LeftButton);
    settle();
    for (const char* locale : {"en-US", "fr-FR"}) {
        // The detail is the reviewer, a colon and the note, such as "gemini: Too long in fr-FR".
        // The whole text is compared, so the label holds nothing else.
        const QString detail = QString("gemini: Too long in ") + locale;
        const auto labels = words.findChildren<ThemedLabel*>();
        const auto found = std::find_if(labels.begin(), labels.end(),
                                        [&](const ThemedLabel* label) { return label->text() == detail; });
        ASSERT_NE(found, labels.end()) << locale;
        EXPECT_EQ((*found)->colorToken(), ColorToken::bad) << locale;
    }
}

// Moves every animation under `root` to its end.
void finishWordsMotions(QWidget& root) {
    for (QVariantAnimation* animation : root.findChildren<QVariantAnimation*>())
        animation->setCurrentTime(animation->duration());
    QCoreApplication::processEvents();
}

TEST_F(ScreenshotsView, TheOpenLanguageRisesInWithItsKeptNoteAndFadesOutWithItsWords) {
    saveWordsFor({{"en-US", 1}, {"fr-FR", 1}}, "Lumo is a name");
    // Held before the screen opens, so that the block's way in and way out can each be looked at
    // before they have moved.
    Motion::setHeld(true);
    auto screen = open();
    WordsCard& words = screen->wordsCard();
    QAbstractButton* french = words.findChild<QAbstractButton*>("screenshotsWordsChip-fr-FR");
    ASSERT_TRUE(french);
    QTest::mouseClick(french, Qt::LeftButton);
    settle();
    auto* kept = words.findChild<ThemedLabel*>("screenshotsWordsKept");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->text(), "Kept on purpose: Lumo is a name");
    // Only direct children count, which proves that the pill and the note share one row instead of
    // merely lying in the same card.
    auto* pill = kept->parentWidget()->findChild<Pill*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(pill) << "the note stands in the language's header row, beside its state";
    // Two levels up: the note's parent is the header row, and that row's parent is the whole block
    // that rises and fades.
    QWidget* block = kept->parentWidget()->parentWidget();
    EXPECT_TRUE(block->graphicsEffect()) << "the block rises in";
    finishWordsMotions(words);
    // The effect belongs to the motion only and has to go once the motion ends.
    EXPECT_FALSE(block->graphicsEffect());

    QTest::mouseClick(words.findChild<QAbstractButton*>("screenshotsWordsChip-fr-FR"), Qt::LeftButton);
    settle();
    // The card counts the language as closed at once; the block that is still visible is only
    // fading out and no longer stands for an open language.
    EXPECT_FALSE(words.openLocale());
    EXPECT_TRUE(block->isVisible()) << "it fades where it stands";
    EXPECT_TRUE(showsLabel(*block, "Plan your day fr-FR")) << "with its words";
    finishWordsMotions(words);
    EXPECT_FALSE(block->isVisible());
    Motion::setHeld(false);
}

// The chip's fill comes in and its chevron turns with the spring its room opens with, read at one
// third, and both go back the same way.
TEST_F(ScreenshotsView, TheWordsChipsFillAndChevronMoveWithTheSpring) {
    saveWordsFor({{"en-US", 1}, {"fr-FR", 1}});
    auto screen = open();
    WordsCard& words = screen->wordsCard();
    auto* chip = words.findChild<WordsChip*>("screenshotsWordsChip-fr-FR");
    ASSERT_NE(chip, nullptr);
    ASSERT_EQ(chip->fill(), 0);
    Motion::setHeld(true);
    const auto atOneThird = [&] {
        // Takes in the fill's animation and the chevron's alike, as both live under the chip. Each
        // must last as long as the spring before it is set to one third.
        for (QVariantAnimation* moving : chip->findChildren<QVariantAnimation*>()) {
            EXPECT_EQ(moving->duration(), Motion::springy().duration);
            moving->setCurrentTime(moving->duration() / 3);
        }
    };
    // The same click opens on the first round and closes on the second, so one set of checks
    // covers both directions.
    for (const bool opening : {true, false}) {
        QTest::mouseClick(chip, Qt::LeftButton);
        settle();
        ASSERT_EQ(chip->isOpen(), opening);
        atOneThird();
        // The limits are wide on purpose: they say only that the fill and the chevron have left
        // one end and not reached the other, which holds when opening and when closing.
        EXPECT_GT(chip->fill(), 0.05) << opening;
        EXPECT_LT(chip->fill(), 0.95) << opening;
        EXPECT_GT(chip->chevron().angle(), 5) << opening;
        EXPECT_LT(chip->chevron().angle(), 175) << opening;
        finishWordsMotions(words);
        // Compared exactly: the spring may overshoot on its way but must end at 0 or 1, and the
        // chevron at 0 or 180.
        EXPECT_EQ(chip->fill(), opening ? 1 : 0);
        EXPECT_EQ(chip->chevron().angle(), opening ? 180 : 0) << "the chevron points up while open";
    }
    Motion::setHeld(false);
}

// The open language's note about words kept on purpose wraps in a narrow card rather than being cut.
TEST_F(ScreenshotsView, TheOpenLanguagesKeptNoteWrapsInANarrowCard) {
    saveWordsFor({{"en-US", 1}, {"fr-FR", 1}},
                 "Lumo, Vantor and every product name in the headlines stay as written");
    auto screen = open();
    // The narrow width forces the wrap, while the great height keeps the screen from squeezing the
    // card and cutting the note for another reason.
    screen->resize(620, 2400);
    WordsCard& words = screen->wordsCard();
    QTest::mouseClick(words.findChild<QAbstractButton*>("screenshotsWordsChip-fr-FR"), Qt::LeftButton);
    settle();
    // The motions are brought to their end before measuring, and the settle() after it lays the
    // note out at its final width.
    finishWordsMotions(words);
    settle();
    auto* kept = words.findChild<ThemedLabel*>("screenshotsWordsKept");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->shownText(), kept->text()) << "whole";
    EXPECT_GE(kept->height(), 2 * kept->fontMetrics().lineSpacing()) << "on more lines";
}

// A language's words open and close their room with the spring, and another language's words move
// it to their height, so the finished screenshots below move with the card instead of jumping.
TEST_F(ScreenshotsView, TheOpenLanguagesRoomMovesWithTheSpring) {
    // One French screenshot against nine German ones makes the German block clearly taller, so
    // moving from one to the other has a height to grow by.
    saveWordsFor({{"en-US", 1}, {"fr-FR", 1}, {"de-DE", 9}});
    Motion::setHeld(true);
    auto screen = open();
    screen->resize(1100, 2400); // room for every card at its own height
    settle();
    WordsCard& words = screen->wordsCard();
    const auto press = [&](const char* locale) {
        QTest::mouseClick(words.findChild<QAbstractButton*>(QString("screenshotsWordsChip-") + locale),
                          Qt::LeftButton);
        settle();
    };
    const auto runTo = [&](double fraction) {
        // The animations are looked up on each call, since a press can start new ones, and each
        // moves to the same fraction of its own duration.
        for (QVariantAnimation* moving : words.findChildren<QVariantAnimation*>())
            moving->setCurrentTime(static_cast<int>(moving->duration() * fraction));
        settle();
    };
    const int closed = words.height();
    press("fr-FR");
    runTo(0.25);
    const int opening = words.height();
    runTo(1);
    const int french = words.height();
    EXPECT_GT(opening, closed + 5) << "the room opens with the spring";
    // The room at a quarter must differ by more than 5 pixels from both ends, so a jump straight
    // to the new height fails, as does a room that hasn't moved.
    EXPECT_LT(opening, french - 5);

    press("de-DE");
    runTo(0.25);
    // Going straight from French to German starts at the French height; a room that closed first
    // and opened again would lie below it here.
    const int switching = words.height();
    runTo(1);
    const int german = words.height();
    EXPECT_GT(german, french + 40) << "nine screenshots' words take more rows";
    EXPECT_GT(switching, french + 5) << "the room grows to the new words with the spring";
    EXPECT_LT(switching, german - 5);

    press("de-DE");
    runTo(0.25);
    EXPECT_LT(words.height(), german - 5) << "closing moves the cards below back up with it";
    EXPECT_GT(words.height(), closed + 5);
    runTo(1);
    // Opening, switching and closing must leave no leftover space, so the height is compared
    // exactly with the one measured at the start.
    EXPECT_EQ(words.height(), closed);
    Motion::setHeld(false);
}

TEST_F(ScreenshotsView, TheGalleryShowsTheFinishedImagesOfTheMainLanguage) {
    for (const char* name : {"01.png", "02.png"}) {
        const std::filesystem::path dir = shots.path() / "en-US" / "iphone";
        std::filesystem::create_directories(dir);
        writePNGHeader((dir / name).string(), 1290, 2796);
    }
    auto screen = open();
    GalleryCard& gallery = screen->galleryCard();
    ASSERT_TRUE(gallery.isVisibleTo(screen.get()));
    EXPECT_TRUE(showsLabel(gallery, "Finished screenshots"));
    // The caption is the device's label and the number of its images, here 2 for the two files
    // written above.
    EXPECT_TRUE(
        showsLabel(gallery, QString::fromStdString(ScreenshotDevice::find("iphone")->label + " · 2")));

    const auto strips = gallery.findChildren<QListView*>();
    ASSERT_EQ(strips.size(), 1);
    // Turns null if the refresh below deletes the strip, which is how the test tells a kept strip
    // from a new one that looks the same.
    const QPointer<QListView> strip = strips.front();
    // A screen reader names each image by its file, as its tooltip does.
    QAccessibleInterface* images = QAccessible::queryAccessibleInterface(strip.data());
    ASSERT_TRUE(images);
    QStringList named;
    for (int child = 0; child < images->childCount(); ++child)
        named << images->child(child)->text(QAccessible::Name);
    EXPECT_TRUE(named.contains("01.png") && named.contains("02.png")) << named.join(", ").toStdString();
    gallery.refresh();
    EXPECT_TRUE(strip) << "a refresh that changes no image keeps the strip, its scroll and its tiles";

    // The strip is as tall as its row (a taller one stretches the tiles' boxes and the images drop
    // away from the caption); the scroll bar adds its height only while it shows, for more images
    // than the card is wide.
    const int row = strip->height();
    // Adds 18 files, 13.png to 30.png, to the two already there, which makes the 20 rows expected
    // below.
    for (int number = 3; number <= 20; ++number)
        writePNGHeader((shots.path() / "en-US" / "iphone" / (std::to_string(number + 10) + ".png")).string(),
                       1290, 2796);
    // The files were written behind the model's back, so it has to read the folder again before
    // the gallery can show them.
    screen->screenModel().reload();
    settle();
    const auto wider = gallery.findChildren<QListView*>();
    ASSERT_EQ(wider.size(), 1);
    ASSERT_EQ(wider.front()->model()->rowCount(), 20);
    // Makes sure that 20 images really are wider than the card; otherwise no scroll bar would show
    // and the height check would test something else.
    ASSERT_GT(wider.front()->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(wider.front()->height(), row + wider.front()->horizontalScrollBar()->sizeHint().height());
}

TEST_F(ScreenshotsView, PickingAGalleryLanguageMovesTheChoiceAcrossTheSamePills) {
    for (const char* locale : {"en-US", "fr-FR"}) {
        const std::filesystem::path dir = shots.path() / locale / "iphone";
        std::filesystem::create_directories(dir);
        writePNGHeader((dir / "01.png").string(), 1290, 2796);
    }
    Motion::setHeld(true);
    auto screen = open();
    const auto pills = screen->galleryCard().findChildren<PresetPill*>();
    ASSERT_EQ(pills.size(), 2);
    EXPECT_TRUE(pills[0]->isOn()) << "the main language first";
    QTest::mouseClick(pills[1], Qt::LeftButton);
    settle();
    // Compares the pointers in order, so pills built anew would fail even with the same texts.
    ASSERT_EQ(screen->galleryCard().findChildren<PresetPill*>(), pills) << "the pills stay to move";
    EXPECT_FALSE(pills[0]->isOn());
    // The choice itself changes at once; only the shade lags behind, held at the start of its
    // spring.
    EXPECT_TRUE(pills[1]->isOn());
    EXPECT_LT(pills[1]->shade(), 1.0) << "on its way with the spring";
    Motion::setHeld(false);
}

// Another language with other devices: its strips fade in over the last ones and the card's height
// moves with the pills' spring, read at one third.
TEST_F(ScreenshotsView, AnotherLanguagesStripsFadeInAndTheHeightMovesWithTheSpring) {
    server->setAppSetting("a", "screenshotDevices", "iphone,ipad", schedule.now());
    // English has one device's images and French two, so the change of language adds a strip and
    // the card has to grow.
    for (const auto& [locale, device] : {std::pair("en-US", "iphone"), std::pair("fr-FR", "iphone"),
                                         std::pair("fr-FR", "ipad")}) {
        const std::filesystem::path dir = shots.path() / locale / device;
        std::filesystem::create_directories(dir);
        writePNGHeader((dir / "01.png").string(), 1290, 2796);
    }
    auto screen = open();
    GalleryCard& gallery = screen->galleryCard();
    ExpandBox& box = gallery.strips();
    // The starting height is read before the hold begins, with the English strip fully laid out.
    const int english = box.height();
    const auto pills = gallery.findChildren<PresetPill*>();
    ASSERT_EQ(pills.size(), 2);
    Motion::setHeld(true);
    QTest::mouseClick(pills[1], Qt::LeftButton);
    settle();
    CrossFade* fade = CrossFade::over(box.content());
    ASSERT_NE(fade, nullptr) << "the French strips fade in over the English";
    EXPECT_EQ(fade->animation().duration(), Motion::springy().duration);
    // The fade and the height run on clocks of their own, so each is set to one third separately.
    fade->animation().setCurrentTime(fade->animation().duration() / 3);
    EXPECT_GT(fade->strength(), 0.05);
    EXPECT_LT(fade->strength(), 0.95);
    QVariantAnimation* growth = box.animation();
    ASSERT_NE(growth, nullptr);
    growth->setCurrentTime(growth->duration() / 3);
    settle();
    const int third = box.height();
    growth->setCurrentTime(growth->duration());
    settle();
    const int french = box.height();
    EXPECT_GT(french, english + 40) << "two devices' strips";
    EXPECT_GT(third, english + 2);
    // A third of the way must lie between the two heights, at least 2 pixels from either, so
    // neither a jump nor a box that stands still passes.
    EXPECT_LT(third, french - 2);
    Motion::setHeld(false);
}

// The busiest set-up (eight languages by every device) in the narrowest workspace there is: a window
// at its minimum width with the sidebar at its widest.
TEST_F(ScreenshotsView, FitsTheNarrowestWorkspaceWithTheSetUpClosedOrOpen) {
    ASCListing listing;
    for (const char* locale : {"en-US", "de-DE", "fr-FR", "ko", "nl-NL", "no", "zh-Hans", "zh-Hant"}) {
        ListingText language;
        language.locale = locale;
        language.subtitle = "Blitz and tournament timer for clubs, coaches and classrooms";
        language.keywords = "chess clock,blitz timer,tournament clock,fischer increment,bronstein delay";
        listing.languages.push_back(language);
    }
    std::string everyDevice;
    // Joins the device ids with commas and no spaces, the form the setting also has in
    // "iphone,ipad". Taking them from the model's list keeps this the busiest case when a device
    // is added.
    for (const ScreenshotDevice& device : ScreenshotDevice::all())
        everyDevice += (everyDevice.empty() ? "" : ",") + device.id;
    server->setAppSetting("a", "screenshotDevices", everyDevice, schedule.now());
    saveWords();
    model().setSelectedAppID("a");
    settle();
    stage().setListing(listing);
    settle();
    QScrollArea page; // as the workspace shows a step
    // The area gives the screen its own width but never less than the screen's minimum. A screen
    // wider than the viewport therefore means that something in it refuses to shrink.
    page.setWidgetResizable(true);
    page.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* screen = static_cast<ScreenshotsScreen*>(StepScreens::make(Step::screenshots, model(), app));
    // The area takes ownership of the screen here, so it is held by a plain pointer and goes when
    // `page` does.
    page.setWidget(screen);
    // 759 pixels wide, the narrow width this test is about.
    page.resize(1100 - 340 - 1, 700);
    page.show();
    settle();
    EXPECT_LE(screen->width(), page.viewport()->width()) << "closed";

    screen->setupCard().disclosure().setExpanded(true, false);
    settle();
    EXPECT_LE(screen->width(), page.viewport()->width()) << "open";
    auto* grid = screen->setupCard().findChild<SetsGrid*>();
    ASSERT_TRUE(grid);
    QWidget* cells = grid->widget();
    std::vector<QRect> shown;
    for (QWidget* part : cells->findChildren<QWidget*>()) {
        // The label inside a pill lies within the pill's own rectangle and would count as an
        // overlap, so the parts of a pill are passed over and the pill stands for them.
        if (!part->isVisibleTo(cells) || qobject_cast<Pill*>(part->parentWidget())) continue;
        if (auto* pill = qobject_cast<Pill*>(part))
            EXPECT_GE(pill->width(), pill->sizeHint().width()) << pill->text().toStdString() << " is cut";
        else if (!qobject_cast<QLabel*>(part))
            continue;
        // Mapped into the grid's widget, so that cells with different parents can be compared in
        // one set of coordinates.
        shown.push_back(QRect(part->mapTo(cells, QPoint(0, 0)), part->size()));
    }
    // Each of the eight languages gives four parts and one for each device; with five devices that
    // would be 8 × 9 = 72. A wrong number means that the filter above missed cells, and the
    // overlap check would then say little.
    ASSERT_EQ(shown.size(), 8u * (2 + 2 + ScreenshotDevice::all().size()));
    // Compares each pair once, with j starting after i, so that a cell is never checked against
    // itself.
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i].intersects(shown[j])) << "cells " << i << " and " << j << " overlap";
    // Shows that the grid really is too wide for its card in this set-up, and that it takes up the
    // excess by scrolling while the screen stays within the page.
    EXPECT_GT(cells->width(), grid->viewport()->width()) << "the grid scrolls inside its card";
}

} // namespace
} // namespace lumo::testing
