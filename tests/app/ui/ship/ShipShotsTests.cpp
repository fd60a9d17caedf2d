// The ship step's screenshot section over the real model and a fake App Store Connect: the check
// while the plan is made, its error, an empty folder, each set's row and a language left out, and
// the summary's screenshot row.
#include "ScreenshotShipFixture.h"
#include "app/model/PortfolioModel.h"
#include "app/model/ShipModel.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Switch.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/ship/ShipScreen.h"
#include "app/ui/ship/ShotsSection.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <memory>

namespace lumo::testing {
namespace {

class ShipShots : public ScreenshotShipFixture {
protected:
    ShotsSection& openSection() {
        section = std::make_unique<ShotsSection>(model());
        section->resize(700, 500);
        section->show();
        return *section;
    }
    // The label on screen with the text, if any.
    static ThemedLabel* shownLabel(QWidget& in, const QString& text) {
        for (auto* label : in.findChildren<ThemedLabel*>())
            if (label->text() == text && label->isVisibleTo(&in)) return label;
        return nullptr;
    }
    std::vector<Pill*> shownPills() const {
        std::vector<Pill*> pills;
        for (auto* pill : section->findChildren<Pill*>())
            if (pill->isVisibleTo(section.get())) pills.push_back(pill);
        return pills;
    }

    std::unique_ptr<ShotsSection> section;
};

TEST_F(ShipShots, TheCheckShowsWhileThePlanIsMadeThenEachSetAndALanguageLeftOutStays) {
    image("1.png");
    image("2.png");
    loadAlpha();
    openSection();
    QTest::mouseClick(&section->shipSwitch(), Qt::LeftButton);
    settle();
    const QString row = QStringLiteral("2 images \u00b7 iPhone 6.9\u2033");
    ASSERT_TRUE(shownLabel(*section, row));
    ASSERT_EQ(section->setBoxes().size(), 1u);
    EXPECT_TRUE(section->setBoxes()[0]->isChecked());
    ASSERT_EQ(shownPills().size(), 1u);
    EXPECT_EQ(shownPills()[0]->text(), "New");
    EXPECT_EQ(shownPills()[0]->tone(), Tone::good);

    // Checked again: only the progress row shows until the plan comes.
    holdLongWorkers();
    model().ship().refreshShotPlan();
    QCoreApplication::processEvents();
    const QString checking = QStringLiteral("Checking screenshots against Apple's sizes\u2026");
    EXPECT_TRUE(shownLabel(*section, checking));
    EXPECT_FALSE(shownLabel(*section, row));
    release();
    settle();
    EXPECT_FALSE(shownLabel(*section, checking));
    ASSERT_TRUE(shownLabel(*section, row));

    // Left out, the language keeps its row and its images, marked as skipped.
    QTest::mouseClick(section->setBoxes()[0], Qt::LeftButton);
    settle();
    EXPECT_EQ(setting("shipScreenshotsSkipped"), "en-US");
    EXPECT_FALSE(section->setBoxes()[0]->isChecked());
    EXPECT_TRUE(shownLabel(*section, row));
    ASSERT_EQ(shownPills().size(), 1u);
    EXPECT_EQ(shownPills()[0]->text(), "Skipped");
    EXPECT_EQ(shownPills()[0]->tone(), Tone::none);
}

TEST_F(ShipShots, AnEmptyFolderSaysSoAndAFailedCheckShowsOnlyItsErrorInTheBadColour) {
    loadAlpha();
    openSection();
    QTest::mouseClick(&section->shipSwitch(), Qt::LeftButton);
    settle();
    const QString empty = QStringLiteral("No finished screenshots in the Screenshots step yet.");
    const ThemedLabel* emptyLine = shownLabel(*section, empty);
    ASSERT_TRUE(emptyLine);
    EXPECT_EQ(emptyLine->colorToken(), ColorToken::secondaryText);

    api.on("GET", "/v1/appAssetLibraryRefData",
           FakeAppStoreConnect::refusal(403, "FORBIDDEN_ERROR", "Reference data is closed to this key."));
    model().ship().refreshShotPlan();
    settle();
    ASSERT_TRUE(model().ship().shotPlanError());
    const ThemedLabel* error = shownLabel(*section, QString::fromStdString(*model().ship().shotPlanError()));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->colorToken(), ColorToken::bad);
    EXPECT_FALSE(shownLabel(*section, empty));
    EXPECT_TRUE(section->shipSwitch().isChecked());

    // Off: the explanation alone, whatever the model still holds.
    QTest::mouseClick(&section->shipSwitch(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(shownLabel(
        *section, QStringLiteral("Switch on to upload the finished screenshots too. Each language's set "
                                 "replaces what's on the version now.")));
    EXPECT_FALSE(error->isVisibleTo(section.get()));
}

// The summary counts the images that would go even while a blocker holds the upload back.
TEST_F(ShipShots, TheSummaryCountsTheImagesAlsoWhileABlockerStands) {
    image("1.png");
    image("2.png", 1000); // a size no device takes
    loadAlpha();
    shipOn();
    ASSERT_FALSE(model().ship().shotPlan()->blockers.empty());
    ASSERT_GT(model().ship().effectiveShotPlan()->imageCount(), 0);
    const auto& apps = model().portfolio().apps();
    const auto alpha =
        std::find_if(apps.begin(), apps.end(), [](const TrackedApp& app) { return app.id == "a"; });
    ShipScreen screen(model(), *alpha);
    screen.resize(900, 1400);
    screen.show();
    settle();
    const QString title = QString::fromStdString(
        std::to_string(model().ship().effectiveShotPlan()->imageCount()) +
        (model().ship().effectiveShotPlan()->imageCount() == 1 ? " screenshot" : " screenshots"));
    EXPECT_TRUE(shownLabel(screen, title));
    EXPECT_TRUE(shownLabel(screen, QStringLiteral("Finished images from the Screenshots step")));
}

} // namespace
} // namespace lumo::testing
