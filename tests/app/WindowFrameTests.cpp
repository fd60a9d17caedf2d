// The window's frame and shared components as widgets, offscreen: the root's three states, the
// sidebar, the workspace with its step bar, agent bar and footer, the all-apps table, the
// workspace-only app detail, app icons, and screenshots of each in light and dark.
#include "ModelFixture.h"
#include "app/model/AllAppsTable.h"
#include "app/model/VantorSync.h"
#include "app/ui/AgentActivityBar.h"
#include "app/ui/AllAppsListModel.h"
#include "app/ui/AllAppsView.h"
#include "app/ui/AppList.h"
#include "app/ui/AppWorkspace.h"
#include "app/ui/RootView.h"
#include "app/ui/SidebarListModel.h"
#include "app/ui/StepBar.h"
#include "app/ui/VantorAppDetail.h"
#include "app/ui/WorkspaceFooter.h"
#include "app/ui/components/AppIcon.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/LiveDot.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/SegmentedPicker.h"
#include "app/ui/components/SortHeader.h"
#include "app/ui/components/TemplateMock.h"
#include "app/ui/components/Theme.h"
#include "fakes/FakeHTTPServer.h"
#include "store/AgentActivity.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <atomic>

namespace lumo::testing {
namespace {

// The slug is derived from the id, so "p2" gives "p2-slug", and the sidebar's row id for that
// product is "vantor:p2-slug". Without a trackID the "appStore" key is left out altogether, which
// is how a test makes a product with no App Store id.
nlohmann::json workspaceProduct(const std::string& id, const std::string& name, bool starred,
                                std::optional<std::string> trackID = std::nullopt) {
    nlohmann::json product = {{"id", id}, {"slug", id + "-slug"}, {"name", name}, {"type", "app"}, {"isStarred", starred}};
    if (trackID) product["appStore"] = {{"trackId", *trackID}};
    return product;
}

// Holds the fake workspace server and the root view. A test fills the store and the server's
// routes first, then calls start(), and only then reaches for widgets through root(), because
// which of them exist depends on the state the model has settled in.
class WindowFrameView : public ModelFixture {
protected:
    // Signed in through the environment to a fake workspace with the given products.
    void signInTo(const std::vector<nlohmann::json>& products) {
        // Callers do this before start(), so the routes and the variables stand when the model
        // starts. An empty list still signs in, to a workspace with no products.
        workspace.on("GET", "/v1/products", FakeResponse::json({{"products", products}}));
        environment["LUMO_VANTOR_URL"] = workspace.baseURL();
        environment["LUMO_VANTOR_TOKEN"] = "member-token";
        // An empty object answers the request for the member's key: the route is there, but it
        // carries no key.
        workspace.on("GET", "/v1/member/lumo/apple-ads-key", FakeResponse::json(nlohmann::json::object()));
    }

    // Built and shown on the first call, and the same view from then on. It has to be shown, since
    // isVisible() is false for a child of a hidden window, and the fixed size keeps click
    // positions and pictures the same between runs.
    RootView& root() {
        if (!root_) {
            root_ = std::make_unique<RootView>(model());
            root_->resize(1280, 800);
            root_->show();
        }
        return *root_;
    }

    // The view comes before the model's start, so it lives through the change out of the blank
    // state as it does in the program. settle() then lets the work that was started finish before
    // a test looks.
    void start() {
        root();
        model().start();
        settle();
    }

    // Writes two pictures into the build folder: "window-gate" gives window-gate.png and
    // window-gate-dark.png. Nothing compares them here; they are for looking at. The events are
    // processed between the switch and the grab so that the widgets have taken the new colours,
    // and the override, shared by the whole process, ends on light.
    void snapshot(QWidget& widget, const std::string& name) {
        for (const bool dark : {false, true}) {
            Appearance::shared().setOverride(dark);
            QCoreApplication::processEvents();
            widget.grab().save(QString::fromStdString(std::string(LUMO_BUILD_DIR "/") + name + (dark ? "-dark" : "") +
                                                      ".png"));
        }
        Appearance::shared().setOverride(false);
    }

