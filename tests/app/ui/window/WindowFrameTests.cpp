// The window's frame and shared components as widgets, offscreen: the root's three states, the
// sidebar, the workspace with its step bar, agent bar and footer, the all-apps table, the
// workspace-only app detail, app icons, and screenshots of each in light and dark.
#include "FirstBaselines.h"
#include "HeldMotion.h"
#include "ModelFixture.h"
#include "SpokenTree.h"
#include "app/model/PortfolioModel.h"
#include "app/model/allapps/AllAppsTable.h"
#include "app/model/sync/VantorSync.h"
#include "app/ui/allapps/AllAppsListModel.h"
#include "app/ui/allapps/AllAppsView.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/AppIcon.h"
#include "app/ui/components/Fades.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/LiveDot.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Popover.h"
#include "app/ui/components/ProgramIcon.h"
#include "app/ui/components/PulseClock.h"
#include "app/ui/components/RowHover.h"
#include "app/ui/components/SegmentedPicker.h"
#include "app/ui/components/SortHeader.h"
#include "app/ui/components/StatGroup.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/TemplateMock.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/overview/OverviewScreen.h"
#include "app/ui/sidebar/AppList.h"
#include "app/ui/sidebar/SidebarListModel.h"
#include "app/ui/sidebar/VantorAppDetail.h"
#include "app/ui/window/AgentActivityBar.h"
#include "app/ui/window/AppWorkspace.h"
#include "app/ui/window/RootView.h"
#include "app/ui/window/StepBar.h"
#include "app/ui/window/WorkspaceFooter.h"
#include "fakes/FakeHTTPServer.h"
#include "store/AgentActivity.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QBuffer>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVariantAnimation>
#include <algorithm>
#include <atomic>

