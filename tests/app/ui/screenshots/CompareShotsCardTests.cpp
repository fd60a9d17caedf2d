// The competitor screenshots card over the real model: it asks for its country's list, shows the
// app's store screenshots read off the GUI thread from a loopback host, follows a picked country
// and keeps the tile height.
#include "BelowProbe.h"
#include "ModelFixture.h"
#include "PaintedTexts.h"
#include "app/model/KeywordsModel.h"
#include "app/model/screenshots/ScreenshotsScreenModel.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/AppIcon.h"
#include "app/ui/components/ExpandBox.h"
#include "app/ui/components/ImageLoader.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Theme.h"
#include "app/ui/screenshots/CompareShots.h"
#include "app/ui/screenshots/CompareShotsRow.h"
#include "app/ui/screenshots/CompareShotsSection.h"
#include "app/ui/screenshots/ShotStrip.h"
#include "fakes/FakeAppStore.h"
#include "fakes/FakeHTTPServer.h"
#include "store/KeywordCheck.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <atomic>

namespace lumo::testing {
namespace {

// Tests the competitor screenshots card against a fake App Store and an image host on this
// machine, then its strip, section and row alone with views built by hand. In the fixture's tests
// the lists come through the model and the images separately through the `ImageLoader`, so
// `settle()` covers the first and waiting for the `loaded` signal the second. Tests of motion hold
// the animations, which are shared by the whole program, step them by hand and let them go again.
// The picture made here is what the image host serves, 46 by 100 like a phone's screen.
std::string compareCardPNG() {
    QImage image(QSize(46, 100), QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

class CompareShotsCard : public ModelFixture {
protected:
    // The store's hosts, the saved app and its store entry are all in place before the model is
    // first asked for, so its reads find the fake store and the whole app. Selecting the app comes
    // after the reload that brings it in.
    CompareShotsCard() {
        publicStoreHosts = appStore.hosts();
        images.on("GET", "/shot.png", FakeResponse{200, {{"Content-Type", "image/png"}}, compareCardPNG()});
        TrackedApp alpha = addApp("a", "Alpha", {"us", "de"});
        alpha.storeID = 123;
        server->saveApp(alpha);
        app = alpha;
        auto entry = FakeAppStore::app(123, "Alpha", 2400);
        entry["averageUserRating"] = 4.5;
        // Starts from an empty list, so the entry has exactly the four screenshots added below,
        // whatever the fake put there.
        entry["screenshotUrls"] = nlohmann::json::array();
        // The query makes four different addresses of one picture. With a single address the
        // loader could answer several tiles from one download, and the count of requests would say
        // nothing.
        for (int index = 0; index < 4; ++index)
            entry["screenshotUrls"].push_back(images.baseURL() + "/shot.png?n=" + std::to_string(index));
        appStore.addApp(entry);
        model().reloadApps();
        settle();
        model().setSelectedAppID("a");
        settle();
        ImageLoader::Limits limits;
        // The image host speaks plain HTTP on the loopback address, which the loader has to be
        // told to accept.
        limits.loopbackHTTP = true;
        loader = std::make_unique<ImageLoader>(limits);
        // Remembers the thread the fixture is made on, which is the GUI thread, and compares it
        // with the thread of each decode. The flag is atomic because the watch runs on the
        // loader's workers while the test reads it.
        loader->setDecodeWatch([this, gui = QThread::currentThread()] {
            if (QThread::currentThread() == gui) decodedOnGUIThread = true;
        });
    }
    // The screen models are built on the model, so they go before it closes. The cards are locals
    // of the tests and are already gone by then.
    ~CompareShotsCard() override {
        screens.clear();
        closeModel();
    }

    // The card takes its screen model by reference, so the fixture keeps that model in `screens`,
    // where it outlives the card. A second call makes a second pair over the same model and
    // settings, as if the screen were opened again.
    std::unique_ptr<CompareShots> open() {
        screens.push_back(std::make_unique<ScreenshotsScreenModel>(model(), app));
        auto card = std::make_unique<CompareShots>(model(), *screens.back(), *loader);
        card->resize(900, 700);
        card->show();
        return card;
    }

    FakeAppStore appStore;
    FakeHTTPServer images;
    TrackedApp app;
    std::unique_ptr<ImageLoader> loader;
    std::vector<std::unique_ptr<ScreenshotsScreenModel>> screens;
    std::atomic<bool> decodedOnGUIThread{false};
};

TEST_F(CompareShotsCard, ReadsItsCountrysListAndShowsTheStoreScreenshots) {
    // Listens before the card exists, so that no image can arrive uncounted.
    QSignalSpy loaded(loader.get(), &ImageLoader::loaded);
    // With the workers held the list can't arrive, which keeps the loading state in place long
    // enough to be checked.
    holdWorkers();
    auto card = open();
    EXPECT_TRUE(model().keywords().rivalShotsLoading()) << "the card asked for the list";
    EXPECT_TRUE(showsLabel(*card, "Reading the App Store…"));
    release();
    settle();
    // The key joins the app's ID and the country, so a list can be told from that of another
    // country.
    EXPECT_EQ(model().keywords().rivalShotsKey(), "a|us");
    EXPECT_FALSE(showsLabel(*card, "Reading the App Store…"));
    // No keyword is tracked in this test, so there are no checks that could name a competitor.
    EXPECT_TRUE(showsLabel(*card,
                           "No competitors yet: track keywords in United States and Lumo finds the apps that "
                           "beat you there."));

    CompareShotsSection& phone = card->section(CompareShotsView::Device::iPhone);
    ASSERT_TRUE(phone.isVisibleTo(card.get()));
    EXPECT_TRUE(phone.isOpen());
    // The store entry was given phone screenshots alone, so the iPad section has nothing to show.
    EXPECT_FALSE(card->section(CompareShotsView::Device::iPad).isVisibleTo(card.get()));
    ShotStrip& strip = phone.ownRow().strip();
    ASSERT_EQ(strip.tiles().size(), 4u);
    EXPECT_TRUE(showsLabel(*card, "★ 4.5"));

    // The tiles come through the loader, decoded on its workers, one download each.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.count() == 4; }));
    EXPECT_EQ(images.requests().size(), 4u);
    // Checked after all four images are in; earlier, the flag could be false just because nothing
    // had been decoded yet.
    EXPECT_FALSE(decodedOnGUIThread);

    // The header is one toggle for a screen reader: its device and count, checked while open.
    QAccessibleInterface* header = QAccessible::queryAccessibleInterface(&phone.header());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->role(), QAccessible::Button);
    // The app's own row doesn't count as a competitor, hence "0 of 0" although four screenshots
    // show.
    EXPECT_EQ(header->text(QAccessible::Name), "iPhone, 0 of 0 competitors too");
    EXPECT_TRUE(header->state().checked);

    // A click on the header closes the open section.
    QTest::mouseClick(&phone.header(), Qt::LeftButton);
    EXPECT_FALSE(phone.isOpen());
    EXPECT_FALSE(header->state().checked);
}

// The unlabelled controls are named for a screen reader, and each painted screenshot is heard by its
// place.
TEST_F(CompareShotsCard, AScreenReaderHearsTheControlsAndEachScreenshot) {
    auto card = open();
    settle();
    QAccessibleInterface* country = QAccessible::queryAccessibleInterface(&card->countryMenu());
    ASSERT_TRUE(country);
    EXPECT_EQ(country->text(QAccessible::Name), "Country");
    auto* slider = card->findChild<QSlider*>();
    ASSERT_TRUE(slider);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(slider)->text(QAccessible::Name), "Image size");

    ShotStrip& strip = card->section(CompareShotsView::Device::iPhone).ownRow().strip();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&strip);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->text(QAccessible::Name), "Screenshots of Alpha");
    QStringList heard;
    // The children follow the order of the tiles, and their names count from 1.
    for (int child = 0; child < list->childCount(); ++child)
        heard << list->child(child)->text(QAccessible::Name);
    EXPECT_EQ(heard, (QStringList{"Screenshot 1", "Screenshot 2", "Screenshot 3", "Screenshot 4"}));
}

