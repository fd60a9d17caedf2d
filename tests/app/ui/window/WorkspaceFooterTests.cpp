// The workspace footer as a widget over the real model: what it reads for its texts and its upload
// button, and the upload confirmation, which follows the model's flag and outlives no workspace.
#include "ListingFixture.h"
#include "app/model/PortfolioModel.h"
#include "app/model/ShipModel.h"
#include "app/ui/components/LayoutTabOrder.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/window/AppWorkspace.h"
#include "app/ui/window/StepBar.h"
#include "app/ui/window/WorkspaceFooter.h"
#include "fakes/FakeAssetLibrary.h"
#include "fakes/ImageFixtures.h"
#include "fakes/ScopedEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>

namespace lumo::testing {
namespace {

// Alpha's workspace, dropped on the next selection change as the window drops it, with Alpha's
// screenshot folder and the asset library of its editable version.
class FooterView : public ListingModel {
protected:
    static constexpr const char* iphone = "IPHONE_DYNAMIC_ISLAND_LARGE_PROFILE";

    FooterView() { library.localization("vl-en"); }
    ~FooterView() override { delete workspace; }

    void loadAlpha() {
        connect();
        scriptAlphaListing();
        server->setAppSetting("a", "screenshotFolder", shots.path().string(), schedule.now());
        model().setSelectedAppID("a");
        settle();
        ASSERT_TRUE(model().listing());
    }
    void shipScreenshots() {
        model().ship().setShipScreenshots(true);
        settle();
        ASSERT_TRUE(model().ship().shotPlan());
    }
    void image(const std::string& name, uint32_t width = 1290) {
        const std::filesystem::path dir = shots.path() / "en-US" / "iphone";
        std::filesystem::create_directories(dir);
        writePNGHeader((dir / name).string(), width, 2796);
        std::ofstream((dir / name).string(), std::ios::binary | std::ios::app) << name;
    }
    WorkspaceFooter& openWorkspace(Step step) {
        model().setStep(step);
        const auto& apps = model().portfolio().apps();
        const auto alpha =
            std::find_if(apps.begin(), apps.end(), [](const TrackedApp& app) { return app.id == "a"; });
        workspace = new AppWorkspace(model(), *alpha);
        QObject::connect(&model(), &AppModel::changed, workspace, [this](AppModel::Field field) {
            if (field == AppModel::Field::selectedAppID) workspace->deleteLater();
        });
        return workspace->footer();
    }
    // The workspace shown in an active window, as the keyboard meets it.
    void showActive() {
        workspace->resize(1000, 800);
        workspace->show();
        workspace->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(workspace));
        settle();
    }
    static QAbstractButton* buttonNamed(QMessageBox& box, const QString& text) {
        for (QAbstractButton* button : box.buttons())
            if (button->text() == text) return button;
        return nullptr;
    }
    int edits() const {
        int count = 0;
        for (const RecordedRequest& request : api.requests())
            count += request.method != "GET";
        return count;
    }

    TempFolder shots;
    FakeAssetLibrary library{api, "9001", schedule, {{iphone, 1290, 2796, 10}}};
    QPointer<AppWorkspace> workspace;
};

// Tab goes through the workspace as it is seen: the step bar, the pane that says which step it
// scrolls, the step's screen (made after the footer) and last the footer's action.
TEST_F(FooterView, TabReachesTheStepBeforeTheFooterBelowIt) {
    loadAlpha();
    WorkspaceFooter& footer = openWorkspace(Step::languages);
    ASSERT_NO_FATAL_FAILURE(showActive());
    const std::vector<QWidget*> stops = LayoutTabOrder::stops(*workspace);
    ASSERT_GE(stops.size(), 4u);
    EXPECT_TRUE(workspace->stepBar().isAncestorOf(stops.front())) << "the step bar first";
    const auto pane = std::find_if(stops.begin(), stops.end(),
                                   [&](QWidget* stop) { return stop->isAncestorOf(&workspace->screen()); });
    ASSERT_NE(pane, stops.end());
    EXPECT_EQ((*pane)->accessibleName(), "Languages step");
    EXPECT_TRUE(std::any_of(stops.begin(), stops.end(),
                            [&](QWidget* stop) { return workspace->screen().isAncestorOf(stop); }));
    EXPECT_EQ(stops.back(), &footer.action()) << "the footer's action is the last stop";
    // Tab itself goes that way, from the pane to the footer.
    (*pane)->setFocus(Qt::TabFocusReason);
    for (auto next = pane + 1; next != stops.end(); ++next) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), *next) << "stop " << (next - stops.begin());
    }
}

