/*
 * Checks small points of look in the parts around the main window: digit widths, written titles,
 * spacing, line counts and button styles. Each test builds the part it looks at directly on the
 * fixture's model, without a main window, and reads its fonts, geometry or painted text. Apps are
 * put on the server before makeModel(), so that the model finds them. Where positions matter, the
 * widget is sized and shown and events run once before anything is measured.
 */
#include "ModelFixture.h"
#include "PaintedTexts.h"
#include "app/model/AppModel.h"
#include "app/ui/window/AgentActivityBar.h"
#include "app/ui/allapps/AllAppsView.h"
#include "app/ui/sidebar/AppList.h"
#include "app/ui/sidebar/VantorAppDetail.h"
#include "app/ui/window/WorkspaceFooter.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "store/AgentActivity.h"

#include <QListView>

namespace lumo::testing {
namespace {

class FrameDetailsTest : public ModelFixture {
protected:
    // Gives the first label with exactly this text, or null, which the caller has to assert
    // against.
    static ThemedLabel* labelReading(QWidget& parent, const QString& text) {
        for (ThemedLabel* label : parent.findChildren<ThemedLabel*>())
            if (label->text() == text) return label;
        return nullptr;
    }
    // Only the families and the pixel size are compared, so a font of another weight passes as
    // well.
    static bool hasEqualWidthDigits(const QFont& font, TextStyle style) {
        const QFont tabular = Theme::tabularFont(style);
        return font.families() == tabular.families() && font.pixelSize() == tabular.pixelSize();
    }
};

// Figures that stand in a column or change in place keep their digits one width apart: the
// sidebar's downloads, the agent bar's time, a service app's figures.
TEST_F(FrameDetailsTest, FiguresAreWrittenWithDigitsOfEqualWidth) {
    addApp("chess", "Chess Clock");
    makeModel();
    model().start();
    settle();
    stage().setDownloads30({{"chess", 1234}});
    AppList sidebar(model());
    sidebar.resize(260, 400);
    sidebar.show();
    QCoreApplication::processEvents();
    const PaintedTexts painted(sidebar);
    // Searching for "234" finds the figure 1234 with or without a separator after the 1. The font
    // comes from the text as painted.
    const PaintedTexts::Text* downloads = painted.containing("234");
    ASSERT_NE(downloads, nullptr);
    EXPECT_TRUE(hasEqualWidthDigits(downloads->font, TextStyle::caption)) << "the sidebar's downloads";

    AgentActivity::record(*server, "claude", "add_keywords", "chess", "Added 3 keywords", true, "languages",
                          schedule.now());
    advance(2);
    AgentActivityBar bar(model());
    bar.resize(1000, 40);
    // The bar is never shown in this test, so it is refreshed by hand to take in the activity
    // recorded above.
    bar.refresh();
    EXPECT_TRUE(hasEqualWidthDigits(bar.timeText().font(), TextStyle::caption)) << "the bar's time";

    // The entry is filled in by hand rather than taken from the sidebar, so the detail can be
    // tested without a service app in the model.
    SidebarOrder::Entry entry;
    entry.id = "vantor:p1";
    entry.name = "Photo Frame";
    entry.downloads = 1234;
    VantorAppDetail detail(model(), entry);
    ThemedLabel* figure = nullptr;
    for (ThemedLabel* label : detail.findChildren<ThemedLabel*>())
        if (label->text().contains("234")) figure = label;
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->font(), Theme::tabularFont(26, QFont::Bold)) << "a service app's downloads";
}

// The sidebar's group titles read as they are written, not upper-cased.
TEST_F(FrameDetailsTest, SidebarGroupTitlesReadAsWritten) {
    addApp("chess", "Chess Clock");
    addApp("notes", "Field Notes");
    makeModel();
    model().start();
    settle();
    AppList sidebar(model());
    sidebar.resize(260, 400);
    sidebar.show();
    QCoreApplication::processEvents();
    const PaintedTexts painted(sidebar);
    // A title painted as "IN LUMO" fails here either way: the search does not find it, or the
    // comparison below does not match.
    const PaintedTexts::Text* title = painted.containing("Lumo");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "In Lumo");
}