namespace lumo::testing {
namespace {

// Moves every started one-shot animation under `root` to the fraction of its time (1 = its end).
void runAnimationsTo(QObject& root, double fraction) {
    // The search goes through all depths but leaves out `root` itself. Stopped animations stay
    // where they are, and so do those that repeat, since a fraction of their time means no end.
    // The time is cut to whole milliseconds: a quarter of 310 ms becomes 77.
    for (QVariantAnimation* animation : root.findChildren<QVariantAnimation*>())
        if (animation->loopCount() == 1 && animation->state() != QAbstractAnimation::Stopped)
            animation->setCurrentTime(static_cast<int>(animation->duration() * fraction));
    // Delivers the layout and paint events the jump posted, so that sizes and pixels read next
    // belong to the new moment.
    QCoreApplication::processEvents();
}

// An animation moved to its full time stops by itself, which runs whatever waits for its end.
// Objects that then ask for deleteLater() would outlive a plain processEvents() call, so their
// deletion is forced here; the checks that a finished CrossFade is gone depend on it.
void finishAnimations(QObject& root) {
    runAnimationsTo(root, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A product in the shape the fake workspace lists it. The slug is made from the id, so "p2"
// becomes "p2-slug", the form that star requests and the sidebar's "vantor:p2-slug" row use.
// Without a track id the appStore object is left out altogether instead of being sent empty.
nlohmann::json workspaceProduct(const std::string& id, const std::string& name, bool starred,
                                std::optional<std::string> trackID = std::nullopt) {
    nlohmann::json product = {
        {"id", id}, {"slug", id + "-slug"}, {"name", name}, {"type", "app"}, {"isStarred", starred}};
    if (trackID) product["appStore"] = {{"trackId", *trackID}};
    return product;
}

// Holds one window over the fixture's model. A test stores its apps, calls signInTo() if it wants
// the split view, then start(); without signInTo() the window stops at the gate. Several tests
// name a local variable `workspace` for the app's workspace widget, which hides the fake server of
// the same name below.
class WindowFrameView : public ModelFixture {
protected:
    // Signed in through the environment to a fake workspace with the given products.
    void signInTo(const std::vector<nlohmann::json>& products) {
        // Has to come before start(), because the address and token are put into the environment
        // that the model signs in with. The products keep the order given here, which lets tests
        // reach them by position, as in products()[1].
        workspace.on("GET", "/v1/products", FakeResponse::json({{"products", products}}));
        environment["LUMO_VANTOR_URL"] = workspace.baseURL();
        environment["LUMO_VANTOR_TOKEN"] = "member-token";
        // An empty object stands for a member with no key stored, so the request gets a
        // well-formed answer.
        workspace.on("GET", "/v1/member/lumo/apple-ads-key", FakeResponse::json(nlohmann::json::object()));
    }

    // Built at the first call and kept until TearDown(), so a test can size it before start(), as
    // the narrow-window test does, or look at its blank state first.
    RootView& root() {
        if (!root_) {
            root_ = std::make_unique<RootView>(model());
            root_->resize(1280, 800);
            root_->show();
        }
        return *root_;
    }

    // The window exists before the model starts, so it has to reach its gate or split state by
    // following the model's changes, not by reading a finished state when built.
    void start() {
        root();
        model().start();
        settle();
    }

    // The widget at rest, in light and in dark.
    void snapshot(QWidget& widget, const std::string& name) {
        // Motion is ended first, so that a picture never catches a fade or a slide halfway.
        finishAnimations(widget);
        for (const bool dark : {false, true}) {
            Appearance::shared().setOverride(dark);
            QCoreApplication::processEvents();
            shoot(widget, name + (dark ? "-dark" : ""));
        }
        // The override is process-wide. It is left at light, not removed, so later colour checks
        // in the same test compare against the light palette.
        Appearance::shared().setOverride(false);
    }

    // Under a real X server the picture is what the screen shows, overlays and all.
    static void shoot(QWidget& widget, const std::string& name) {
        // grab() paints the widget by itself and would miss popovers and other separate windows.
        // The screen is read only where the platform is xcb and the widget is a window; elsewhere,
        // as on the offscreen platform, grab() is used.
        const bool onScreen = QGuiApplication::platformName() == QLatin1String("xcb") && widget.isWindow();
        // A change of appearance repaints in several rounds of events before the screen has it.
        if (onScreen) QTest::qWait(100);
        const QPixmap shot = onScreen ? widget.screen()->grabWindow(widget.winId()) : widget.grab();
        shot.save(QString::fromStdString(std::string(LUMO_BUILD_DIR "/") + name + ".png"));
    }

    // Matches the whole text and passes over hidden buttons, so a button that exists but is not
    // shown counts as absent. Returns null when there is none, which callers must check before
    // use.
    static QAbstractButton* buttonNamed(QWidget& parent, const QString& text) {
        for (QAbstractButton* button : parent.findChildren<QAbstractButton*>())
            if (button->text() == text && button->isVisible()) return button;
        return nullptr;
    }

    // The window refers to the model, so it goes first. The appearance is set back here too,
    // because a failed ASSERT leaves a test before its own reset and would hand dark colours to
    // the next one.
    void TearDown() override {
        root_.reset();
        closeModel();
        Appearance::shared().setOverride(false);
    }

    FakeHTTPServer workspace;
    std::unique_ptr<RootView> root_;
};

// No token is set, so starting the model leads from blank to the gate. Pressing sign-in then
// fails, and the button must be enabled again so that the person can try once more.
TEST_F(WindowFrameView, RootShowsBlankThenGateThenSplit) {
    EXPECT_EQ(root().state(), RootView::State::blank);
    start();
    EXPECT_EQ(root().state(), RootView::State::gate);
    // The sign-in reaches no server here: the gate says why under the button.
    QTest::mouseClick(&root().gate().signIn(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(root().gate().failure().isVisible());
    EXPECT_TRUE(root().gate().failure().text().startsWith("Sign-in didn't finish: "))
        << root().gate().failure().text().toStdString();
    EXPECT_TRUE(root().gate().signIn().isEnabled());
    snapshot(root(), "window-gate");
}

// Goes through the sidebar in one session: grouping, a refused star, colours, hover, the detail
// page and search. The parts build on each other, since the row rectangles and the error footer
// from the early steps are used again later.
TEST_F(WindowFrameView, SidebarGroupsStarsAndSelection) {
    addApp("chess", "Chess Clock Pro: Timer", {"us", "de"});
    addApp("notes", "Field Notes", {"us"});
    signInTo({workspaceProduct("p1", "Chess Clock Pro", true, "chess"),
              workspaceProduct("p2", "Photo Frame", false)});
    // The refusal that the star click further down runs into.
    workspace.on("PATCH", "/v1/products/p2-slug", FakeResponse{403, {}, "{\"error\":\"forbidden\"}"});
    start();
    ASSERT_EQ(root().state(), RootView::State::split);
    SidebarListModel& rows = root().sidebar().rows();
    std::vector<QString> shown;
    for (int row = 0; row < rows.rowCount(); ++row)
        shown.push_back(rows.index(row).data().toString());
    // The product with track id "chess" and the stored app "chess" become one row, under the
    // workspace's shorter name and in the starred group. "Field Notes" has no product and "Photo
    // Frame" has no stored app, so they fall into the other two groups.
    EXPECT_EQ(shown, (std::vector<QString>{"All apps", "Starred", "Chess Clock Pro", "In Lumo", "Field Notes",
                                           "Other apps", "Photo Frame"}));

    // Clicking the star of a workspace app sends it; the refusal puts it back and the footer says why.
    QListView& list = root().sidebar().list();
    // The rectangle is used again below to select the same row. That works because the refused
    // star leaves the row where it was.
    const QRect photo = list.visualRect(rows.index(rows.rowOf("vantor:p2-slug")));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, SidebarDelegate::starRect(photo).center());
    settle();
    // Product 1 is "Photo Frame", the second one given to signInTo().
    EXPECT_FALSE(model().vantor().products()[1].isStarred);
    ASSERT_TRUE(model().vantor().productsError());
    EXPECT_TRUE(model().vantor().productsError()->starts_with("Couldn't change the star in Vantor: "));
    const auto* retry = root().sidebar().findChild<ActionButton*>("retryProducts");
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->style(), ActionButton::Style::link) << "a link in the caption font, as the footer asks";
    EXPECT_EQ(retry->font().pixelSize(), Theme::font(TextStyle::caption).pixelSize());
    // The footer's error holds to 3 lines, the last one cut with "…", however long the reason.
    auto* problem = retry->parentWidget()->findChild<ThemedLabel*>();
    ASSERT_NE(problem, nullptr);
    // Six copies of the sentence need far more than three lines at a width of 160, so the limit is
    // really reached. The height must be at least three line spacings and at most 2 pixels more.
    problem->setText(QStringLiteral("Couldn't change the star in Vantor: the server said more than fits here.").repeated(6));
    const int line = QFontMetrics(problem->font()).lineSpacing();
    EXPECT_LE(problem->heightForWidth(160), 3 * line + 2);
    EXPECT_GE(problem->heightForWidth(160), 3 * line);

    // A starred app's star is the desktop's yellow, in either appearance.
    const QRect chessStar = SidebarDelegate::starRect(list.visualRect(rows.index(rows.rowOf("chess"))));
    // The star does not fill its rectangle and its edges are blended with the row, so the scan
    // asks for at least one pixel of the exact yellow instead of testing a fixed point.
    for (const bool dark : {false, true}) {
        Appearance::shared().setOverride(dark);
        QCoreApplication::processEvents();
        const QImage shot = list.viewport()->grab().toImage();
        bool yellow = false;
        for (int x = chessStar.left(); x <= chessStar.right(); ++x)
            for (int y = chessStar.top(); y <= chessStar.bottom(); ++y)
                yellow = yellow || shot.pixelColor(x, y) == Theme::color(ColorToken::yellow, dark);
        EXPECT_TRUE(yellow) << (dark ? "dark" : "light");
    }
    Appearance::shared().setOverride(false);

    // A row under the pointer takes the kit's hover fill, the accent fill of every row that reacts.
    {
        // The extra scope ends the hold on motion before the rest of the test goes on.
        const HeldMotion held;
        const QRect notes = list.visualRect(rows.index(rows.rowOf("notes")));
        QTest::mouseMove(list.viewport(), notes.center());
        runAnimationsTo(list, 1);
        EXPECT_EQ(list.viewport()->grab().toImage().pixelColor(notes.left() + 8, notes.center().y()),
                  Theme::color(ColorToken::accentFill));
        // Takes the pointer off the row, so that its fill is not part of the later picture.
        QTest::mouseMove(list.viewport(), QPoint(list.viewport()->width() / 2, list.viewport()->height() - 2));
        runAnimationsTo(list, 1);
    }

    // Selecting the workspace-only app shows its detail; the member's token connects App Store
    // Connect, and the workspace knows no App Store id for the app.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, photo.topLeft() + QPoint(40, 10));
    settle();
    ASSERT_NE(root().vantorAppDetail(), nullptr);
    EXPECT_TRUE(root().vantorAppDetail()->actionText().startsWith("Vantor has no App Store ID for"))
        << root().vantorAppDetail()->actionText().toStdString();
    EXPECT_FALSE(root().vantorAppDetail()->looking());
    snapshot(root(), "window-vantor-app");
    // The star leads its words as a symbol and is read as the words alone.
    auto* star = root().vantorAppDetail()->findChild<ActionButton*>("starButton");
    ASSERT_NE(star, nullptr);
    // The symbol and the spoken name are checked apart: a symbol drawn as part of the button's
    // text would be read out with the word.
    EXPECT_EQ(star->symbol(), "star");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(star)->text(QAccessible::Name), "Star");
    EXPECT_TRUE(unnamedButtons(root()).isEmpty()) << unnamedButtons(root()).join(", ").toStdString();

    // A search of spaces hides "All apps"; a search that matches nothing shows the placeholder.
    root().sidebar().search().setText("  ");
    // The first row is now the "Starred" title, so spaces filter out no group although they count
    // as a search.
    EXPECT_EQ(rows.index(0).data().toString(), "Starred");
    root().sidebar().search().setText("zzz");
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_TRUE(root().sidebar().placeholder().isVisible());
}

// Reads the sidebar only through Qt's accessibility interfaces, the way a screen reader does, then
// stars and selects a row through the same interfaces without a pointer.
TEST_F(WindowFrameView, SidebarRowsAreHeardWithTheirDownloadsStarAndAgent) {
    addApp("chess", "Chess Clock Pro: Timer", {"us", "de"});
    signInTo({workspaceProduct("p1", "Chess Clock Pro", true, "chess"),
              workspaceProduct("p2", "Photo Frame", false)});
    workspace.on("PATCH", "/v1/products/p2-slug", FakeResponse::json({{"ok", true}}));
    start();
    // The stored app's downloads are keyed by its app id, those of the workspace-only app by its
    // product id "p2", not by the slug that its row id carries.
    stage().setDownloads30({{"chess", 1234}, {"p2", 12}});
    AgentActivity::record(*server, "claude", "add_keywords", "chess", "Added 3 keywords", true, "languages",
                          schedule.now());
    advance(2);
    // Has the rows work out their live marks again now that the clock has moved and the call is
    // recorded; the "claude is working" words checked below come from that.
    root().sidebar().rows().refreshDots();
    SidebarListModel& rows = root().sidebar().rows();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&root().sidebar().list());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->text(QAccessible::Name), "Apps") << "Tab into it says what it lists";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&root().sidebar().search())->text(QAccessible::Name),
              "Search apps")
        << "a field's placeholder alone names nothing";
    // Titles count as elements too, so a row number from rowOf() can be used directly as a child
    // index.
    ASSERT_EQ(list->childCount(), rows.rowCount()) << "one element per row";
    // "__all__" is the row id of "All apps", and the title of the first group stands right below
    // it.
    EXPECT_EQ(list->child(rows.rowOf("__all__") + 1)->role(), QAccessible::Heading);
    EXPECT_EQ(list->child(rows.rowOf("__all__") + 1)->text(QAccessible::Name), "Starred");

    const int chessRow = rows.rowOf("chess");
    const SidebarRow& chess = rows.rows()[static_cast<size_t>(chessRow)];
    QAccessibleInterface* chessItem = list->child(chessRow);
    EXPECT_EQ(chessItem->role(), QAccessible::ListItem);
    EXPECT_EQ(chessItem->text(QAccessible::Name), "Chess Clock Pro");
    const QString about = chessItem->text(QAccessible::Description);
    // Makes sure there is a real number to speak before its tooltip text is looked for in the
    // description.
    ASSERT_GT(chess.entry.downloads, 0);
    EXPECT_TRUE(about.contains(QString::fromStdString(SidebarRows::downloadsTooltip(chess.entry.downloads))))
        << about.toStdString();
    EXPECT_TRUE(about.contains("Starred")) << about.toStdString();
    EXPECT_TRUE(about.contains("claude is working")) << about.toStdString();
    // The second action names what it would do now: a starred row offers "Unstar", while the
    // unstarred row below takes "Star".
    EXPECT_EQ(chessItem->actionInterface()->actionNames(),
              (QStringList{QAccessibleActionInterface::pressAction(), "Unstar"}));

    // The star is reachable without a pointer: the row's own action stars it, as its menu does.
    const int photoRow = rows.rowOf("vantor:p2-slug");
    QAccessibleInterface* photoItem = list->child(photoRow);
    EXPECT_FALSE(photoItem->text(QAccessible::Description).contains("Starred"));
    photoItem->actionInterface()->doAction("Star");
    settle();
    EXPECT_TRUE(model().vantor().products()[1].isStarred);
    // Starring can move the row to another group, so its number and its element are looked up
    // again instead of using the old ones.
    photoItem = list->child(rows.rowOf("vantor:p2-slug"));
    EXPECT_TRUE(photoItem->text(QAccessible::Description).contains("Starred"));
    photoItem->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_EQ(model().selectedAppID(), std::optional<std::string>("vantor:p2-slug"));
    EXPECT_TRUE(photoItem->state().selected);
}