// The header's chevron turns a quarter back as the section closes, with the smooth spring; with
// motion reduced it stands at once.
TEST_F(CompareShotsCard, TheHeadersChevronTurnsAsTheSectionOpensAndCloses) {
    auto card = open();
    settle();
    CompareShotsSection& phone = card->section(CompareShotsView::Device::iPhone);
    ASSERT_TRUE(phone.isOpen());
    EXPECT_EQ(phone.chevronAngle(), 0.0) << "upright while open";
    // Held motion stops the turn at its start, so the next check can see that the click didn't
    // move the chevron at once.
    Motion::setHeld(true);
    QTest::mouseClick(&phone.header(), Qt::LeftButton);
    EXPECT_EQ(phone.chevronAngle(), 0.0) << "it turns rather than jumps";
    // Sends the section's animations to their end by hand, the chevron's turn among them.
    for (auto* turning : phone.findChildren<QVariantAnimation*>())
        turning->setCurrentTime(turning->duration());
    Motion::setHeld(false);
    EXPECT_EQ(phone.chevronAngle(), -90.0) << "a quarter back while closed";
    Motion::setReduced(true);
    // This second click opens the section again. No animation is stepped after it, so the angle
    // must already be final.
    QTest::mouseClick(&phone.header(), Qt::LeftButton);
    EXPECT_EQ(phone.chevronAngle(), 0.0);
    Motion::setReduced(false);
}