// A step changed from inside the step or the footer lands the focus on the new step's title,
// which says where the user is; on its way it passes nothing outside the step. A change from the
// step bar leaves the focus on the step bar.
TEST_F(FooterView, AStepChangedFromInsideLandsTheFocusInTheNewStep) {
    loadAlpha();
    WorkspaceFooter& footer = openWorkspace(Step::languages);
    ASSERT_NO_FATAL_FAILURE(showActive());
    QStringList passed;
    QObject::connect(qApp, &QApplication::focusChanged, workspace, [&](QWidget*, QWidget* now) {
        if (now && !workspace->screen().isAncestorOf(now)) passed << now->metaObject()->className();
    });
    ASSERT_EQ(footer.action().text(), "Continue");
    footer.action().setFocus(Qt::TabFocusReason);
    passed.clear();
    QTest::keyClick(&footer.action(), Qt::Key_Space);
    settle();
    ASSERT_EQ(model().step(), Step::screenshots);
    QWidget* landed = QApplication::focusWidget();
    ASSERT_TRUE(landed && workspace->screen().isAncestorOf(landed));
    EXPECT_EQ(landed, &workspace->screen().findChild<ScreenHeader*>()->title());
    EXPECT_EQ(landed->accessibleDescription(), "Screenshots step");
    EXPECT_TRUE(passed.isEmpty()) << passed.join(", ").toStdString();
    // A second Space there runs nothing.
    QTest::keyClick(landed, Qt::Key_Space);
    settle();
    EXPECT_EQ(model().step(), Step::screenshots);
    EXPECT_EQ(QApplication::focusWidget(), landed);

    QWidget* stepButton = LayoutTabOrder::stops(*workspace).front();
    stepButton->setFocus(Qt::TabFocusReason);
    model().setStep(Step::pricing);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), stepButton) << "the step bar keeps its focus";
}

TEST_F(FooterView, TheUploadConfirmationFollowsTheModelAndGoesWithItsWorkspace) {
    image("1.png");
    image("2.png");
    loadAlpha();
    shipScreenshots();
    WorkspaceFooter& footer = openWorkspace(Step::ship);
    ASSERT_TRUE(footer.action().isEnabled()) << "screenshots alone are something to send";

    footer.action().click();
    QPointer<QMessageBox> confirm = footer.uploadConfirm();
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(model().ship().showUploadConfirm());
    EXPECT_TRUE(confirm->isVisible());
    EXPECT_EQ(confirm->text(), "Send 2 screenshots to App Store Connect?");
    buttonNamed(*confirm, "Cancel")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(confirm);
    EXPECT_FALSE(model().ship().showUploadConfirm());

    // Another app selected while it is open (an agent's call, Follow on): it closes with the
    // workspace and sends nothing.
    footer.action().click();
    confirm = footer.uploadConfirm();
    ASSERT_TRUE(confirm);
    model().setSelectedAppID("b");
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(confirm);
    EXPECT_FALSE(workspace);
    EXPECT_FALSE(model().ship().showUploadConfirm());
    EXPECT_EQ(edits(), 0);
    EXPECT_FALSE(model().message());

    // Back on Alpha, "Upload" sends the screenshots.
    model().setSelectedAppID("a");
    settle();
    shipScreenshots();
    WorkspaceFooter& again = openWorkspace(Step::ship);
    again.action().click();
    ASSERT_TRUE(again.uploadConfirm());
    buttonNamed(*again.uploadConfirm(), "Upload")->click();
    EXPECT_FALSE(model().ship().showUploadConfirm());
    settle();
    EXPECT_EQ(library.shown("vl-en", iphone).size(), 2u);
    ASSERT_TRUE(model().message());
    EXPECT_TRUE(model().message()->starts_with("Uploaded 0 changes. Placed 2 screenshots."))
        << *model().message();
}

TEST_F(FooterView, TheFooterReadsTheScreenshotPlanAndTheCatalog) {
    // A text change to send, and a screenshot set with a blocker beside it.
    ListingText keywords;
    keywords.locale = "en-US";
    keywords.keywords = "plan,budget,save";
    server->decideProposal(server->addProposal("a", keywords, "Better words.", {}, "agent").id, "approved");
    image("1.png");
    image("2.png", 1000);
    loadAlpha();
    shipScreenshots();
    WorkspaceFooter& footer = openWorkspace(Step::ship);
    ASSERT_FALSE(model().ship().effectiveShotPlan()->sets.empty());
    ASSERT_FALSE(model().ship().effectiveShotPlan()->blockers.empty());
    EXPECT_FALSE(footer.action().isEnabled()) << "the screenshots the owner chose would be left behind";
    model().ship().setShipScreenshots(false);
    settle();
    EXPECT_TRUE(footer.action().isEnabled()) << "the text alone may go";

    // With a String Catalog chosen and nothing to write, the guide says so.
    const ScopedEnvironment cache("XDG_CACHE_HOME", folder.file("cache"));
    const std::string catalog = folder.file("Localizable.xcstrings");
    std::ofstream(catalog) << R"({"sourceLanguage": "en", "strings": {"Hello": {}}, "version": "1.0"})";
    model().appText().setStringCatalog(catalog);
    settle();
    model().setStep(Step::appText);
    EXPECT_EQ(footer.status().text(), "No translations waiting.");
}

} // namespace
} // namespace lumo::testing