// Follows one app through the workspace: step bar, agent bar with its history, then footer. App
// "b" is selected while calls are recorded on "a", so the bar has another app to name.
TEST_F(WindowFrameView, WorkspaceStepsAgentBarAndFooter) {
    addApp("a", "Alpha");
    addApp("b", "Beta", {"us", "fr"});
    addKeyword("b", "us", "beta term", {9, 4});
    signInTo({});
    start();
    model().setSelectedAppID("b");
    settle();
    AppWorkspace* workspace = root().workspace();
    ASSERT_NE(workspace, nullptr);
    // The screen's object name is the app id and the step's number, "b-0" on the overview and
    // "b-2" on languages, so a different name shows that the screen was replaced.
    EXPECT_EQ(workspace->screen().objectName(), "b-0");

    // Step bar: a click changes the step and replaces the screen; the selected step changes nothing.
    QSignalSpy changes(&model(), &AppModel::changed);
    QTest::mouseClick(&workspace->stepBar().item(Step::languages), Qt::LeftButton);
    EXPECT_EQ(model().step(), Step::languages);
    EXPECT_EQ(workspace->screen().objectName(), "b-2");
    EXPECT_TRUE(
        QAccessible::queryAccessibleInterface(&workspace->stepBar().item(Step::languages))->state().selected)
        << "a screen reader hears which step shows";
    EXPECT_FALSE(
        QAccessible::queryAccessibleInterface(&workspace->stepBar().item(Step::overview))->state().selected);
    // Only signals sent after this point count: choosing the step already shown must announce
    // nothing, or the screen could be rebuilt for no reason.
    changes.clear();
    QTest::mouseClick(&workspace->stepBar().item(Step::languages), Qt::LeftButton);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(workspace->footer().status().text(), "2 countries tracked.");
    // The footer's button leads on to the next step, here from languages to screenshots.
    QTest::mouseClick(&workspace->footer().action(), Qt::LeftButton);
    EXPECT_EQ(model().step(), Step::screenshots);

    // A narrow bar keeps every step with its tooltip but titles only on the selected one.
    workspace->stepBar().resize(500, 44);
    // A higher layout number leaves more out; at 500 pixels the bar has come to 3, where
    // unselected steps have no title and the tooltip must name them.
    EXPECT_EQ(workspace->stepBar().layoutShown(), 3);
    EXPECT_FALSE(workspace->stepBar().item(Step::overview).showsTitle());
    EXPECT_EQ(workspace->stepBar().item(Step::overview).toolTip(), "Overview");

    // The agent bar appears with a call and follows the newest one.
    AgentActivityBar& bar = workspace->activityBar();
    EXPECT_FALSE(bar.isVisible());
    // Two calls at the same moment, a success and then a failure. The bar must take its text,
    // colour and failure mark from the second one.
    AgentActivity::record(*server, "claude", "add_keywords", "a", "Added 3 keywords", true, "languages",
                          schedule.now());
    AgentActivity::record(*server, "codex", "submit_review", "a", "Reviewed fr-FR", false, "appText",
                          schedule.now());
    advance(2);
    bar.refresh();
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.summary().text(), "Reviewed fr-FR");
    EXPECT_EQ(bar.summary().colorToken(), ColorToken::bad);
    EXPECT_TRUE(bar.failed().isVisible());
    EXPECT_TRUE(bar.appChip().isVisible()) << "the call was on another app";
    EXPECT_TRUE(bar.dot().active());
    // Both calls were made at the moment before advance(2), which gives the "2 s ago"; the count
    // covers the last two minutes.
    EXPECT_EQ(bar.timeText().text(), "2 calls in 2 min · 2 s ago");
    QTest::mouseClick(&bar.follow(), Qt::LeftButton);
    EXPECT_TRUE(model().portfolio().followAgents());
    const int symbolSize = bar.history().iconSize().width();
    // Icons cannot be compared as such, so both are drawn at the button's own size and the
    // pictures are compared.
    EXPECT_EQ(bar.history().icon().pixmap(symbolSize).toImage(),
              Symbols::icon("clock.arrow.circlepath", Theme::color(ColorToken::text), symbolSize)
                  .pixmap(symbolSize)
                  .toImage());
    EXPECT_EQ(bar.history().toolButtonStyle(),
              bar.compact() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    QTest::mouseClick(&bar.history(), Qt::LeftButton);
    ASSERT_NE(bar.historyPopover(), nullptr);
    AgentHistory* history = bar.historyList();
    EXPECT_EQ(history->subtitle().text(), "Last 2 calls · claude, codex");
    EXPECT_EQ(history->rowCount(), 2);
    {
        // The extra scope keeps these pointers away from the list's later rebuild. findChild()
        // gives whichever label it meets first, so the text is asserted to be sure it is the
        // headline before baselines are measured.
        const auto* failures = history->findChild<Pill*>();
        ASSERT_TRUE(failures && failures->isVisible());
        const auto* headline = history->findChild<QLabel*>();
        ASSERT_EQ(headline->text(), "Agent activity");
        EXPECT_EQ(firstBaseline(*history, *failures->findChild<QLabel*>()),
                  firstBaseline(*history, *headline))
            << "the failures pill stands on the headline's baseline";
    }
    const QRect screen = bar.history().screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(bar.historyPopover()->frameGeometry())) << "the popover stays on screen";
    // The open list follows the activity as the watch replaces it.
    AgentActivity::record(*server, "gemini", "submit_review", "b", "Reviewed de-DE", false, "screenshots",
                          schedule.now());
    // Nothing is refreshed by hand here: moving the clock is enough for the open list to take in
    // the third call, and the same `history` object shows it.
    advance(2);
    EXPECT_EQ(history->rowCount(), 3);
    EXPECT_EQ(history->subtitle().text(), "Last 3 calls · claude, codex, gemini");
    bar.historyPopover()->close();

    // The footer shows the busy text with a dot, a message with Dismiss, then the guide again.
    stage().setBusy("Checking keywords…");
    EXPECT_EQ(workspace->footer().status().text(), "Checking keywords…");
    EXPECT_TRUE(workspace->footer().dot().isVisible());
    stage().setProgress(0.5);
    EXPECT_TRUE(workspace->footer().progress().isVisible());
    // The message is set while the busy text still shows. Clearing the busy text then has to
    // reveal it, so a message that arrives during work is not lost.
    model().setMessage("Done.");
    stage().setBusy(std::nullopt);
    EXPECT_EQ(workspace->footer().status().text(), "Done.");
    // A text with a long unbroken name is cut inside the footer, the action button stays in view,
    // and the whole text shows on hover.
    const std::string longName = "Version " + std::string(400, '7') + " is live.";
    // The 400 digits offer no place to break a line, so a label that did not cut its text would
    // ask for a huge width and push the button out.
    model().setMessage(longName);
    // Lays the footer out at once; otherwise the geometry read below could still be that of the
    // shorter message.
    workspace->footer().layout()->activate();
    QCoreApplication::processEvents();
    EXPECT_LE(workspace->footer().action().geometry().right(), workspace->footer().width());
    EXPECT_TRUE(workspace->footer().action().isVisible());
    EXPECT_EQ(workspace->footer().status().toolTip().toStdString(), longName);
    EXPECT_EQ(static_cast<ActionButton&>(workspace->footer().dismiss()).style(), ActionButton::Style::link);
    QTest::mouseClick(&workspace->footer().dismiss(), Qt::LeftButton);
    EXPECT_EQ(workspace->footer().status().text(), "Screenshots are optional for each update.");
    // Undoes the narrow width set earlier, so the picture shows the full bar.
    workspace->stepBar().resize(workspace->width(), 44);
    snapshot(root(), "window-workspace");
    // The newest call is already 2 seconds old, so it is now 132 seconds old and past the two
    // minutes that the bar covers.
    advance(130);
    bar.refresh();
    // present() drops at once while the widget stays visible until its closing motion ends, so
    // code that needs to know whether there is activity cannot go by visibility.
    EXPECT_FALSE(bar.present());
    EXPECT_TRUE(bar.isVisible()) << "the bar sinks away";
    finishAnimations(root());
    EXPECT_FALSE(bar.isVisible()) << "calls two minutes old leave the bar";
}

// Changes a stored app behind an open workspace and reloads. The text, the button and the
// workspace's own copy of the record must all follow.
TEST_F(WindowFrameView, TheWorkspaceFollowsAChangedAppRecord) {
    addApp("a", "Alpha");
    addKeyword("a", "us", "alpha term", {9});
    signInTo({});
    start();
    model().setSelectedAppID("a");
    settle();
    // Looks the screen up afresh at each call, because the changed record may replace it and a
    // kept pointer could then dangle.
    const auto overview = [&] { return root().workspace()->findChild<OverviewScreen*>(); };
    const auto shows = [&](const QString& text) {
        for (const ThemedLabel* label : overview()->findChildren<ThemedLabel*>())
            if (label->text() == text) return true;
        return false;
    };
    ASSERT_NE(overview(), nullptr);
    EXPECT_TRUE(shows("keywords tracked in 1 country"));
    EXPECT_FALSE(overview()->checkNowButton().isEnabled()) << "no App Store id yet";

    // A copy is changed and saved through the server; the model learns of it only through
    // reloadApps().
    TrackedApp changed = model().portfolio().apps().front();
    changed.countries = {"us", "fr"};
    changed.storeID = 42;
    server->saveApp(changed);
    model().reloadApps();
    settle();
    ASSERT_NE(overview(), nullptr);
    EXPECT_TRUE(shows("keywords tracked in 2 countries"));
    EXPECT_TRUE(overview()->checkNowButton().isEnabled());
    // Compares the whole record, so a field that no label shows cannot stay stale unnoticed.
    EXPECT_EQ(root().workspace()->app(), changed);
}