TEST_F(CompareShotsCard, APickedCountryIsReadAndItsHeadingNeverShowsAnotherCountrysApps) {
    auto card = open();
    settle();
    ASSERT_EQ(card->countryMenu().count(), 2);
    EXPECT_EQ(card->countryMenu().currentText(), "United States");
    // Holds Germany's list back, so the card is seen after the pick but before the answer, when
    // the US list is the one the model still has.
    holdWorkers();
    card->pickCountry("de");
    EXPECT_EQ(card->view().countryName, "Germany");
    EXPECT_TRUE(card->view().sections.empty()) << "the US list is not Germany's";
    EXPECT_TRUE(card->view().loadingRow);
    release();
    settle();
    EXPECT_EQ(model().keywords().rivalShotsKey(), "a|de");
    // The app's own screenshots are enough for a section, even with no competitors in Germany.
    EXPECT_FALSE(card->view().sections.empty());
}

// The keyword checks name a competitor, so an empty list would be a failure shown as "none".
TEST_F(CompareShotsCard, AFailedReadSaysSoAndIsTriedAgain) {
    // No ranks are given, so the check below, written by hand, is the one that names a competitor:
    // app 77 stands in the top apps while Alpha is at 12.
    const TrackedKeyword keyword = addKeyword("a", "us", "chess clock", {});
    KeywordCheck check;
    check.checkedAt = schedule.now();
    check.rank = 12;
    check.topApps = KeywordCheck::TopApps{{77, "Rival", 10, true, std::nullopt, std::nullopt}};
    server->saveCheck(check, keyword.id);
    // Compares just the beginning of the text, as the reason after the colon depends on the
    // failure. Hidden labels don't count, because the label may exist while nothing has failed.
    const auto failureShown = [](CompareShots& card) {
        for (QLabel* label : card.findChildren<QLabel*>())
            if (label->isVisibleTo(&card) &&
                label->text().startsWith("Couldn't read the competitors from the App Store: "))
                return true;
        return false;
    };
    const std::string noneYet =
        "No competitors yet: track keywords in United States and Lumo finds the apps that beat you there.";

    // First case: the store answers the lookup with an error and no list at all.
    appStore.server().on("GET", FakeAppStore::lookupPath, FakeResponse::empty(503));
    auto card = open();
    settle();
    EXPECT_TRUE(failureShown(*card));
    EXPECT_TRUE(card->retryButton().isVisibleTo(card.get()));
    EXPECT_FALSE(showsLabel(*card, QString::fromStdString(noneYet)));

    // Answered, but without the competitor the checks name.
    auto own = FakeAppStore::app(123, "Alpha", 2400);
    // Second case: the lookup succeeds with Alpha alone. App 77 is known from the check, so its
    // absence has to read as a failure and not as having no competitors.
    own["screenshotUrls"] = nlohmann::json::array({images.baseURL() + "/shot.png"});
    appStore.server().on("GET", FakeAppStore::lookupPath,
                         FakeResponse::json({{"resultCount", 1}, {"results", {own}}}));
    card->retryButton().click();
    settle();
    EXPECT_TRUE(failureShown(*card));
    EXPECT_FALSE(showsLabel(*card, QString::fromStdString(noneYet)));

    // Third case: both apps are answered, so the retry clears the failure and hides its button.
    // Rival has a phone screenshot, which makes it one of one.
    auto rival = FakeAppStore::app(77, "Rival", 50);
    rival["screenshotUrls"] = nlohmann::json::array({images.baseURL() + "/shot.png"});
    appStore.server().on("GET", FakeAppStore::lookupPath,
                         FakeResponse::json({{"resultCount", 2}, {"results", {own, rival}}}));
    card->retryButton().click();
    settle();
    EXPECT_FALSE(failureShown(*card));
    EXPECT_FALSE(card->retryButton().isVisibleTo(card.get()));
    EXPECT_TRUE(showsLabel(*card, "1 of 1 competitors too"));
}