// The agent bar's divider is a short rule between the time and the Follow switch, not the
// bar's full height.
TEST_F(FrameDetailsTest, TheAgentBarsDividerIsSixteenHigh) {
    addApp("chess", "Chess Clock");
    makeModel();
    model().start();
    settle();
    AgentActivity::record(*server, "claude", "add_keywords", "chess", "Added 3 keywords", true, "languages",
                          schedule.now());
    advance(2);
    AgentActivityBar bar(model());
    bar.resize(1000, 40);
    bar.show();
    bar.refresh();
    QCoreApplication::processEvents();
    // The divider one pixel wide is the upright one. The bar is 40 high, so a height of 16 cannot
    // be mistaken for a rule that fills it.
    Divider* divider = nullptr;
    for (Divider* line : bar.findChildren<Divider*>())
        if (line->width() == 1) divider = line;
    ASSERT_NE(divider, nullptr);
    EXPECT_EQ(divider->height(), 16);
}

// The gate's heading is one block: its title and its explanation 6 apart.
TEST_F(FrameDetailsTest, TheGatesTitleAndTextStandTogether) {
    makeModel();
    VantorGate gate(model());
    gate.resize(1000, 800);
    gate.show();
    QCoreApplication::processEvents();
    ThemedLabel* title = labelReading(gate, "Sign in with Vantor");
    ThemedLabel* text = nullptr;
    // The explanation is long, so it is found by its opening words.
    for (ThemedLabel* label : gate.findChildren<ThemedLabel*>())
        if (label->text().startsWith("Lumo reads your apps")) text = label;
    ASSERT_NE(title, nullptr);
    ASSERT_NE(text, nullptr);
    // QRect::bottom() is the last row inside the rectangle, so 1 more is taken off to get the real
    // gap of 6. The icon's check below adds that 1 instead.
    EXPECT_EQ(text->geometry().top() - title->geometry().bottom() - 1, 6);
    EXPECT_EQ(title->geometry().top() - 18, gate.findChild<QLabel*>("programIcon")->geometry().bottom() + 1)
        << "the icon 18 above";
}

// What runs is told on one line; a message may take two.
TEST_F(FrameDetailsTest, TheFooterTellsWhatRunsOnOneLine) {
    const TrackedApp app = addApp("a", "Alpha");
    makeModel();
    WorkspaceFooter footer(model(), app);
    footer.resize(700, 60);
    footer.show();
    const std::string longText =
        "Uploading the screenshots of every language to App Store Connect, one set after the other, "
        "and then the texts of every listing that changed since the last upload";
    // The height of one line is rounded up, and the checks allow 2 more pixels, so small
    // differences in font metrics do not count as a second line.
    const int oneLine = static_cast<int>(std::ceil(QFontMetricsF(footer.status().font()).lineSpacing()));
    // The same text is shown first as busy and then as a message, so only its kind can explain the
    // different heights at a width of 300.
    stage().setBusy(longText);
    QCoreApplication::processEvents();
    EXPECT_LE(footer.status().heightForWidth(300), oneLine + 2) << "busy: one line";
    // Busy is cleared before the message is set, so that the second measurement is of the message
    // alone.
    stage().setBusy(std::nullopt);
    model().setMessage(longText);
    QCoreApplication::processEvents();
    EXPECT_GT(footer.status().heightForWidth(300), oneLine + 2) << "a message: two lines";
}

// The one action of a row or a detail has the look of its weight: "Answer" and "Start" are the
// prominent actions, "Open Settings…" a link.
TEST_F(FrameDetailsTest, ActionsTakeTheKitsStyles) {
    TrackedApp alpha = addApp("a", "Alpha");
    alpha.storeID = 42; // live without a known release: a question for the owner
    // storeID was set on a local copy; it has to be saved before the model is made and started, or
    // the app would raise no question and there would be no "Answer" button.
    server->saveApp(alpha);
    makeModel();
    model().start();
    settle();
    AllAppsView view(model());
    ActionButton* answer = nullptr;
    for (ActionButton* button : view.findChildren<ActionButton*>())
        if (button->text() == "Answer") answer = button;
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->style(), ActionButton::Style::prominent);

    // This entry has no downloads figure, and nothing in the test connects App Store Connect,
    // which is the state that offers the way to Settings.
    SidebarOrder::Entry entry;
    entry.id = "vantor:p1";
    entry.name = "Photo Frame";
    VantorAppDetail detail(model(), entry);
    ActionButton* settings = nullptr;
    for (ActionButton* button : detail.findChildren<ActionButton*>())
        if (button->text() == "Open Settings…") settings = button;
    ASSERT_NE(settings, nullptr) << "App Store Connect is not connected: the way to Settings";
    EXPECT_EQ(settings->style(), ActionButton::Style::link);
    EXPECT_EQ(settings->font(), Theme::font(TextStyle::callout));
}

} // namespace
} // namespace lumo::testing