// Every button a person can reach on the frame and on the overview and review steps has a name a
// screen reader can say.
TEST_F(WindowFrameView, EveryButtonOfTheFrameAndItsStepsIsNamed) {
    // The store ids and a release dated 10 * 86400 seconds, ten days, before the test's clock give
    // the screens more to show than a bare app would.
    TrackedApp alpha = addApp("a", "Alpha", {"us", "de"});
    alpha.ascID = "123";
    alpha.storeID = 42;
    server->saveApp(alpha);
    server->saveRelease("a", "2.0", schedule.now() - 10 * 86400, "owner", std::nullopt);
    addKeyword("a", "us", "alpha term", {12, 9, 7});
    addApp("b", "Beta");
    signInTo({});
    start();
    model().setSelectedAppID(AppModel::allApps);
    settle();
    // Checked before an app is selected, since the all-apps page gives way to the workspace after
    // that.
    EXPECT_TRUE(unnamedButtons(root()).isEmpty())
        << "all apps: " << unnamedButtons(root()).join(", ").toStdString();
    model().setSelectedAppID("a");
    settle();
    for (const Step step : {Step::overview, Step::review}) {
        model().setStep(step);
        settle();
        EXPECT_TRUE(unnamedButtons(root()).isEmpty())
            << static_cast<int>(step) << ": " << unnamedButtons(root()).join(", ").toStdString();
    }
}

// Sorts, resets, filters and opens an app on the all-apps page, leaving the page and coming back
// in between to see what is remembered.
TEST_F(WindowFrameView, AllAppsSortsFiltersAndOpensApps) {
    addApp("a", "Alpha");
    addApp("b", "Beta");
    addApp("c", "Gamma");
    addKeyword("c", "us", "gamma term", {20, 3});
    signInTo({});
    // The remembered sort is shared by the whole process, so another test may have left one
    // behind. It has to be cleared before start() builds the view that reads it.
    TableSort::remembered().erase(AllAppsTable::tableID);
    start();
    AllAppsView* view = root().allAppsView();
    ASSERT_NE(view, nullptr);
    AllAppsListModel& rows = view->rows();
    ASSERT_EQ(rows.rowCount(), 3);
    SortHeader* score = view->findChild<SortHeader*>("score");
    ASSERT_NE(score, nullptr);
    QTest::mouseClick(score, Qt::LeftButton);
    EXPECT_EQ(rows.sort(), (TableSort{"score", false}));
    // Only "Gamma" has a keyword with ranks. In this sort `false` puts the highest first, so the
    // app with a score leads.
    EXPECT_EQ(rows.rows().front().app.id, "c") << "the only app with a score first";
    QCoreApplication::processEvents();
    auto* reset = view->findChild<SortReset*>();
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(reset->isVisible());
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(rows.sort(), AllAppsTable::defaultSort());
    EXPECT_FALSE(reset->isVisible());
    // The sort is remembered when the view is built again.
    rows.setSort({"app", false});
    // Leaving the page can take its view away, so `view`, `rows`, `score` and `reset` must not be
    // used from here on; the code below asks the root for the view again.
    model().setSelectedAppID("a");
    settle();
    model().setSelectedAppID(std::string(AppModel::allApps));
    settle();
    ASSERT_NE(root().allAppsView(), nullptr);
    EXPECT_EQ(root().allAppsView()->rows().sort(), (TableSort{"app", false}));

    // Picking "Worked on by Lumo" with nothing sent shows the empty message.
    QTest::mouseClick(&root().allAppsView()->filter().segment(0), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(model().portfolio().appsFilter(), AppsFilter::workedOn);
    ASSERT_NE(root().allAppsView(), nullptr);
    EXPECT_EQ(root().allAppsView()->rows().rowCount(), 0);
    model().setAppsFilter(AppsFilter::all);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents(); // the page built after the change lays itself out

    // A click on a row opens the app on its overview; the row under the pointer eases its fill in.
    model().setStep(Step::pricing);
    QListView& table = root().allAppsView()->table();
    // A screen reader hears each row by the app's name, then every cell it paints.
    QAccessibleInterface* spokenRow = QAccessible::queryAccessibleInterface(&table)->child(2);
    // The remembered sort by app name runs backwards, Gamma, Beta, Alpha, so "Alpha" is row 2. The
    // hover and the click below use the same number.
    ASSERT_NE(spokenRow, nullptr);
    EXPECT_EQ(spokenRow->text(QAccessible::Name), "Alpha");
    const QString cells = spokenRow->text(QAccessible::Description);
    for (const char* part : {"Stage ", "Score ", "Downloads ", "Next check "})
        EXPECT_TRUE(cells.contains(QLatin1String(part))) << part << " in " << cells.toStdString();
    QTest::mouseMove(table.viewport(), table.visualRect(table.model()->index(2, 0)).center());
    auto* hover = table.findChild<RowHover*>();
    ASSERT_NE(hover, nullptr);
    EXPECT_EQ(hover->hoveredRow(), 2);
    finishAnimations(table);
    // Once its animation has ended the fill stands at full strength, 1.
    EXPECT_EQ(hover->strength(2), 1);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                      table.visualRect(table.model()->index(2, 0)).center());
    settle();
    EXPECT_EQ(model().selectedAppID(), "a");
    // The step was set to pricing just before, so finding the overview proves that opening a row
    // sets the step and does not merely leave it alone.
    EXPECT_EQ(model().step(), Step::overview);
}

// With motion held, the fade between two orders can be looked at on its first frame, partway and
// after its end.
TEST_F(WindowFrameView, AllAppsNewOrderFadesInOverTheOldInsideTheQuickSpring) {
    const HeldMotion held;
    addApp("a", "Alpha");
    addApp("b", "Beta");
    signInTo({});
    TableSort::remembered().erase(AllAppsTable::tableID);
    start();
    AllAppsView* view = root().allAppsView();
    ASSERT_NE(view, nullptr);
    SortHeader* name = view->findChild<SortHeader*>();
    ASSERT_NE(name, nullptr);
    QTest::mouseClick(name, Qt::LeftButton);
    QCoreApplication::processEvents(); // the header row is built again for the new sort
    // over() gives the fade lying on a widget, or null when there is none; the rest of the test
    // uses that null as the sign that the motion is finished.
    CrossFade* fade = CrossFade::over(view->tableScroll());
    ASSERT_NE(fade, nullptr) << "a header click fades the old order out";
    EXPECT_EQ(fade->animation().duration(), Motion::springy().duration);
    EXPECT_EQ(fade->strength(), 1) << "the first frame still shows the old order";
    // A quarter of the spring's 310 ms, so the old order must be partly gone by now but not yet
    // fully.
    runAnimationsTo(*fade, 0.25);
    EXPECT_GT(fade->strength(), 0);
    EXPECT_LT(fade->strength(), 1);
    finishAnimations(*view);
    EXPECT_EQ(CrossFade::over(view->tableScroll()), nullptr);
    auto* reset = view->findChild<SortReset*>();
    ASSERT_NE(reset, nullptr);
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_NE(CrossFade::over(view->tableScroll()), nullptr) << "reset moves alike";
}

// Gives the page too little width and an overlong name, then checks what must stay in view, what
// may scroll and how tall the row may grow.
TEST_F(WindowFrameView, AllAppsFitsANarrowWindowAndOnlyItsTableScrolls) {
    const std::string longName =
        "Alpha Planner: the day planner with a name long enough to need two lines and more to be cut";
    TrackedApp alpha = addApp("a", longName);
    alpha.storeID = 42; // live without a known release: a question for the owner
    server->saveApp(alpha);
    addApp("b", "Beta");
    addKeyword("b", "us", "beta term", {9, 4});
    signInTo({});
    // Sized before start(), so the page is built at this width and is not a wide one made narrow
    // later.
    root().resize(1024, 740);
    start();
    QCoreApplication::processEvents(); // the table takes its measured width
    AllAppsView* view = root().allAppsView();
    ASSERT_NE(view, nullptr);
    // Moves the widget's rectangle into the page's coordinates and asks for the whole of it to be
    // inside; a button cut at the edge does not pass.
    const auto inView = [view](const QWidget* widget) {
        return view->rect().contains(QRect(widget->mapTo(view, QPoint()), widget->size()));
    };
    QAbstractButton* answer = buttonNamed(*view, "Answer");
    ASSERT_NE(answer, nullptr);
    EXPECT_TRUE(inView(answer));
    const QString heard = QAccessible::queryAccessibleInterface(answer)->text(QAccessible::Name);
    // "Answer: " is 8 characters long, so more than 10 means that at least 3 characters of the
    // question follow.
    EXPECT_TRUE(heard.startsWith("Answer: ") && heard.size() > 10)
        << "heard with its question: " << heard.toStdString();
    EXPECT_TRUE(inView(view->findChild<StatGroup*>()));
    EXPECT_GT(view->tableScroll().horizontalScrollBar()->maximum(), 0) << "the table scrolls on its own";

    QListView& table = view->table();
    EXPECT_EQ(table.verticalScrollBar()->maximum(), 0) << "as tall as its rows";
    const auto& rows = view->rows().rows();
    // The row is found by its app id, because its place depends on the sort.
    const auto first =
        std::find_if(rows.begin(), rows.end(), [](const AllAppsRow& row) { return row.app.id == "a"; });
    ASSERT_NE(first, rows.end());
    const QRect row = table.visualRect(table.model()->index(static_cast<int>(first - rows.begin()), 0));
    const int nameLine = QFontMetrics(Theme::font(TextStyle::body, QFont::Medium)).lineSpacing();
    const int captionLine = QFontMetrics(Theme::font(TextStyle::caption)).lineSpacing();
    EXPECT_GT(row.height(), AllAppsDelegate::rowHeight) << "the name wraps";
    // The bound is 10 pixels above and below, two name lines, a gap of 1 and two caption lines.
    // With lines of 18 and 15 pixels that would be 20 + 36 + 1 + 30 = 87; a third name line would
    // go past it.
    EXPECT_LE(row.height(), 2 * 10 + 2 * nameLine + 1 + 2 * captionLine) << "to two lines at most";

    const QPoint onName(row.left() + AllAppsWidths::inset + 38 + 4, row.center().y() - nameLine / 2);
    // The help event is sent straight to the viewport, which avoids waiting for the tooltip's
    // delay. Its point lies on the name, and the answer must be the full name although the painted
    // one is cut.
    QHelpEvent help(QEvent::ToolTip, onName, table.viewport()->mapToGlobal(onName));
    QCoreApplication::sendEvent(table.viewport(), &help);
    EXPECT_EQ(QToolTip::text().toStdString(), longName);
    // The tooltip belongs to the whole application, so it is hidden before the next test can read
    // it.
    QToolTip::hideText();
}