TEST_F(CompareShotsCard, TheTileHeightIsKeptWithinItsRange) {
    // Written before the card opens, since the card takes its height from the settings; "tall"
    // can't be read as a number.
    defaults->setValue(CompareShots::heightKey, "tall");
    auto card = open();
    EXPECT_EQ(card->tileHeight(), 340) << "an unreadable setting is the default";
    card->setTileHeight(9000);
    EXPECT_EQ(card->tileHeight(), 560);
    // The stored value is the limited one, not the 9000 asked for.
    EXPECT_EQ(defaults->value(CompareShots::heightKey).toDouble(), 560.0);
    // Four fifths of 560 is 448; the other 4 are what a tile measures beyond its image.
    EXPECT_EQ(card->section(CompareShotsView::Device::iPad).ownRow().strip().tileSize().height(), 448 + 4)
        << "iPad tiles are four fifths as high";
    // A new card over the same settings shows that the height was really stored and not just kept
    // in the first card.
    auto again = open();
    EXPECT_EQ(again->tileHeight(), 560);
}

TEST(ShotStripTiles, AreAsWideAsTheirImagesOnceTheyAreIn) {
    TempFolder files;
    // Writes a plain picture of the given size and returns its path, which serves as the tile's
    // source.
    const auto save = [&files](const char* name, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const std::string path = (files.path() / name).string();
        image.save(QString::fromStdString(path), "PNG");
        return path;
    };
    const std::string wide = save("wide.png", {400, 200});
    const std::string tall = save("tall.png", {100, 200});
    // Nothing is ever written to this path, so loading it must fail.
    const std::string broken = (files.path() / "broken.png").string();
    ImageLoader loader;
    QSignalSpy loaded(&loader, &ImageLoader::loaded);
    ShotStrip strip(loader);
    strip.resize(800, 200);
    // At height 100 the shape 0.46 makes a tile 46 wide until its image says otherwise.
    strip.setTileHeight(100, 0.46);
    strip.setTiles({{wide, true, 0, std::nullopt, false},
                    {tall, true, 0, std::nullopt, false},
                    {broken, true, 0, std::nullopt, false}});
    strip.show();
    EXPECT_EQ(strip.tileRect(0).width(), 46 + 4) << "the device's shape until the image is in";

    // The loader reports the missing file as well, so three signals mean that all three tiles have
    // their answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.count() == 3; }));
    // 400 by 200 scaled to a height of 100 is 200 wide. The strip may take up the new width a
    // little after the signal, so this waits too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.tileRect(0).width() == 200 + 4; }))
        << "a landscape shot is not letterboxed";
    // 100 by 200 at the same height is 50 wide.
    EXPECT_EQ(strip.tileRect(1).width(), 50 + 4);
    EXPECT_EQ(strip.tileRect(2).width(), 46 + 4) << "an unreadable file keeps the device's shape";

    strip.setTileHeight(60, 0.46);
    // The width comes from the image's own shape: 60 * 400 / 200 = 120, with no new load needed.
    EXPECT_EQ(strip.tileRect(0).width(), 120 + 4) << "the width follows a new height";
}

} // namespace
} // namespace lumo::testing

