/*
 * Checks the main window, from the arithmetic that places it to a click in its sidebar. The two
 * WindowFrame tests only pass rectangles through static functions and need no window. The others
 * share one fixture, which sets up an updater and builds the window on the first call of window().
 * Tests that need apps, keywords or a token put them in place before that call and before the
 * model starts. They then follow how selecting an app changes the title, the status line and the
 * view on the right.
 */
#include "ModelFixture.h"
#include "app/ui/allapps/AllAppsView.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/overview/MoverRow.h"
#include "app/ui/overview/OverviewScreen.h"
#include "app/ui/sidebar/AppList.h"
#include "app/ui/sidebar/SidebarListModel.h"
#include "app/ui/table/SortableTable.h"
#include "app/ui/window/AppWorkspace.h"
#include "app/ui/window/MainWindow.h"
#include "app/ui/window/RootView.h"
#include "app/ui/window/WindowFrame.h"
#include "app/ui/window/WorkspaceFooter.h"
#include "app/updater/LumoUpdater.h"
#include "app/updater/UpdateConfiguration.h"
#include "base/CurlHTTPClient.h"

#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

namespace lumo::testing {
namespace {

TEST(WindowFrame, ClampsIntoTheVisibleArea) {
    // The usable area runs from 0 to 1440 across and from 25 to 900 down. The second frame is
    // moved to x = 1440 - 1280 = 160 and y = 25, the third to x = 0 and y = 900 - 820 = 80. The
    // size changes only when the frame is larger than the area.
    const QRect visible(0, 25, 1440, 875);
    const struct {
        QRect frame;
        QRect expected;
    } cases[] = {
        {{100, 50, 1280, 820}, {100, 50, 1280, 820}},  // inside: untouched
        {{900, 10, 1280, 820}, {160, 25, 1280, 820}},  // off to the right and above: moved in
        {{-3000, 600, 1280, 820}, {0, 80, 1280, 820}}, // on a screen since removed
        {{50, 50, 2000, 1200}, {0, 25, 1440, 875}},    // larger than the screen: shrunk
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowFrame::clamped(c.frame, visible), c.expected);
}

// The expected size is the smaller of 1100 × 720 and the screen less the frame's margins. With
// margins of 1, 30, 1 and 1, a screen of 1024 × 740 leaves 1022 × 709. In the last row 10 - 40 is
// negative, so each side is raised to 1.
TEST(WindowFrame, TheLeastSizeFitsTheScreen) {
    const struct {
        QRect visible;
        QMargins frame;
        QSize expected;
    } cases[] = {
        {{0, 25, 1440, 875}, {}, {1100, 720}},           // room to spare: the usual least size
        {{0, 0, 1024, 740}, {}, {1024, 720}},            // a 1024-wide screen under a panel
        {{0, 0, 1024, 740}, {1, 30, 1, 1}, {1022, 709}}, // with the frame's edges
        {{1280, 0, 800, 600}, {}, {800, 600}},           // a small second screen
        {{0, 0, 10, 10}, {20, 20, 20, 20}, {1, 1}},      // nonsense stays a size
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowFrame::minimumSize(c.visible, c.frame), c.expected) << c.visible.width();
}

class MainWindowTest : public ModelFixture {
protected:
    void SetUp() override {
        LumoUpdater::Services services;
        // The info holds a feed address and no signing key, which is why the updater stays off and
        // names the missing key as its reason.
        services.info = {{"feedURL", QString::fromUtf8(UpdateConfiguration::feedURL())}};
        // Every variable reads as unset, so the environment of the machine running the tests
        // cannot change the updater.
        services.environment = [](const std::string&) { return std::optional<std::string>(); };
        // The schedule and the settings are passed as plain pointers to what the base fixture
        // holds. Base members are destroyed after those of this class, so they outlive the
        // updater.
        services.schedule = &schedule;
        services.http = std::make_shared<CurlHTTPClient>();
        services.settings = defaults.get();
        services.currentVersion = "0.1.0";
        services.folder = folder.file("Updates");
        updater = std::make_unique<LumoUpdater>(std::move(services));
        updater->start();
    }