TEST_F(WindowFrameView, TheSignInGateShowsTheProgramsOwnIcon) {
    start();
    ASSERT_EQ(root().state(), RootView::State::gate);
    auto* icon = root().findChild<QLabel*>(QStringLiteral("programIcon"));
    ASSERT_NE(icon, nullptr);
    // The pixel checked below is placed as a share of the picture's height, not at a fixed point:
    // for a height of 192 it would be row 192 * 96 / 256 = 72.
    const QImage shown = icon->pixmap().toImage();
    EXPECT_EQ(shown, ProgramIcon::pixmap(96, 2).toImage());
    // The drawn picture itself, not an empty one: the light at its top is the icon's yellow.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() * 96 / 256).name(),
              QStringLiteral("#ffd43b"));
    snapshot(root(), "sign-in-gate");
}

// Uses the page's header as a witness: if it survives a reload the page was kept, and if it is
// deleted the page was built again.
TEST_F(WindowFrameView, AllAppsPageStaysUntilWhatItShowsChanges) {
    addApp("a", "Alpha");
    addApp("b", "Beta");
    addKeyword("a", "us", "alpha term", {7, 5});
    signInTo({});
    start();
    AllAppsView* view = root().allAppsView();
    ASSERT_NE(view, nullptr);
    // A QPointer turns null when its object is deleted. A raw pointer could not tell a kept header
    // from a new one that happens to get the same address.
    const QPointer<ScreenHeader> header = view->findChild<ScreenHeader*>();
    ASSERT_TRUE(header);
    // A reload announces every field again with the same values: the page is kept as it is.
    model().reloadApps();
    settle();
    EXPECT_TRUE(header);
    EXPECT_EQ(view->findChild<ScreenHeader*>(), header.data());

    addApp("c", "Gamma");
    model().reloadApps();
    settle();
    EXPECT_FALSE(header);
    // The view itself stays and only its content is replaced, so `view` may still be used here.
    // Exactly one header must remain, or the old content would still lie under the new.
    EXPECT_EQ(view->rows().rowCount(), 3);
    EXPECT_EQ(view->findChildren<ScreenHeader*>().size(), 1);
}

// An 8 by 8 blue picture whose corner pixel can be chosen. A transparent corner makes it an icon
// that brings its own shape, an opaque one a plain square.
QByteArray pngOf(const QColor& topLeft) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    image.setPixelColor(0, 0, topLeft);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Counts the downloads behind several icons to show when the cache shares a result and when it
// asks again. The cache is one shared object, so it is emptied before and after.
TEST(AppIcons, HttpsOnlyCachedOnceFailuresRetried) {
    IconCache& cache = IconCache::shared();
    cache.clear();
    // Atomic, so the count is right whichever thread the cache runs the fetch on.
    std::atomic<int> fetches{0};
    const QByteArray square = pngOf(Qt::blue);
    const QByteArray shaped = pngOf(Qt::transparent);
    // The function refers to this test's local variables, so it must be replaced before they go,
    // as is done at the end. For an unknown name it returns a web page, not nothing: the download
    // works and the failure comes from decoding it.
    cache.setFetch([&](const std::string& url) -> std::optional<std::string> {
        ++fetches;
        if (url.ends_with("square.png")) return square.toStdString();
        if (url.ends_with("shaped.png")) return shaped.toStdString();
        return std::string("<html>Not found</html>");
    });
    for (const char* refused : {"", "not a url", "http://example.com/square.png", "file:///etc/passwd"})
        EXPECT_FALSE(IconCache::fetchable(std::string(refused))) << refused;

    AppIcon icon(std::string("https://cdn.example.com/square.png"), 24, "acme");
    EXPECT_TRUE(QTest::qWaitFor([&] { return icon.hasIcon(); }));
    EXPECT_TRUE(icon.hasIcon());
    // The top-left pixel of this picture is opaque blue, so it counts as a plain square.
    EXPECT_FALSE(cache.cached("https://cdn.example.com/square.png")->shaped);
    // A different size for the same picture still makes no second download; the count below stays
    // at 1.
    AppIcon again(std::string("https://cdn.example.com/square.png"), 64, "acme");
    EXPECT_TRUE(again.hasIcon()) << "from the cache at once";
    EXPECT_EQ(fetches.load(), 1);

    AppIcon rounded(std::string("https://cdn.example.com/shaped.png"), 24, "b");
    EXPECT_TRUE(QTest::qWaitFor([&] { return rounded.hasIcon(); }));
    EXPECT_TRUE(cache.cached("https://cdn.example.com/shaped.png")->shaped);

    AppIcon broken(std::string("https://cdn.example.com/missing.png"), 24, "c");
    // Joins the widget's download, so the failure has been handed back once it is called.
    bool settled = false;
    // The receiver that the callback is tied to. It is declared before the request and lives to
    // the end of the test.
    QObject waiter;
    cache.icon(std::string("https://cdn.example.com/missing.png"), &waiter, [&](auto) { settled = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return settled; }));
    // One each for the square, the shaped and the missing picture. The waiter's request added none
    // because it joined the one already under way.
    EXPECT_EQ(fetches.load(), 3);
    QCoreApplication::processEvents();
    EXPECT_FALSE(broken.hasIcon());
    AppIcon retry(std::string("https://cdn.example.com/missing.png"), 24, "c");
    EXPECT_TRUE(QTest::qWaitFor([&] { return fetches.load() == 4; }));
    EXPECT_EQ(fetches.load(), 4) << "a failure is not kept";
    EXPECT_FALSE(IconCache::decode(""));
    // Drops the function that refers to the local variables, so nothing later in the process can
    // call it after they are gone.
    cache.setFetch([](const std::string&) { return std::nullopt; });
    cache.clear();
}

TEST(AppIcons, TheInitialIsTheFirstLetterTheFontsCanDraw) {
    const struct {
        const char* name;
        const char* initial;
    } cases[] = {
        {"chess clock", "C"}, {"🎯 Darts", "D"},   {"🎯🎲", "•"},    {"  élan", "É"},
        {"象棋", "象"},       {"1Password", "1"}, {"★ – ★", "•"}, {"𝔸lpha", "𝔸"},
    };
    // Emoji, symbols and spaces are passed over, a digit counts as an initial, a small letter is
    // made a capital, and a bullet stands in when nothing fits. The last case needs two UTF-16
    // units, so taking a single QChar would cut the letter in half.
    for (const auto& c : cases)
        EXPECT_EQ(AppIcon::initial(QString::fromUtf8(c.name)), QString::fromUtf8(c.initial)) << c.name;
}