namespace lumo::testing {
namespace {

// Builds an open section with the app's own row and the given number of named competitors. Up to
// three fit without the "more" part; a fourth would need it.
CompareShotsView::Section compareSection(std::size_t competitors) {
    CompareShotsView::Section section;
    section.open = true;
    section.hasOwn = true;
    CompareShotsView::Row own;
    own.name = "Alpha";
    own.own = true;
    section.own = own;
    for (std::size_t index = 0; index < competitors; ++index)
        section.competitors.emplace_back().name = "Rival " + std::to_string(index + 1);
    return section;
}

// "Show n more competitors" and back: the rows past the top three open and close inside the smooth
// spring, and what lies below moves with them.
TEST(CompareShotsSectionMotion, MoreCompetitorsOpenAndCloseInsideTheSmoothSpring) {
    // Declared before the host, so it is destroyed after it: the section belongs to the host and
    // uses the loader as long as it lives.
    ImageLoader loader;
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    auto* section = new CompareShotsSection(CompareShotsView::Device::iPhone, loader, &host);
    auto* below = new QWidget(&host);
    below->setFixedHeight(10);
    column->addWidget(section);
    column->addWidget(below);
    // The stretch takes up the spare height, so `below` sits right under the section and its
    // position shows the section's height.
    column->addStretch(1);
    section->setSection(compareSection(3), true);
    host.resize(700, 3000);
    host.show();
    // Each box's new height reaches the layouts above it one round of events at a time.
    const auto layOut = [&] {
        for (int round = 0; round < 6; ++round) {
            QCoreApplication::processEvents();
            host.layout()->activate();
        }
    };
    layOut();
    // The resting place with three competitors, which the last step has to reach again exactly.
    const int closedY = below->y();
    EXPECT_FALSE(section->moreCompetitors().isVisible());

    Motion::setHeld(true);
    // Opens from three competitors to five, then closes from five to three, with the second pass
    // starting where the first ended.
    for (const bool more : {true, false}) {
        SCOPED_TRACE(more);
        const int before = below->y();
        section->setSection(compareSection(more ? 5 : 3), true);
        QVariantAnimation* opening = section->moreCompetitors().animation();
        ASSERT_NE(opening, nullptr);
        EXPECT_EQ(opening->duration(), Motion::settle().duration);
        // A quarter of the time is enough for the spring to have moved visibly without having
        // arrived.
        opening->setCurrentTime(opening->duration() / 4);
        layOut();
        const int midway = below->y();
        if (more) {
            EXPECT_GT(midway, before);
        } else {
            EXPECT_LT(midway, before);
            // The section has already been given three competitors here, yet the two extra rows
            // must stay until the closing ends, or the box would shrink around nothing.
            EXPECT_EQ(section->competitorRows().size(), 5u) << "the closing rows keep what they show";
        }
        // Ends the motion; the check below then shows that the quarter was a place on the way and
        // not the final one.
        opening->setCurrentTime(opening->duration());
        layOut();
        EXPECT_NE(below->y(), midway);
    }
    Motion::setHeld(false);
    EXPECT_EQ(below->y(), closedY);
    // Once closed, the extra rows are gone as well.
    EXPECT_EQ(section->competitorRows().size(), 3u);
}

// The first row of `widget`'s picture that paints anything, and how opaque its darkest pixel is.
std::pair<int, int> firstPaintedRow(QWidget& widget) {
    // A transparent start with an alpha channel means that whatever opacity is found was painted
    // by the widget.
    QImage picture(widget.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // `DrawChildren` without the window background keeps a plain background from counting as the
    // first painted row.
    widget.render(&picture, {}, {}, QWidget::DrawChildren);
    for (int y = 0; y < picture.height(); ++y) {
        int alpha = 0;
        for (int x = 0; x < picture.width(); ++x)
            alpha = std::max(alpha, qAlpha(picture.pixel(x, y)));
        if (alpha > 0) return {y, alpha};
    }
    // A row of -1 means that nothing was painted, which a caller must rule out before comparing
    // positions.
    return {-1, 0};
}

// An opened section's body fades in where it stands: it does not rise from below its place.
TEST(CompareShotsSectionMotion, AnOpenedBodyFadesInWithoutRising) {
    ImageLoader loader;
    auto* section = new CompareShotsSection(CompareShotsView::Device::iPhone, loader);
    section->setSection(compareSection(1), true);
    BelowProbe page(section, {700, 1200});
    page.runTo(1);
    // Measured at rest first, as the place and the full opacity that the fading body is compared
    // with.
    const auto [restingTop, restingAlpha] = firstPaintedRow(section->body());
    ASSERT_GE(restingTop, 0);

    Motion::setHeld(true);
    CompareShotsView::Section closed = compareSection(1);
    closed.open = false;
    section->setSection(closed, true);
    // Lets the closing finish, so that the opening below starts from a closed section and not from
    // one caught halfway.
    page.runTo(1);
    section->setSection(compareSection(1), true);
    // A fifth of the way in, the body is faint but already paints, so both its place and its
    // opacity can be measured.
    page.runTo(0.2);
    const auto [fadingTop, fadingAlpha] = firstPaintedRow(section->body());
    Motion::setHeld(false);
    EXPECT_EQ(fadingTop, restingTop) << "in its place from the start";
    EXPECT_GT(fadingAlpha, 0);
    EXPECT_LT(fadingAlpha, restingAlpha) << "still fading in";
}

// A competitor without an icon, or whose icon hasn't come, shows a plain square in the border colour.
TEST(CompareShotsRowLook, AnIconPlaceholderIsAPlainSquareInTheBorderColour) {
    ImageLoader loader;
    CompareShotsRow row(loader);
    // The row has a name but no icon; the name matters, since a placeholder could otherwise show
    // its first letter.
    CompareShotsView::Row rival;
    rival.name = "Rival";
    row.setRow(rival, true);
    row.resize(600, 200);
    row.show();
    QCoreApplication::processEvents();
    auto* icon = row.findChild<AppIcon*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->plainPlaceholder());
    const QImage drawn = icon->grab().toImage();
    // `rgb()` compares the colour without its transparency, and the centre is clear of any rounded
    // corners.
    EXPECT_EQ(drawn.pixelColor(drawn.rect().center()).rgb(), Theme::color(ColorToken::border).rgb());
    EXPECT_TRUE(PaintedTexts(*icon).texts().empty()) << "no initial";
}

} // namespace
} // namespace lumo::testing