    static QAbstractButton* buttonNamed(QWidget& parent, const QString& text) {
        for (QAbstractButton* button : parent.findChildren<QAbstractButton*>())
            if (button->text() == text && button->isVisible()) return button;
        return nullptr;
    }

    void TearDown() override {
        // The view was built on the model, so it goes first; closing the model under a living view
        // would leave the view with a model that is gone.
        root_.reset();
        closeModel();
        Appearance::shared().setOverride(false);
    }

    // Members are destroyed after TearDown, so the server still answers while the model is being
    // closed.
    FakeHTTPServer workspace;
    std::unique_ptr<RootView> root_;
};

// No signInTo() here: with no workspace in the environment the model's start ends at the gate. The
// first check runs before start(), the only moment the blank state can be seen.
TEST_F(WindowFrameView, RootShowsBlankThenGateThenSplit) {
    EXPECT_EQ(root().state(), RootView::State::blank);
    start();
    EXPECT_EQ(root().state(), RootView::State::gate);
    // The sign-in reaches no server here: the gate says why under the button.
    QTest::mouseClick(&root().gate().signIn(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(root().gate().failure().isVisible());
    EXPECT_TRUE(root().gate().failure().text().startsWith("Sign-in didn't finish: ")) << root().gate().failure().text().toStdString();
    // The button must come back after a failure, or there would be no second try.
    EXPECT_TRUE(root().gate().signIn().isEnabled());
    snapshot(root(), "window-gate");
}

// Product p1 carries the track id "chess", the id of a tracked app, so the two share one row,
// under the workspace's shorter name. "notes" is only in the store and p2 only in the workspace,
// which gives each group one app.
TEST_F(WindowFrameView, SidebarGroupsStarsAndSelection) {
    addApp("chess", "Chess Clock Pro: Timer", {"us", "de"});
    addApp("notes", "Field Notes", {"us"});
    signInTo({workspaceProduct("p1", "Chess Clock Pro", true, "chess"), workspaceProduct("p2", "Photo Frame", false)});
    // The star's change is refused with a 403, so the test sees the way back and not only the way
    // out.
    workspace.on("PATCH", "/v1/products/p2", FakeResponse{403, {}, "{\"error\":\"forbidden\"}"});
    start();
    ASSERT_EQ(root().state(), RootView::State::split);
    SidebarListModel& rows = root().sidebar().rows();
    std::vector<QString> shown;
    // Group headings are rows of the model too: three apps, three headings and "All apps" make
    // seven rows. That is why rows are looked up by id below and not by a counted number.
    for (int row = 0; row < rows.rowCount(); ++row) shown.push_back(rows.index(row).data().toString());
    EXPECT_EQ(shown, (std::vector<QString>{"All apps", "Starred", "Chess Clock Pro", "In Lumo", "Field Notes",
                                           "Other apps", "Photo Frame"}));

    // Clicking the star of a workspace app sends it; the refusal puts it back and the footer says why.
    QListView& list = root().sidebar().list();
    // visualRect() answers in the viewport's coordinates, so the clicks go to the viewport and not
    // to the list.
    const QRect photo = list.visualRect(rows.index(rows.rowOf("vantor:p2-slug")));
    // The star is painted by the delegate and is no widget of its own, so its place has to be
    // asked from the delegate.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, SidebarDelegate::starRect(photo).center());
    settle();
    // Product 1 is p2, which began without a star, so this alone would also hold if the click had
    // missed. The error checked next shows that the change was sent and refused.
    EXPECT_FALSE(model().vantor().products()[1].isStarred);
    ASSERT_TRUE(model().vantor().productsError());
    EXPECT_TRUE(model().vantor().productsError()->starts_with("Couldn't change the star in Vantor: "));

    // Selecting the workspace-only app shows its detail; the member's token connects App Store
    // Connect, and the workspace knows no App Store id for the app.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, photo.topLeft() + QPoint(40, 10));
    settle();
    ASSERT_NE(root().vantorAppDetail(), nullptr);
    EXPECT_TRUE(root().vantorAppDetail()->actionText().startsWith("Vantor has no App Store ID for"))
        << root().vantorAppDetail()->actionText().toStdString();
    EXPECT_FALSE(root().vantorAppDetail()->looking());
    snapshot(root(), "window-vantor-app");

    // A search of spaces hides "All apps"; a search that matches nothing shows the placeholder.
    root().sidebar().search().setText("  ");
    EXPECT_EQ(rows.index(0).data().toString(), "Starred");
    root().sidebar().search().setText("zzz");
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_TRUE(root().sidebar().placeholder().isVisible());
}

// One long run over a single workspace, where later checks build on earlier ones: the step reached
// through the footer, app "b" staying selected, and the clock moved on by advance().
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
    // The screen's object name joins the app's id and the step's number: "b-0" is the overview of
    // b and "b-2" its languages. Comparing it shows that both the app and the step choose the
    // screen.
    EXPECT_EQ(workspace->screen().objectName(), "b-0");

    // Step bar: a click changes the step and replaces the screen; the selected step changes nothing.
    QSignalSpy changes(&model(), &AppModel::changed);
    QTest::mouseClick(&workspace->stepBar().item(Step::languages), Qt::LeftButton);
    EXPECT_EQ(model().step(), Step::languages);
    EXPECT_EQ(workspace->screen().objectName(), "b-2");
    // Drops the signals of the first click, so that an empty spy speaks for the second click
    // alone.
    changes.clear();
    QTest::mouseClick(&workspace->stepBar().item(Step::languages), Qt::LeftButton);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(workspace->footer().status().text(), "2 countries tracked.");
    // On the languages step the footer's button leads on to screenshots. The guide text at the end
    // of this test belongs to that step.
    QTest::mouseClick(&workspace->footer().action(), Qt::LeftButton);
    EXPECT_EQ(model().step(), Step::screenshots);

    // A narrow bar keeps every step with its tooltip but titles only on the selected one.
    workspace->stepBar().resize(500, 44);
    // The bar is resized directly, past the workspace's layout, and stays narrow until its width
    // is set back before the picture.
    EXPECT_EQ(workspace->stepBar().layoutShown(), 3);
    EXPECT_FALSE(workspace->stepBar().item(Step::overview).showsTitle());
    EXPECT_EQ(workspace->stepBar().item(Step::overview).toolTip(), "Overview");

    // The agent bar appears with a call and follows the newest one.
    AgentActivityBar& bar = workspace->activityBar();
    EXPECT_FALSE(bar.isVisible());
    // Both calls are about "a" while "b" is selected, which is what brings up the app chip. They
    // carry the same time, so the newer is the one recorded last, and its false marks it as
    // failed: hence the bad colour and the failure mark.
    AgentActivity::record(*server, "claude", "add_keywords", "a", "Added 3 keywords", true, "languages", schedule.now());
    AgentActivity::record(*server, "codex", "submit_review", "a", "Reviewed fr-FR", false, "appText", schedule.now());
    // Two seconds reach the next poll of the activity, and they are also the "2 s ago" in the text
    // below. refresh() then makes the bar read the moved clock at once.
    advance(2);
    bar.refresh();
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.summary().text(), "Reviewed fr-FR");
    EXPECT_EQ(bar.summary().colorToken(), ColorToken::bad);
    EXPECT_TRUE(bar.failed().isVisible());
    EXPECT_TRUE(bar.appChip().isVisible()) << "the call was on another app";
    EXPECT_TRUE(bar.dot().active());
    EXPECT_EQ(bar.timeText().text(), "2 calls in 2 min · 2 s ago");
    QTest::mouseClick(&bar.follow(), Qt::LeftButton);
    EXPECT_TRUE(model().followAgents());
    QTest::mouseClick(&bar.history(), Qt::LeftButton);
    ASSERT_NE(bar.historyPopover(), nullptr);
    // The cast is unchecked: it holds only as long as historyPopover() hands out an AgentHistory.
    auto* history = static_cast<AgentHistory*>(bar.historyPopover());
    EXPECT_EQ(history->subtitle().text(), "Last 2 calls · claude, codex");
    EXPECT_EQ(history->rowCount(), 2);
    history->close();

    // The footer shows the busy text with a dot, a message with Dismiss, then the guide again.
    model().setBusy("Checking keywords…");
    EXPECT_EQ(workspace->footer().status().text(), "Checking keywords…");
    EXPECT_TRUE(workspace->footer().dot().isVisible());
    model().setProgress(0.5);
    EXPECT_TRUE(workspace->footer().progress().isVisible());
    // The message is set while the busy text still stands and is read only after busy ends, so it
    // has to survive the end of the operation.
    model().setMessage("Done.");
    model().setBusy(std::nullopt);
    EXPECT_EQ(workspace->footer().status().text(), "Done.");
    QTest::mouseClick(&workspace->footer().dismiss(), Qt::LeftButton);
    EXPECT_EQ(workspace->footer().status().text(), "Screenshots are optional for each update.");
    // Back to full width, so the picture shows the bar as the window lays it out.
    workspace->stepBar().resize(workspace->width(), 44);
    snapshot(root(), "window-workspace");
    // The calls were already 2 s old, so they are now 132 s old, past the 120 s the bar looks
    // back.
    advance(130);
    bar.refresh();
    EXPECT_FALSE(bar.isVisible()) << "calls two minutes old leave the bar";
}

// Only "c" has a keyword check, so it alone has a score to sort by.
TEST_F(WindowFrameView, AllAppsSortsFiltersAndOpensApps) {
    addApp("a", "Alpha");
    addApp("b", "Beta");
    addApp("c", "Gamma");
    addKeyword("c", "us", "gamma term", {20, 3});
    signInTo({});
    // Remembered sorts are shared by the whole process. One left by an earlier test would replace
    // the default order, so it is dropped before the view is built.
    TableSort::remembered().erase(AllAppsTable::tableID);
    start();
    AllAppsView* view = root().allAppsView();
    ASSERT_NE(view, nullptr);
    AllAppsListModel& rows = view->rows();
    ASSERT_EQ(rows.rowCount(), 3);
    // The header is found by its object name, which is the column's id in TableSort as well.
    SortHeader* score = view->findChild<SortHeader*>("score");
    ASSERT_NE(score, nullptr);
    QTest::mouseClick(score, Qt::LeftButton);
    EXPECT_EQ(rows.sort(), (TableSort{"score", false}));
    EXPECT_EQ(rows.rows().front().app.id, "c") << "the only app with a score first";
    // Lets the change of the sort reach the reset button before its visibility is read.
    QCoreApplication::processEvents();
    auto* reset = view->findChild<SortReset*>();
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(reset->isVisible());
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(rows.sort(), AllAppsTable::defaultSort());
    EXPECT_FALSE(reset->isVisible());
    // The sort is remembered when the view is built again.
    rows.setSort({"app", false});
    // Selecting an app replaces the table with the workspace, and going back builds a new table.
    // `view` and `rows` belong to the old one, so from here on the view is asked from root() each
    // time.
    model().setSelectedAppID("a");
    settle();
    model().setSelectedAppID(std::string(AppModel::allApps));
    settle();
    ASSERT_NE(root().allAppsView(), nullptr);
    EXPECT_EQ(root().allAppsView()->rows().sort(), (TableSort{"app", false}));

    // Picking "Worked on by Lumo" with nothing sent shows the empty message.
    QTest::mouseClick(&root().allAppsView()->filter().segment(0), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(model().appsFilter(), AppsFilter::workedOn);
    ASSERT_NE(root().allAppsView(), nullptr);
    EXPECT_EQ(root().allAppsView()->rows().rowCount(), 0);
    model().setAppsFilter(AppsFilter::all);
    QCoreApplication::processEvents();

    // A click on a row opens the app on its overview.
    model().setStep(Step::pricing);
    QListView& table = root().allAppsView()->table();
    // The remembered sort is still app with false, which is descending: Gamma, Beta, Alpha. Row 2
    // is therefore Alpha, the app "a" expected below.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(table.model()->index(2, 0)).center());
    settle();
    EXPECT_EQ(model().selectedAppID(), "a");
    EXPECT_EQ(model().step(), Step::overview);
}

// An 8 by 8 blue square with a corner pixel of its own, encoded in memory. With a transparent
// corner it stands for an icon that brings its own shape, with a blue one for a full square; the
// format has alpha, or the difference would be lost.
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

// The cache is one for the whole process, so the test empties it before and after and counts the
// fetches in between: square 1, shaped 2, missing 3 and 4.
TEST(AppIcons, HttpsOnlyCachedOnceFailuresRetried) {
    IconCache& cache = IconCache::shared();
    cache.clear();
    // Atomic, so the count holds even when the fetch runs off the test's thread.
    std::atomic<int> fetches{0};
    const QByteArray square = pngOf(Qt::blue);
    const QByteArray shaped = pngOf(Qt::transparent);
    // The function refers to locals of this test, so it has to be replaced before the test
    // returns.
    cache.setFetch([&](const std::string& url) -> std::optional<std::string> {
        ++fetches;
        if (url.ends_with("square.png")) return square.toStdString();
        if (url.ends_with("shaped.png")) return shaped.toStdString();
        // A page of text instead of no answer: bytes that arrive but are no picture have to count
        // as a failure too.
        return std::string("<html>Not found</html>");
    });
    for (const char* refused : {"", "not a url", "http://example.com/square.png", "file:///etc/passwd"})
        EXPECT_FALSE(IconCache::fetchable(std::string(refused))) << refused;

    AppIcon icon(std::string("https://cdn.example.com/square.png"), 24, "acme");
    EXPECT_TRUE(QTest::qWaitFor([&] { return icon.hasIcon(); }));
    EXPECT_TRUE(icon.hasIcon());
    EXPECT_FALSE(cache.cached("https://cdn.example.com/square.png")->shaped);
    // The size differs but the address is the same, and the icon is there without a turn of the
    // event loop. So the cache goes by address and not by size, and the fetch count stays at 1.
    AppIcon again(std::string("https://cdn.example.com/square.png"), 64, "acme");
    EXPECT_TRUE(again.hasIcon()) << "from the cache at once";
    EXPECT_EQ(fetches.load(), 1);

    AppIcon rounded(std::string("https://cdn.example.com/shaped.png"), 24, "b");
    EXPECT_TRUE(QTest::qWaitFor([&] { return rounded.hasIcon(); }));
    EXPECT_TRUE(cache.cached("https://cdn.example.com/shaped.png")->shaped);

    AppIcon broken(std::string("https://cdn.example.com/missing.png"), 24, "c");
    EXPECT_TRUE(QTest::qWaitFor([&] { return fetches.load() == 3; }));
    // The count rises inside the fetch, before its result is handed over. This gives the result
    // its chance to arrive before the icon is found missing.
    QCoreApplication::processEvents();
    EXPECT_FALSE(broken.hasIcon());
    AppIcon retry(std::string("https://cdn.example.com/missing.png"), 24, "c");
    EXPECT_TRUE(QTest::qWaitFor([&] { return fetches.load() == 4; }));
    EXPECT_EQ(fetches.load(), 4) << "a failure is not kept";
    EXPECT_FALSE(IconCache::decode(""));
    // Takes the place of the function above, whose counter and pictures end with this test.
    cache.setFetch([](const std::string&) { return std::nullopt; });
    cache.clear();
}

TEST(SharedComponents, LiveDotInfoTipAndTemplateThumbnails) {
    // The row is declared before the dots on purpose: locals are destroyed in reverse order, so
    // the dots leave their parent first and the row never tries to delete objects that live on the
    // stack.
    QWidget row;
    LiveDot idle(7, false, ColorToken::accent, &row);
    LiveDot busy(7, true, ColorToken::bad, &row);
    row.show();
    EXPECT_FALSE(idle.ringShown());
    EXPECT_TRUE(busy.ringShown());
    // The ring takes no room of its own: an active dot keeps the 7 by 7 it was given.
    EXPECT_EQ(busy.size(), QSize(7, 7));
    // One switch for all dots. It hides the ring of a dot that stays active, and it is put back
    // for the tests that follow.
    LiveDot::setReduceMotion(true);
    EXPECT_FALSE(busy.ringShown());
    LiveDot::setReduceMotion(false);

    InfoTip tip("A long explanation of what the figure means.");
    tip.show();
    EXPECT_EQ(tip.toolTip(), "A long explanation of what the figure means.");
    QTest::mouseClick(&tip, Qt::LeftButton);
    EXPECT_TRUE(tip.isOpen());
    QTest::mouseClick(&tip, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tip.isOpen());

    // The panorama's tilted phone stays inside the thumbnail; the duo leaves its top clear.
    for (const char* id : {"framed", "panorama", "full-bleed", "duo", "feature-grid", "Panorama", ""}) {
        QImage image(300, 200, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // The canvas is 400 wide and the thumbnail covers x from 50 to 350, which leaves 50 clear
        // pixels on each side. Columns 20 and 380 lie in those margins, so paint found there has
        // left the thumbnail.
        QImage wide(400, 200, QImage::Format_ARGB32);
        wide.fill(Qt::transparent);
        {
            QPainter painter(&wide);
            TemplateMock::paint(painter, QRectF(50, 0, 300, 200), id, QColor("#4B6BFB"));
        }
        for (int y = 0; y < 200; y += 5) {
            EXPECT_EQ(wide.pixelColor(20, y).alpha(), 0) << id;
            EXPECT_EQ(wide.pixelColor(380, y).alpha(), 0) << id;
        }
        if (std::string(id) == "duo") {
            // The middle of the thumbnail, 5 pixels below its top edge.
            EXPECT_EQ(wide.pixelColor(200, 5).alpha(), 0);
        }
        // With its capital letter this id names no template, so it is drawn as "framed", and the
        // two canvases have to match pixel for pixel.
        if (std::string(id) == "Panorama") {
            QImage framed(400, 200, QImage::Format_ARGB32);
            framed.fill(Qt::transparent);
            QPainter painter(&framed);
            TemplateMock::paint(painter, QRectF(50, 0, 300, 200), "framed", QColor("#4B6BFB"));
            // Painting has to be finished before the image is compared, and this painter would
            // otherwise live until the end of the block.
            painter.end();
            EXPECT_EQ(wide, framed) << "ids are compared exactly";
        }
    }
    QWidget thumbnails;
    // Five columns of 130: each thumbnail is 110 wide with 10 on either side.
    thumbnails.resize(5 * 130, 240);
    int x = 0;
    for (const char* id : {"framed", "panorama", "full-bleed", "duo", "feature-grid"}) {
        // The parent owns the thumbnail and deletes it.
        auto* mock = new TemplateMock(id, QColor("#4B6BFB"), &thumbnails);
        mock->setGeometry(x + 10, 10, 110, 220);
        x += 130;
    }
    thumbnails.grab().save(QStringLiteral(LUMO_BUILD_DIR "/window-template-thumbnails.png"));
}

} // namespace
} // namespace lumo::testing