TEST(SharedComponents, LiveDotInfoTipAndTemplateThumbnails) {
    QWidget row;
    // The dots are children of `row` yet live on the stack. They are declared after it, so they
    // are destroyed first and take themselves off its list before it would delete its children.
    LiveDot idle(7, false, ColorToken::accent, &row);
    LiveDot busy(7, true, ColorToken::bad, &row);
    row.show();
    EXPECT_FALSE(idle.ringShown());
    EXPECT_TRUE(busy.ringShown());
    EXPECT_EQ(busy.size(), QSize(7, 7));
    // A switch shared by all dots, so it is turned back right after the check; otherwise later
    // pulse tests would find no ring.
    LiveDot::setReduceMotion(true);
    EXPECT_FALSE(busy.ringShown());
    LiveDot::setReduceMotion(false);

    // Clicked as a person clicks, through the window: the second click first meets the open
    // popover, which closes, and must not open it again.
    QWidget tipWindow;
    auto* tip = new InfoTip("A long explanation of what the figure means.", &tipWindow);
    tip->move(40, 30);
    tipWindow.resize(200, 120);
    tipWindow.show();
    // The clicks go to the native window, so it has to be on screen before the first one is sent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tipWindow));
    EXPECT_EQ(tip->toolTip(), "A long explanation of what the figure means.");
    const QPoint onTip = tip->geometry().center();
    QTest::mouseClick(tipWindow.windowHandle(), Qt::LeftButton, {}, onTip);
    QCoreApplication::processEvents();
    ASSERT_TRUE(tip->isOpen());
    QTest::mouseClick(tipWindow.windowHandle(), Qt::LeftButton, {}, onTip);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tip->isOpen()) << "a second click on the button closes the popover";
    QTest::mouseClick(tipWindow.windowHandle(), Qt::LeftButton, {}, onTip);
    QCoreApplication::processEvents();
    EXPECT_TRUE(tip->isOpen()) << "and a third opens it again";
    QTest::mouseClick(tipWindow.windowHandle(), Qt::LeftButton, {}, QPoint(180, 110));
    QCoreApplication::processEvents();
    EXPECT_FALSE(tip->isOpen()) << "a click elsewhere closes it";

    // The panorama's tilted phone stays inside the thumbnail; the duo leaves its top clear.
    for (const char* id : {"framed", "panorama", "full-bleed", "duo", "feature-grid", "Panorama", ""}) {
        QImage image(300, 200, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // The canvas leaves 50 pixels free on both sides of the 300-pixel thumbnail. Columns 20
        // and 380 lie in those margins, so any paint found there has spilled out.
        QImage wide(400, 200, QImage::Format_ARGB32);
        wide.fill(Qt::transparent);
        {
            // The painter lives in its own scope because it has to finish before the picture's
            // pixels are read.
            QPainter painter(&wide);
            TemplateMock::paint(painter, QRectF(50, 0, 300, 200), id, QColor("#4B6BFB"));
        }
        for (int y = 0; y < 200; y += 5) {
            EXPECT_EQ(wide.pixelColor(20, y).alpha(), 0) << id;
            EXPECT_EQ(wide.pixelColor(380, y).alpha(), 0) << id;
        }
        if (std::string(id) == "duo") {
            EXPECT_EQ(wide.pixelColor(200, 5).alpha(), 0);
        }
        // With a capital P the id matches no template, so the picture must equal the "framed" one
        // pixel by pixel, which shows that unknown ids fall back to it.
        if (std::string(id) == "Panorama") {
            QImage framed(400, 200, QImage::Format_ARGB32);
            framed.fill(Qt::transparent);
            QPainter painter(&framed);
            TemplateMock::paint(painter, QRectF(50, 0, 300, 200), "framed", QColor("#4B6BFB"));
            painter.end();
            EXPECT_EQ(wide, framed) << "ids are compared exactly";
        }
    }
    QWidget thumbnails;
    // Five cells of 130 pixels: each mock is 110 wide with 10 free on either side, so the second
    // one starts at 140.
    thumbnails.resize(5 * 130, 240);
    int x = 0;
    for (const char* id : {"framed", "panorama", "full-bleed", "duo", "feature-grid"}) {
        auto* mock = new TemplateMock(id, QColor("#4B6BFB"), &thumbnails);
        mock->setGeometry(x + 10, 10, 110, 220);
        x += 130;
    }
    thumbnails.grab().save(QStringLiteral(LUMO_BUILD_DIR "/window-template-thumbnails.png"));
}

// Freezes two step changes partway, one in light and one in dark, and checks everything that moves
// at once: the underline, the two screens, the footer's guide and the agent bar.
TEST_F(WindowFrameView, StepChangeSlidesFadesAndTheAgentBarRisesIn) {
    const HeldMotion held;
    addApp("b", "Beta", {"us", "fr"});
    signInTo({});
    start();
    model().setSelectedAppID("b");
    settle();
    AppWorkspace* workspace = root().workspace();
    ASSERT_NE(workspace, nullptr);
    StepBar& bar = workspace->stepBar();
    // QRect::bottom() is the last pixel row inside the item, so starting one above it gives the
    // two lowest rows. An item from 0 with a height of 44 has its bottom at 43 and its underline
    // from 42 to 44.
    const auto bottomOf = [&](Step step) {
        const QRect item = bar.item(step).geometry();
        return QRectF(item.left(), item.bottom() - 1.0, item.width(), 2.0);
    };
    EXPECT_EQ(bar.underline(), bottomOf(Step::overview));

    AgentActivityBar& activity = workspace->activityBar();
    EXPECT_FALSE(activity.isVisible());
    AgentActivity::record(*server, "claude", "add_keywords", "b", "Added 3 keywords", true, "pricing",
                          schedule.now());
    advance(2);
    EXPECT_TRUE(activity.present());
    // One change in each appearance, each pictured halfway.
    Step from = Step::overview;
    for (const bool dark : {false, true}) {
        Appearance::shared().setOverride(dark);
        QCoreApplication::processEvents();
        // Overview to pricing in light, then pricing to ship in dark. Both go to the right, which
        // is why the underline's middle must lie above the old centre and below the new one.
        const Step to = dark ? Step::ship : Step::pricing;
        QTest::mouseClick(&bar.item(to), Qt::LeftButton);
        ASSERT_NE(bar.slide(), nullptr);
        // Direct children only, because the footer inside the workspace has a fade of its own that
        // would be counted as well.
        const QList<CrossFade*> screenFades = workspace->findChildren<CrossFade*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(screenFades.size(), 1) << "the old screen fades out over the new one";
        EXPECT_EQ(workspace->footer().findChildren<CrossFade*>().size(), 1)
            << "the footer's guide cross-fades";

        runAnimationsTo(root(), 0.3);
        const double middle = bar.underline().center().x();
        EXPECT_GT(middle, bottomOf(from).center().x());
        EXPECT_LT(middle, bottomOf(to).center().x());
        EXPECT_GT(screenFades.front()->strength(), 0);
        EXPECT_LT(screenFades.front()->strength(), 1);
        EXPECT_GT(screenFades.front()->lift(), 0) << "the new screen still rises";
        // The agent bar appears once, before the loop, so it is still growing only in the first
        // pass; by the second it already has its full height of 37.
        if (!dark) {
            EXPECT_GT(activity.height(), 0);
            EXPECT_LT(activity.height(), 37);
        }
        // Halfway through, the screen area shows a blend of the two screens, never a black box.
        const QImage halfway = root().grab().toImage();
        const QPoint inScreen =
            workspace->screen().mapTo(&root(), QPoint(workspace->screen().width() / 2, 200));
        EXPECT_NEAR(halfway.pixelColor(inScreen).lightness(),
                    Theme::color(ColorToken::background).lightness(), 8);
        shoot(root(), std::string("window-motion-step") + (dark ? "-dark" : ""));

        finishAnimations(root());
        EXPECT_EQ(bar.underline(), bottomOf(to));
        // This search goes through all depths, so it also proves that the footer's fade is gone.
        EXPECT_TRUE(workspace->findChildren<CrossFade*>().isEmpty());
        EXPECT_EQ(workspace->screen().layout()->contentsMargins().top(), 24);
        EXPECT_EQ(activity.height(), 37);
        from = to;
    }
    Appearance::shared().setOverride(false);
    snapshot(root(), "window-motion-rest");
}

// One recorded call makes the sidebar, the step bar and the agent bar live. The shared clock must
// run only while one of them is both shown and live.
TEST_F(WindowFrameView, LiveDotsPulseOnlyWhileShownAndLive) {
    addApp("a", "Alpha");
    addApp("b", "Beta");
    signInTo({});
    start();
    model().setSelectedAppID("a");
    settle();
    AgentActivity::record(*server, "claude", "add_keywords", "a", "Added 3 keywords", true, "languages",
                          schedule.now());
    advance(2);
    lumo::AppList& sidebar = root().sidebar();
    StepBar& bar = root().workspace()->stepBar();
    PulseClock& clock = PulseClock::shared();
    EXPECT_TRUE(sidebar.rows().hasLiveCalls());
    EXPECT_TRUE(bar.item(Step::languages).showsDot());
    EXPECT_EQ(bar.item(Step::languages).toolTip(), "Languages\nclaude: Added 3 keywords")
        << "the step's title stays first";
    EXPECT_TRUE(clock.subscribed(&sidebar)) << "the sidebar's painted rows pulse through the shared beat";
    EXPECT_TRUE(clock.subscribed(&bar));
    finishAnimations(root());
    // Puts the beat at a fixed moment, so the picture does not depend on how long the test has
    // been running.
    clock.seek(250);
    snapshot(root(), "window-motion-pulse");

    root().hide();
    EXPECT_FALSE(clock.running()) << "a hidden window pulses nothing";
    root().show();
    EXPECT_TRUE(clock.running());

    // The call is now 67 seconds old and no longer live for the dots, although the agent bar still
    // counts calls up to two minutes old.
    advance(65);
    sidebar.rows().refreshDots();
    bar.refreshDots();
    // The clock stops only when its last listener leaves, so the sidebar, the step bar and the
    // agent bar are each brought up to date before the check below.
    root().workspace()->activityBar().refresh();
    EXPECT_FALSE(sidebar.rows().hasLiveCalls());
    EXPECT_EQ(bar.item(Step::languages).toolTip(), "Languages");
    EXPECT_FALSE(clock.running()) << "nothing live, nothing pulses";
}

