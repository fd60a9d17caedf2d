// The source capture sheet over the real model and store: its canvas picker, saving the captures
// with the owner's words, and a failed import that keeps the sheet and writes nothing.
#include "ModelFixture.h"
#include "app/model/PortfolioModel.h"
#include "app/model/screenshots/ScreenshotsScreenModel.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/screenshots/ScreenshotsScreen.h"
#include "app/ui/screenshots/SourceCaptureImport.h"
#include "app/ui/window/StepScreens.h"
#include "screenshots/ScreenshotCopy.h"
#include "screenshots/ScreenshotDevice.h"

#include <QAccessible>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <fstream>

namespace lumo::testing {
namespace {

// Gives each test one selected app, a host window for the sheet and two separate temporary
// folders. Source images are written under picked and imports land under shots, so a file found in
// shots can only have come from the import. Members are destroyed in reverse order, so the window
// goes before both folders.
class SourceCaptureSheet : public ModelFixture {
protected:
    // The folder setting points at a "shots" subfolder that nothing here creates, which lets a
    // test tell from its absence that an import wrote nothing. settle() runs before the window is
    // shown, so the selection has been taken in by then.
    SourceCaptureSheet() {
        app = addApp("a", "Alpha");
        server->setAppSetting("a", "screenshotFolder", (shots.path() / "shots").string(), schedule.now());
        model().setSelectedAppID("a");
        settle();
        window.resize(800, 600);
        window.show();
    }
    // Writes a plain PNG of 60 by 130 and returns its path for chooseFiles. Reusing a name
    // overwrites the earlier file, and a failed save marks the test as failed but still returns
    // the path.
    std::string capture(const std::string& name, QColor color = Qt::darkGreen) {
        const std::string path = (picked.path() / name).string();
        QImage image(QSize(60, 130), QImage::Format_RGB32);
        image.fill(color);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        return path;
    }
    // Sends real key events, so the field reacts as it does to an owner typing; setText would not
    // emit textEdited. The text goes in at the cursor and does not replace what is there.
    void type(QLineEdit& field, const QString& text) {
        field.setFocus();
        QTest::keyClicks(&field, text);
    }
    // The import files captures by language and then by canvas below the configured folder,
    // numbering them by position: the first one for the iPhone is
    // shots/captures/en-US/iphone/01.png.
    std::filesystem::path captureFolder() const {
        return shots.path() / "shots" / "captures" / "en-US" / "iphone";
    }

    TrackedApp app;
    TempFolder shots;
    TempFolder picked;
    QWidget window;
};

// An empty choice of canvases falls back to the first one, while a given list decides the menu's
// starting entry, as the second sheet shows with the iPad.
TEST_F(SourceCaptureSheet, StartsOnTheFirstCanvasAndListsEveryCanvas) {
    auto* sheet = new SourceCaptureImport(window, model(), app, {});
    EXPECT_EQ(sheet->titleLabel().text(), "Source captures and titles");
    EXPECT_EQ(sheet->titleLabel().font().pixelSize(), 17) << "title-2";
    EXPECT_EQ(sheet->titleLabel().font().weight(), QFont::Bold);
    sheet->present();
    // The title's position is known only once the layout has run, so pending events are handled
    // before it is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->titleLabel().pos(), QPoint(20, 20)) << "padded 20 on every edge";
    EXPECT_EQ(sheet->form().device, "iphone");
    // Compared with the device catalogue and not with a fixed number, so a new canvas needs no
    // change here.
    EXPECT_EQ(sheet->deviceMenu().count(), static_cast<int>(ScreenshotDevice::all().size()));
    EXPECT_EQ(sheet->deviceMenu().currentData().toString(), "iphone");
    QStringList labels;
    for (const auto& [label, relation] :
         QAccessible::queryAccessibleInterface(&sheet->deviceMenu())->relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
    EXPECT_EQ(labels, QStringList{"Device"});
    QAccessibleInterface* device = QAccessible::queryAccessibleInterface(&sheet->deviceMenu());
    EXPECT_EQ(device->text(QAccessible::Name), "Device") << "read by its label, not its choice";
    EXPECT_FALSE(sheet->saveButton().isEnabled());
    sheet->close();

    sheet = new SourceCaptureImport(window, model(), app, {"ipad"});
    EXPECT_EQ(sheet->deviceMenu().currentData().toString(), "ipad");
    sheet->close();
}

// The files are handed over as 10.png and then 2.png, but the sheet orders them by number. Plain
// text order would put "10" before "2" and swap the headlines below.
TEST_F(SourceCaptureSheet, SavesTheCapturesWithTheOwnersWords) {
    auto* sheet = new SourceCaptureImport(window, model(), app, {"iphone"});
    sheet->present();
    QSignalSpy saved(sheet, &SourceCaptureImport::saved);
    QSignalSpy finished(sheet, &QDialog::finished);
    sheet->chooseFiles({QString::fromStdString(capture("10.png")), QString::fromStdString(capture("2.png"))});
    // Each field is heard by its label, with the capture it belongs to.
    QAccessibleInterface* first = QAccessible::queryAccessibleInterface(&sheet->headlineField(0));
    EXPECT_EQ(first->text(QAccessible::Name), "Headline");
    EXPECT_EQ(first->text(QAccessible::Description), "1. 2.png");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&sheet->subheadlineField(1))->text(QAccessible::Name),
              "Subheadline (optional)");
    type(sheet->headlineField(0), "Plan your day");
    EXPECT_FALSE(sheet->saveButton().isEnabled()) << "the second headline is missing";
    type(sheet->headlineField(1), "Share it");
    // Typing and erasing leaves a field that was touched but is empty, which must be stored as no
    // subheadline and not as an empty string.
    type(sheet->subheadlineField(1), "x");
    QTest::keyClick(&sheet->subheadlineField(1), Qt::Key_Backspace);
    // Taken just before saving, so the later check for revision + 1 proves that both captures and
    // their words arrive as one change.
    const int64_t revision = model().portfolio().revision();