    // The window is built on the first call and reused afterwards, so a test can prepare its data
    // before the window exists.
    MainWindow& window() {
        if (!window_) window_ = std::make_unique<MainWindow>(model(), *updater, *defaults);
        return *window_;
    }

    // Separators are skipped and the ampersands of the keyboard shortcuts stay in the text, so
    // expected titles must include them.
    static std::vector<QString> titles(const QMenu& menu) {
        std::vector<QString> result;
        for (const QAction* action : menu.actions())
            if (!action->isSeparator()) result.push_back(action->text());
        return result;
    }

    // The title must match with its ampersand. The function returns a reference and so cannot
    // report a missing menu with null; it throws, which GoogleTest reports as a failed test.
    QMenu& menuNamed(const QString& title) {
        for (QAction* action : window().menuBar()->actions())
            if (action->text() == title) return *action->menu();
        throw std::runtime_error("no menu " + title.toStdString());
    }

    // Members are destroyed in reverse order, so the window goes before the updater it was given
    // by reference. Keep window_ declared last.
    std::unique_ptr<LumoUpdater> updater;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(MainWindowTest, MenusFollowTheDesktopsConventions) {
    EXPECT_EQ(window().windowTitle(), "Vantor Lumo");
    EXPECT_EQ(titles(menuNamed("&File")),
              (std::vector<QString>{"Check Keywords Now", "&Close Window", "&Quit"}));
    EXPECT_EQ(titles(menuNamed("&Edit")), std::vector<QString>{"&Preferences…"});
    // "Check for Updates…" stands right after the About item.
    EXPECT_EQ(titles(menuNamed("&Help")), (std::vector<QString>{"&About Vantor Lumo", "Check for Updates…"}));
    EXPECT_EQ(window().checkKeywordsAction().shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_EQ(menuNamed("&File").actions().last()->shortcut(), QKeySequence(QKeySequence::Quit));
}

TEST_F(MainWindowTest, TheWindowCarriesTheProgramsIcon) {
    const QImage shown = window().windowIcon().pixmap(64, 64).toImage();
    // A window without an icon gives a null image, so this is ruled out before a pixel is read.
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(32, 24).name(), QStringLiteral("#ffd43b"));
}

TEST_F(MainWindowTest, TheWindowFitsItsScreenAndTheStatusLineShowsOnlyOutsideTheWorkspace) {
    addApp("a", "Alpha");
    addApp("b", "Beta");
    environment["LUMO_VANTOR_TOKEN"] = "member-token";
    window().show();
    model().start();
    settle();
    const QRect visible = window().screen()->availableGeometry();
    // The window's least size may not exceed the screen's, so the bound is the smaller of the two
    // and the test also holds on a small screen.
    EXPECT_LE(window().minimumWidth(), std::min(WindowFrame::leastWidth, visible.width()));
    EXPECT_LE(window().minimumHeight(), std::min(WindowFrame::leastHeight, visible.height()));
    EXPECT_TRUE(visible.contains(window().frameGeometry())) << "every button stays on the screen";

    EXPECT_FALSE(window().statusBar()->isVisible()) << "no empty strip";
    // One message is followed through two places: the status bar while all apps are selected, then
    // the workspace's footer once an app is chosen, when the bar hides again.
    model().setMessage("Checked 3 keywords.");
    ASSERT_EQ(model().selectedAppID(), AppModel::allApps);
    EXPECT_TRUE(window().statusBar()->isVisible()) << "all apps has no footer to say it";
    model().setSelectedAppID("a");
    settle();
    ASSERT_NE(window().rootView().workspace(), nullptr);
    EXPECT_FALSE(window().statusBar()->isVisible()) << "the workspace's footer says it";
    EXPECT_EQ(window().rootView().workspace()->footer().status().text(), "Checked 3 keywords.");
}

TEST_F(MainWindowTest, UpdatesStayOffWithTheReasonAsHelp) {
    EXPECT_FALSE(window().checkForUpdatesAction().isEnabled());
    EXPECT_EQ(window().checkForUpdatesAction().toolTip(), "This build has no update signing key.");
}

TEST_F(MainWindowTest, ClickingAnAppShowsItsKeywords) {
    addApp("a", "Alpha");
    addApp("b", "Beta");
    // Beta gets keywords in two countries and Alpha none, which decides their order in the
    // sidebar.
    addKeyword("b", "us", "beta term", {9, 4});
    addKeyword("b", "de", "beta wort", {12});
    environment["LUMO_VANTOR_TOKEN"] = "member-token";
    window().resize(1100, 720);
    window().show();
    model().start();
    settle();
    EXPECT_EQ(window().rootView().state(), RootView::State::split);
    EXPECT_EQ(model().selectedAppID(), AppModel::allApps);
    ASSERT_NE(window().rootView().allAppsView(), nullptr);
    EXPECT_EQ(window().rootView().allAppsView()->table().model()->rowCount(), 2);

    QListView& sidebar = window().rootView().sidebar().list();
    // Beta has more countries, so it comes first in "In Lumo".
    const QModelIndex beta = sidebar.model()->index(window().rootView().sidebar().rows().rowOf("b"), 0);
    // Two rows stand before Beta, so being first in its group means row 2.
    EXPECT_EQ(beta.row(), 2);
    // An item view takes its mouse events on the viewport, and visualRect() is in the viewport's
    // coordinates, so the click lands in the middle of Beta's row as a user's would.
    QTest::mouseClick(sidebar.viewport(), Qt::LeftButton, {}, sidebar.visualRect(beta).center());
    settle();
    EXPECT_EQ(model().selectedAppID(), "b");
    AppWorkspace* workspace = window().rootView().workspace();
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(window().windowTitle(), "Beta");
    EXPECT_NE(qobject_cast<OverviewScreen*>(&workspace->screen()), nullptr);
    // The picture is only for looking at; whether it was saved does not affect the test.
    window().grab().save(QStringLiteral(LUMO_BUILD_DIR "/window-app-offscreen.png"));
}

TEST_F(MainWindowTest, OverviewMovesShowTheSharedRankAndMoveTexts) {
    addApp("b", "Beta");
    // Ranks run from the older check to the newer: 9 then 4 is a climb of 5, a single 12 has
    // nothing before it, and 5 followed by nullopt has left the results.
    addKeyword("b", "us", "climbing", {9, 4});
    addKeyword("b", "us", "fresh", {12});
    addKeyword("b", "us", "gone", {5, std::nullopt});
    environment["LUMO_VANTOR_TOKEN"] = "member-token";
    window().show();
    model().start();
    settle();
    model().setSelectedAppID("b");
    settle();
    ASSERT_NE(window().rootView().workspace(), nullptr);
    auto* overview = qobject_cast<OverviewScreen*>(&window().rootView().workspace()->screen());
    ASSERT_NE(overview, nullptr);
    // The first check has nothing to compare with, so only the two that moved are listed, dropping
    // out of the results counting as the bigger move.
    const auto rows = overview->findChildren<MoverRow*>();
    const struct {
        const char* term;
        const char* line;
        const char* badge;
        const char* badgeHelp;
    } cases[] = {
        {"gone", "#5 → —", "lost", "Not in the results now, in them at the last check"},
        {"climbing", "#9 → #4", "▲5", "5 places up since the last check"},
    };
    // The count is asserted first because the loop indexes rows by case; the cases stand in the
    // order the rows are expected in.
    ASSERT_EQ(rows.size(), 2);
    for (size_t i = 0; i < std::size(cases); ++i) {
        QStringList texts;
        QString badgeHelp;
        for (const ThemedLabel* label : rows[static_cast<qsizetype>(i)]->findChildren<ThemedLabel*>()) {
            texts << label->text();
            // The help text is taken from the label that carries the badge. Without such a label
            // it stays empty, so the last check fails for a missing badge as well as for a wrong
            // tooltip.
            if (label->text() == QString::fromUtf8(cases[i].badge)) badgeHelp = label->toolTip();
        }
        EXPECT_TRUE(texts.contains(QString::fromUtf8(cases[i].term))) << texts.join(" | ").toStdString();
        EXPECT_TRUE(texts.contains(QString::fromUtf8(cases[i].line))) << texts.join(" | ").toStdString();
        EXPECT_EQ(badgeHelp, QString::fromUtf8(cases[i].badgeHelp)) << cases[i].term;
    }
}

} // namespace
} // namespace lumo::testing