// Checks the curves as plain functions of progress, without any widget. A spring has to start at 0
// and end at exactly 1, or its last frame would jump.
TEST(SharedMotion, SpringsSettleAndEaseOutLeadsEarly) {
    const struct {
        const char* name;
        const MotionCurve& curve;
        int duration;
        bool overshoots;
    } springs[] = {{"settle", Motion::settle(), 350, false}, {"springy", Motion::springy(), 310, true}};
    for (const auto& spring : springs) {
        const QEasingCurve& easing = spring.curve.easing;
        EXPECT_EQ(spring.curve.duration, spring.duration) << spring.name;
        EXPECT_DOUBLE_EQ(easing.valueForProgress(0), 0) << spring.name;
        EXPECT_DOUBLE_EQ(easing.valueForProgress(1), 1) << spring.name;
        EXPECT_NEAR(easing.valueForProgress(0.999), 1, 0.002) << spring.name << ": no jump on the last frame";
        double highest = 0;
        // Samples 201 points, 0.005 apart, to find the peak. "springy" must rise above 1 and
        // "settle" must not, and neither may go past by as much as one percent.
        for (int step = 0; step <= 200; ++step)
            highest = std::max(highest, easing.valueForProgress(step / 200.0));
        EXPECT_EQ(highest > 1, spring.overshoots) << spring.name;
        EXPECT_LT(highest, 1.01) << spring.name;
    }
    // A linear curve would be at 0.5 here; being above 0.65 at half time is what makes ease-out
    // feel early.
    EXPECT_GT(Motion::easeOut(120).easing.valueForProgress(0.5), 0.65);
}

TEST(SharedMotion, OneBeatRunsWhileSomethingPulses) {
    PulseClock& clock = PulseClock::shared();
    // Needs a clock with no listeners left over from earlier tests; a widget that outlived its
    // test would fail this one.
    ASSERT_FALSE(clock.running());
    int ticks = 0;
    // Moves the shared clock first and paints after, because the ring's size comes from the
    // clock's phase at the time of painting. The dot is 7 wide around x = 20, so it ends at 23.5,
    // and the pixel at 24 is the first one fully outside it.
    const auto dotAt = [&](int milliseconds, bool pulsing) {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        clock.seek(milliseconds);
        QPainter painter(&image);
        LiveDot::paint(painter, QPointF(20, 20), 7, true, QColor(Qt::red), pulsing);
        painter.end();
        // Just outside the dot, inside the ring while it is grown.
        return image.pixelColor(24, 20);
    };
    {
        // The subscription ends when this object is destroyed at the end of the scope, with no
        // call to unsubscribe; the last check relies on that.
        QObject listener;
        clock.subscribe(&listener, [&] { ++ticks; });
        EXPECT_TRUE(clock.running());
        clock.seek(700);
        // 700 ms is half of the period. The phase is the eased value at that point, not the plain
        // 0.5.
        EXPECT_NEAR(clock.phase(), Motion::easeOut(PulseClock::period).easing.valueForProgress(0.5), 1e-9);
        EXPECT_GT(ticks, 0);
        EXPECT_EQ(dotAt(0, true), QColor(Qt::white)) << "the ring starts at the dot's size";
        // Red over white leaves red full and lowers green from 255, so a smaller green value shows
        // the ring.
        EXPECT_LT(dotAt(400, true).green(), 250) << "and grows past it";
        EXPECT_EQ(dotAt(400, false), QColor(Qt::white));
        LiveDot::setReduceMotion(true);
        EXPECT_EQ(dotAt(400, true), QColor(Qt::white));
        LiveDot::setReduceMotion(false);
    }
    EXPECT_FALSE(clock.running()) << "the last listener went";
}

// Lays a red child over the whole card, corners included. Only clipping can then let the
// background show at the corner.
TEST(SharedComponents, CardContentIsClippedToItsRoundedCorners) {
    for (const bool dark : {false, true}) {
        Appearance::shared().setOverride(dark);
        FilledArea back(ColorToken::background);
        back.resize(220, 140);
        auto* card = new CardSurface(&back);
        card->setGeometry(10, 10, 200, 120);
        auto* content = new QWidget(card);
        // A plain QWidget does not paint its palette's background as a child unless told to, and
        // without the red the clipping could not be seen.
        content->setAutoFillBackground(true);
        QPalette red = content->palette();
        red.setColor(QPalette::Window, Qt::red);
        content->setPalette(red);
        content->setGeometry(card->rect());
        back.show();
        QCoreApplication::processEvents();
        const QImage image = back.grab().toImage();
        // The card starts at (10, 10) and is 200 by 120, so this is its outermost corner pixel,
        // (110, 70) its middle and (10, 70) the middle of its left edge.
        EXPECT_EQ(image.pixelColor(10, 10).rgb(), Theme::color(ColorToken::background).rgb())
            << "dark " << dark;
        EXPECT_EQ(image.pixelColor(110, 70).rgb(), QColor(Qt::red).rgb());
        EXPECT_EQ(image.pixelColor(10, 70).rgb(), Theme::color(ColorToken::border).rgb())
            << "the border lies on top";
    }
    Appearance::shared().setOverride(false);
    // Made without a parent, so it is a window and has no surface behind it to paint into its
    // corners.
    CardSurface window;
    EXPECT_FALSE(window.backdrop()) << "a card that is a window clears its corners";
}

TEST(SharedComponents, HoverFillsEaseInAndOut) {
    const HeldMotion held;
    HoverHighlight row(6);
    row.resize(200, 30);
    row.show();
    // Enter and leave are sent by hand, so the result does not depend on where the real pointer
    // is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&row, &enter);
    EXPECT_TRUE(row.hovering());
    runAnimationsTo(row, 0.5);
    // Half of the time gives more than half of the strength, which a linear fade would not.
    EXPECT_GT(row.strength(), 0.5) << "ease-out leads";
    EXPECT_LT(row.strength(), 1);
    finishAnimations(row);
    EXPECT_EQ(row.strength(), 1);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&row, &leave);
    finishAnimations(row);
    EXPECT_EQ(row.strength(), 0);
}

// Resizes the split across its threshold of 600: 500 stacks the two parts, 600 puts them side by
// side and 599 stacks them again.
TEST(SharedComponents, WideSplitGoesSideBySideAtItsThresholdWithACrossFade) {
    const HeldMotion held;
    FilledArea screen(ColorToken::background);
    auto* split = new WideSplit(600, 200, 16, new QWidget, new QWidget, &screen);
    split->resize(500, 300);
    screen.resize(800, 400);
    screen.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(split->isSideBySide());
    // The first layout is not a change, so a screen that has just opened must not fade.
    EXPECT_EQ(CrossFade::over(*split), nullptr);
    split->resize(600, 300);
    EXPECT_TRUE(split->isSideBySide()) << "the threshold itself is wide enough";
    EXPECT_EQ(split->layout()->spacing(), 16);
    // The arrangement switches during the resize itself, but the fade is looked for only after the
    // posted events have run.
    QCoreApplication::processEvents();
    ASSERT_NE(CrossFade::over(*split), nullptr) << "the change fades";
    finishAnimations(screen);
    EXPECT_EQ(CrossFade::over(*split), nullptr);
    split->resize(599, 300);
    EXPECT_FALSE(split->isSideBySide());
    EXPECT_EQ(split->layout()->spacing(), 20);
}

} // namespace
} // namespace lumo::testing

namespace lumo::testing {
namespace {

// Titles are rows of the same list, so both the pointer and the arrow keys can meet them. Neither
// may move the selection onto one.
TEST_F(WindowFrameView, SidebarTitlesKeepTheSelectionAndArrowsStepOverThem) {
    addApp("chess", "Chess Clock Pro: Timer", {"us", "de"});
    addApp("notes", "Field Notes", {"us"});
    signInTo({workspaceProduct("p1", "Chess Clock Pro", true, "chess"),
              workspaceProduct("p2", "Photo Frame", false)});
    start();
    model().setSelectedAppID("chess");
    settle();
    SidebarListModel& rows = root().sidebar().rows();
    QListView& list = root().sidebar().list();
    const int chess = rows.rowOf("chess");
    // "Chess Clock Pro" is the only starred app, so the next group's title comes right after it;
    // the assertion below guards the number.
    const int inLumo = chess + 1;
    ASSERT_EQ(rows.index(inLumo).data().toString(), "In Lumo");

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(rows.index(inLumo)).center());
    EXPECT_EQ(model().selectedAppID(), std::optional<std::string>("chess"));
    // The model, the list's current row, its selection and the spoken state are checked one by
    // one, because a click on a title could upset any of them without the others.
    EXPECT_EQ(list.currentIndex().row(), chess);
    EXPECT_TRUE(list.selectionModel()->isSelected(rows.index(chess))) << "the row stays marked";
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&list);
    EXPECT_TRUE(spoken->child(chess)->state().selected) << "a screen reader still hears the app selected";

    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(model().selectedAppID(), std::optional<std::string>("notes")) << "the title is stepped over";
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(model().selectedAppID(), std::optional<std::string>("chess"));
    // From the first app this step crosses the "Starred" title and lands on "All apps".
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(model().selectedAppID(), std::optional<std::string>(AppModel::allApps));