    QTest::mouseClick(&sheet->saveButton(), Qt::LeftButton);
    // These two checks must come before settle(): the import has started but its completion has
    // not been handled yet, so the sheet is still locked.
    EXPECT_FALSE(sheet->saveButton().isEnabled()) << "inactive while the import runs";
    EXPECT_FALSE(sheet->headlineField(0).isEnabled());
    settle();
    EXPECT_EQ(saved.count(), 1);
    EXPECT_EQ(finished.count(), 1) << "closed once saved";
    EXPECT_EQ(model().portfolio().revision(), revision + 1);

    EXPECT_TRUE(std::filesystem::exists(captureFolder() / "01.png"));
    EXPECT_TRUE(std::filesystem::exists(captureFolder() / "02.png"));
    // Read back from the store and not from the sheet, so this covers what was really saved.
    const auto words = ScreenshotCopy::load("a", *server);
    ASSERT_TRUE(words.set("en-US"));
    const auto& set = *words.set("en-US");
    EXPECT_EQ(set.author, "Owner");
    ASSERT_EQ(set.items.size(), 2u);
    EXPECT_EQ(set.items[0].headline, "Plan your day") << "2.png is listed before 10.png";
    EXPECT_EQ(set.items[1].headline, "Share it");
    EXPECT_EQ(set.items[1].subheadline, std::nullopt) << "typed and erased";
}

// The first capture is good and the second is broken, so the test also shows that a good image
// isn't written ahead of the failure.
TEST_F(SourceCaptureSheet, AFailedImportKeepsTheSheetAndWritesNothing) {
    auto* sheet = new SourceCaptureImport(window, model(), app, {"iphone"});
    sheet->present();
    QSignalSpy finished(sheet, &QDialog::finished);
    const std::string broken = (picked.path() / "2.png").string();
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // sheet is given the path.
    std::ofstream(broken) << "not an image";
    sheet->chooseFiles({QString::fromStdString(capture("1.png")), QString::fromStdString(broken)});
    type(sheet->headlineField(0), "Plan your day");
    type(sheet->headlineField(1), "Share it");
    const int64_t revision = model().portfolio().revision();

    sheet->save();
    // Escape would normally reject a QDialog. It is sent before settle() so that it arrives while
    // the import is still running.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_EQ(finished.count(), 0) << "no closing while the import runs";
    settle();
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(sheet->errorLine().text().toStdString(),
              "Capture 2 needs a readable PNG or JPEG and a headline: " + broken +
                  " can't be read as a PNG or JPEG image.");
    EXPECT_TRUE(sheet->errorLine().isVisibleTo(sheet));
    EXPECT_EQ(sheet->headlineField(1).text(), "Share it") << "the words entered stay";
    EXPECT_TRUE(sheet->saveButton().isEnabled());
    EXPECT_EQ(model().portfolio().revision(), revision);
    EXPECT_FALSE(server->appSetting("a", ScreenshotCopy::settingKey));
    // The folder itself is missing, so not even the readable first capture was copied.
    EXPECT_FALSE(std::filesystem::exists(captureFolder()));

    // Eleven paths are one more than the sheet takes. The refused selection changes the error line
    // but leaves the earlier captures and their words in place.
    sheet->chooseFiles(QStringList(11, QString::fromStdString(capture("1.png"))));
    EXPECT_EQ(sheet->errorLine().text(), "Select one to ten images.");
    EXPECT_EQ(sheet->headlineField(1).text(), "Share it");
    sheet->close();
}

TEST_F(SourceCaptureSheet, TheStepOpensItAndTakesUpTheImportedCanvas) {
    // Only the iPhone is stored at the start, so an iPad in the list at the end must come from the
    // import.
    server->setAppSetting("a", "screenshotDevices", "iphone", schedule.now());
    std::unique_ptr<QWidget> screen(StepScreens::make(Step::screenshots, model(), app));
    auto* screenshots = static_cast<ScreenshotsScreen*>(screen.get());
    screenshots->screenModel().setDevice("iphone", true); // made before the stored choices arrived
    screen->show();
    settle();
    EXPECT_EQ(screenshots->importButton().text(), "Add source captures and titles…");
    SourceCaptureImport& sheet = screenshots->openImport();
    EXPECT_EQ(sheet.form().device, "iphone");
    EXPECT_EQ(sheet.windowTitle(), "Source captures and titles");

    const int ipad = sheet.deviceMenu().findData(QStringLiteral("ipad"));
    // findData returns -1 for a missing entry, and going on with that would clear the menu's
    // choice.
    ASSERT_GE(ipad, 0);
    sheet.deviceMenu().setCurrentIndex(ipad);
    // setCurrentIndex doesn't emit activated, which Qt keeps for a choice made by the user, so the
    // test emits it to stand for that choice.
    Q_EMIT sheet.deviceMenu().activated(ipad);
    sheet.chooseFiles({QString::fromStdString(capture("1.png"))});
    type(sheet.headlineField(0), "Plan your day");
    sheet.save();
    settle();
    EXPECT_EQ(screenshots->screenModel().deviceIDs(), (std::vector<std::string>{"iphone", "ipad"}))
        << "the step reads the canvas the import added";
    // The new canvas is added after the existing one, and the list is stored as text joined with
    // commas.
    EXPECT_EQ(server->appSetting("a", "screenshotDevices"), "iphone,ipad");
}

} // namespace
} // namespace lumo::testing