    root().sidebar().search().setText("zzz");
    const auto* symbol = root().sidebar().placeholder().findChild<SymbolView*>();
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->name(), "magnifyingglass") << "the standard no-results placeholder";
}

TEST(SidebarRowParts, StandTenApartWithRoomBeforeTheDot) {
    const QRect row(0, 0, 300, 32);
    // QRect::right() is one less than left plus width, which would make each gap one too large.
    // For a left of 10 and a width of 24 this gives 34, where right() gives 33.
    const auto endOf = [](const QRect& part) { return part.left() + part.width(); };
    // Covers the four mixes of downloads and dot, since the part that follows the name differs
    // between them.
    for (const auto& [downloads, dot] : {std::pair{1234, true}, {1234, false}, {0, true}, {0, false}}) {
        const SidebarDelegate::Parts parts = SidebarDelegate::partsOf(row, downloads, dot);
        SCOPED_TRACE(std::to_string(downloads) + (dot ? " with a dot" : ""));
        EXPECT_EQ(parts.name.left() - endOf(parts.icon), 10);
        // The neighbour of the name is the dot if there is one, else the downloads, else the star.
        // A number of 0 takes up no place.
        const int next = dot ? parts.dot.left() : downloads > 0 ? parts.downloads.left() : parts.star.left();
        EXPECT_EQ(next - endOf(parts.name), 10 + 4 + 10) << "10, a space of at least 4, then 10";
        if (dot) {
            EXPECT_EQ((downloads > 0 ? parts.downloads.left() : parts.star.left()) - endOf(parts.dot), 10);
        }
        if (downloads > 0) {
            EXPECT_EQ(parts.star.left() - endOf(parts.downloads), 8);
        }
    }
}

// Opens rows without a pointer: by Return, by Space and by the press action of the accessibility
// interface.
TEST_F(WindowFrameView, AllAppsRowsOpenByKeyAndByAScreenReadersPress) {
    addApp("a", "Alpha");
    addApp("b", "Beta");
    addApp("c", "Gamma");
    signInTo({});
    TableSort::remembered().erase(AllAppsTable::tableID);
    start();
    // Reads the view at the time of the call, since the page may have been built again. An unknown
    // id would give the number of rows, one past the last.
    const auto rowOf = [&](const std::string& id) {
        const auto& shown = root().allAppsView()->rows().rows();
        const auto found =
            std::find_if(shown.begin(), shown.end(), [&](const AllAppsRow& row) { return row.app.id == id; });
        return static_cast<int>(found - shown.begin());
    };
    for (const auto& [key, id] : {std::pair{Qt::Key_Return, "a"}, {Qt::Key_Space, "c"}}) {
        model().setSelectedAppID(std::string(AppModel::allApps));
        settle();
        ASSERT_NE(root().allAppsView(), nullptr);
        QListView& table = root().allAppsView()->table();
        table.setFocus();
        table.setCurrentIndex(table.model()->index(rowOf(id), 0));
        // Set after the row is chosen and before the key, so the overview found afterwards can
        // only come from opening the app.
        model().setStep(Step::pricing);
        QTest::keyClick(&table, key);
        settle();
        EXPECT_EQ(model().selectedAppID(), std::optional<std::string>(id));
        EXPECT_EQ(model().step(), Step::overview);
    }
    model().setSelectedAppID(std::string(AppModel::allApps));
    settle();
    QListView& table = root().allAppsView()->table();
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(&table)->child(rowOf("b"));
    ASSERT_NE(row, nullptr);
    // A row here is spoken as a button, unlike the sidebar's rows, which are list items.
    EXPECT_EQ(row->role(), QAccessible::Button);
    EXPECT_EQ(row->text(QAccessible::Name), "Beta");
    row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_EQ(model().selectedAppID(), std::optional<std::string>("b"));
}

// Measures the footer with a short message: Dismiss keeps close to the text while the step's
// action stays at the far end.
TEST_F(WindowFrameView, DismissFollowsTheMessageAndTheActionStandsAtTheEnd) {
    addApp("b", "Beta", {"us"});
    signInTo({});
    start();
    model().setSelectedAppID("b");
    settle();
    WorkspaceFooter& footer = root().workspace()->footer();
    model().setMessage("Saved.");
    QCoreApplication::processEvents();
    footer.layout()->activate();
    const QWidget* dismiss = buttonNamed(footer, "Dismiss");
    ASSERT_NE(dismiss, nullptr);
    const QRect status = footer.status().geometry();
    // Left plus width is the first pixel after the text, so the gap is exactly 14.
    EXPECT_EQ(dismiss->geometry().left() - (status.left() + status.width()), 14);
    EXPECT_EQ(footer.action().geometry().right(), footer.contentsRect().right() - 20);
    EXPECT_GT(footer.action().geometry().left() - dismiss->geometry().right(), 100)
        << "a flexible space parts the message from the action";
}

// Sets the bar to the exact width at which each narrow layout fits, then stops a step change
// partway to see one item open and the other close.
TEST_F(WindowFrameView, NarrowStepBarsBringTheNewStepsPartsInWithTheSpring) {
    const HeldMotion held;
    // In a window of its own the bar could not be made narrower than its items.
    QWidget host;
    host.resize(1200, 60);
    // The host owns the bar but has no layout for it, so the test alone decides its width.
    auto& bar = *new StepBar(model(), &host);
    host.show();
    // The narrowest width at which a layout fits: 10 on each side, 2 between items.
    const auto widthFor = [&](int layout) {
        // Eight items have seven gaps of 2 between them; with 10 at either end that is 34 before
        // any item is counted.
        int width = 20 + 2 * 7;
        for (const Step step : Steps::all)
            width += bar.item(step).widthIn(layout, model().step() == step);
        // Depends on which step is selected now, so it is worked out again for each layout after
        // the previous click.
        return width;
    };
    for (const int layout : {2, 3}) {
        SCOPED_TRACE(layout);
        bar.resize(widthFor(layout), 44);
        QCoreApplication::processEvents();
        ASSERT_EQ(bar.layoutShown(), layout);
        const Step from = model().step();
        // The target always differs from the step shown, because a click on the selected step
        // would start no change.
        const Step to = from == Step::languages ? Step::pricing : Step::languages;
        StepItem& coming = bar.item(to);
        StepItem& going = bar.item(from);
        const int comingBefore = coming.width();
        const int goingBefore = going.width();
        QTest::mouseClick(&coming, Qt::LeftButton);
        ASSERT_NE(coming.change(), nullptr);
        runAnimationsTo(bar, 0.3);
        bar.layout()->activate();
        // In layout 2 the selected item is told apart by its badge, in layout 3 by its title, so a
        // different part is followed in each pass.
        const double comingPart = layout == 2 ? coming.badgeShown() : coming.titleShown();
        const double goingPart = layout == 2 ? going.badgeShown() : going.titleShown();
        EXPECT_GT(comingPart, 0);
        EXPECT_LT(comingPart, 1);
        EXPECT_GT(goingPart, 0);
        EXPECT_LT(goingPart, 1);
        EXPECT_GT(coming.width(), comingBefore) << "the room opens with the part";
        EXPECT_LT(coming.width(), coming.widthIn(layout, true));
        EXPECT_LT(going.width(), goingBefore);
        finishAnimations(bar);
        // Widths come from the layout, so it is run once more before the final widths are
        // compared.
        bar.layout()->activate();
        EXPECT_EQ(coming.width(), coming.widthIn(layout, true));
        EXPECT_EQ(going.width(), going.widthIn(layout, false));
    }
}

// Three calls on "Beta" while "Alpha" is selected keep the app chip on the bar. Its wide and
// compact forms can then be compared at the very edge, 860 against 859.
TEST_F(WindowFrameView, TheAgentBarIsCompactBelow860) {
    addApp("a", "Alpha");
    addApp("b", "Beta");
    signInTo({});
    start();
    model().setSelectedAppID("a");
    settle();
    for (int call = 0; call < 3; ++call)
        AgentActivity::record(*server, "claude", "add_keywords", "b", "Added 3 keywords", true, "languages",
                              schedule.now());
    advance(2);
    AgentActivityBar& bar = root().workspace()->activityBar();
    bar.refresh();
    ASSERT_TRUE(bar.isVisible());
    // Ends on a wide bar again, to show that the compact form is undone and does not stick.
    for (const auto& [width, compact] : {std::pair{860, false}, {859, true}, {1200, false}}) {
        SCOPED_TRACE(width);
        bar.resize(width, bar.height());
        bar.refresh();
        EXPECT_EQ(bar.compact(), compact);
        EXPECT_EQ(bar.history().toolButtonStyle(),
                  compact ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        EXPECT_EQ(bar.timeText().text(), compact ? "2 s ago" : "3 calls in 2 min · 2 s ago");
        EXPECT_TRUE(bar.appChip().isVisible());
        // The chip may keep its label hidden, so the name counts as shown only if a label is both
        // visible and has that text.
        const QList<QLabel*> names = bar.appChip().findChildren<QLabel*>();
        const bool nameShown = std::any_of(names.begin(), names.end(), [](QLabel* name) {
            return name->isVisible() && name->text() == "Beta";
        });
        EXPECT_EQ(nameShown, !compact) << "the chip keeps only its icon when compact";
    }
}

} // namespace
} // namespace lumo::testing
