// The screenshots step's gallery over a heavy folder (40 languages, 6 devices, 10 phone-sized images
// each: 2,400 images, drawn like the sample app's finished screenshots: a gradient, a headline, a
// device frame): showing a language's strips until their thumbnails are painted, with no
// thumbnail kept on disk and with them kept from an earlier run, a repaint once they are kept in
// memory (with the files it reads), scrolling the strips, and moving to another language.
#include "BenchApplication.h"
#include "SampleScreenshots.h"
#include "SampleStore.h"
#include "StatePictures.h"
#include "app/model/AppModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/runtime/WorkerPool.h"
#include "app/model/screenshots/ScreenshotsScreenModel.h"
#include "app/platform/PNGThumbnail.h"
#include "app/ui/components/ImageLoader.h"
#include "app/ui/screenshots/CompareShots.h"
#include "app/ui/screenshots/GalleryCard.h"
#include "app/ui/screenshots/ScreenshotsScreen.h"
#include "app/ui/window/StepScreens.h"
#include "screenshots/ScreenshotDevice.h"
#include "store/Catalog.h"
#include "store/LumoStore.h"
#include "support/BenchScratch.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QListView>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>

namespace {

using GalleryClock = std::chrono::steady_clock;

double galleryMillisecondsSince(GalleryClock::time_point start) {
    return std::chrono::duration<double, std::milli>(GalleryClock::now() - start).count();
}

std::atomic<int> galleryDecodes{0};

struct HeavyGallery {
    lumo::bench::ScratchFolder folder{"lumo-shots-gallery"};
    QTemporaryDir home;
    QSettings settings{home.filePath("settings.ini"), QSettings::IniFormat};
    std::unique_ptr<lumo::AppModel> model;
    std::unique_ptr<QWidget> screen;
    std::vector<std::string> locales;

    HeavyGallery() {
        std::vector<std::string> devices;
        for (const auto& locale : lumo::Catalog::locales()) {
            if (locales.size() == 40) break;
            locales.push_back(locale.locale);
        }
        std::string joined;
        for (const auto& device : lumo::ScreenshotDevice::all()) {
            if (devices.size() == 6) break;
            devices.push_back(device.id);
            joined += (joined.empty() ? "" : ",") + device.id;
        }
        const std::vector<std::filesystem::path> samples = drawSamples();
        const std::filesystem::path shots = folder.file("shots");
        for (const auto& locale : locales)
            for (const auto& device : devices) {
                const std::filesystem::path dir = shots / locale / device;
                std::filesystem::create_directories(dir);
                for (int at = 1; at <= 10; ++at)
                    std::filesystem::copy_file(samples[static_cast<std::size_t>(at) % samples.size()],
                                               dir / ((at < 10 ? "0" : "") + std::to_string(at) + ".png"));
            }

        const std::string path = home.filePath("Lumo.sqlite").toStdString();
        const double now = static_cast<double>(std::time(nullptr) / 3600 * 3600);
        lumo::sample::writeSampleStore(path, now);
        model = std::make_unique<lumo::AppModel>(lumo::statepictures::offlineServices(settings, path));
        model->store().setAppSetting(lumo::sample::busiestApp, "screenshotFolder", shots.string(), now);
        model->store().setAppSetting(lumo::sample::busiestApp, "screenshotDevices", joined, now);
        model->start();
        settle();
        model->setSelectedAppID(lumo::sample::busiestApp);
        settle();
        const auto& apps = model->portfolio().apps();
        const auto app = std::find_if(apps.begin(), apps.end(), [](const lumo::TrackedApp& one) {
            return one.id == lumo::sample::busiestApp;
        });
        screen.reset(lumo::StepScreens::make(lumo::Step::screenshots, *model, *app));
        screen->resize(1400, 2400);
        screen->show();
        settle();
        lumo::ImageLoader::shared().setDiskCache(QString::fromStdString(folder.file("thumbnails")));
        lumo::ImageLoader::shared().setDecodeWatch([] { ++galleryDecodes; });
    }

    // The sample app's three English iPhone screenshots at the largest iPhone's size (1290×2796).
    std::vector<std::filesystem::path> drawSamples() {
        const std::filesystem::path drawn = folder.file("drawn");
        lumo::sample::writeSampleScreenshots(drawn);
        std::vector<std::filesystem::path> samples;
        for (const char* name : {"01.png", "02.png", "03.png"}) {
            const QImage image(QString::fromStdString((drawn / "en-US" / "iphone" / name).string()));
            samples.push_back(folder.file(std::string("sample-") + name));
            image.scaled(1290, 2796, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .save(QString::fromStdString(samples.back().string()));
        }
        return samples;
    }

    // As on a first run: nothing kept in memory or on disk.
    void forgetThumbnails() {
        lumo::ImageLoader::shared().clear();
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder.file("thumbnails"), ignored))
            std::filesystem::remove(entry.path(), ignored);
    }

    void settle() {
        int quiet = 0;
        while (quiet < 3) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            quiet = model->workers().inFlight() > 0 ? 0 : quiet + 1;
        }
    }

    lumo::ScreenshotsScreen& shots() { return *static_cast<lumo::ScreenshotsScreen*>(screen.get()); }
    QList<QListView*> strips() { return shots().galleryCard().findChildren<QListView*>(); }
    int thumbnails() {
        int count = 0;
        for (QListView* strip : strips())
            count += strip->model()->rowCount();
        return count;
    }

    // Shows the language and waits until every thumbnail shown is read and painted: the loader has
    // nothing on its way after a repaint that asked for what was missing.
    double show(const std::string& locale) {
        const GalleryClock::time_point start = GalleryClock::now();
        shots().screenModel().setGalleryLocale(locale);
        lumo::ImageLoader& loader = lumo::ImageLoader::shared();
        for (int idle = 0; idle < 2;) {
            // While images arrive the views repaint themselves, as in the window; once none is on its
            // way, a repaint paints them and asks for any still missing.
            if (loader.idle()) shots().galleryCard().repaint();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            idle = loader.idle() ? idle + 1 : 0;
            QThread::msleep(1);
        }
        return galleryMillisecondsSince(start);
    }
};

HeavyGallery& heavyGallery() {
    lumo::bench::ensureApplication();
    static HeavyGallery* gallery = new HeavyGallery;
    return *gallery;
}

// A language's strips from choosing it until every thumbnail shown is read and painted; nothing is
// kept in memory or on disk first, so each iteration decodes its images.
void GalleryShowsALanguageOf2400Images(benchmark::State& state) {
    HeavyGallery& gallery = heavyGallery();
    std::size_t next = 0;
    for (auto _ : state) {
        gallery.forgetThumbnails();
        state.SetIterationTime(gallery.show(gallery.locales[next++ % gallery.locales.size()]) / 1000);
    }
    state.counters["thumbnails_shown"] = gallery.thumbnails();
    state.counters["images_in_folder"] = 2400;
    state.counters["load"] = lumo::bench::loadAverage();
}
BENCHMARK(GalleryShowsALanguageOf2400Images)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The same after a restart: the thumbnails are on disk from an earlier showing, none in memory.
void GalleryShowsALanguageFromThumbnailsKeptOnDisk(benchmark::State& state) {
    HeavyGallery& gallery = heavyGallery();
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& locale = gallery.locales[next++ % gallery.locales.size()];
        gallery.forgetThumbnails();
        gallery.show(locale);
        gallery.show(gallery.locales.back()); // away, so that showing the language again starts afresh
        lumo::ImageLoader::shared().clear();
        state.SetIterationTime(gallery.show(locale) / 1000);
    }
    state.counters["thumbnails_shown"] = gallery.thumbnails();
    state.counters["load"] = lumo::bench::loadAverage();
}
BENCHMARK(GalleryShowsALanguageFromThumbnailsKeptOnDisk)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A repaint of the gallery once its thumbnails are kept; counts the files read meanwhile (none is
// the target).
void GalleryRepaintsFromTheCache(benchmark::State& state) {
    HeavyGallery& gallery = heavyGallery();
    gallery.show(gallery.locales.front());
    const int before = galleryDecodes.load();
    for (auto _ : state) {
        const GalleryClock::time_point start = GalleryClock::now();
        gallery.shots().galleryCard().repaint();
        state.SetIterationTime(galleryMillisecondsSince(start) / 1000);
    }
    state.counters["files_read"] = galleryDecodes.load() - before;
}
BENCHMARK(GalleryRepaintsFromTheCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// One step of scrolling every strip sideways, painted, once their thumbnails are kept.
void GalleryScrollsItsStrips(benchmark::State& state) {
    HeavyGallery& gallery = heavyGallery();
    gallery.show(gallery.locales.front());
    int step = 0;
    for (auto _ : state) {
        const GalleryClock::time_point start = GalleryClock::now();
        for (QListView* strip : gallery.strips()) {
            QScrollBar* bar = strip->horizontalScrollBar();
            bar->setValue(step % 2 == 0 ? bar->maximum() : bar->minimum());
            strip->viewport()->repaint();
        }
        ++step;
        state.SetIterationTime(galleryMillisecondsSince(start) / 1000);
    }
}
BENCHMARK(GalleryScrollsItsStrips)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// One phone screenshot (1290×2796 PNG) decoded to a gallery thumbnail on one thread: the ordinary
// reader, which decodes the whole image and then scales it, against the row-by-row shrink.
QString gallerySamplePath() {
    return QString::fromStdString(heavyGallery().folder.file("sample-01.png"));
}
constexpr QSize galleryThumbnailSize(120, 260);

void GalleryThumbnailDecodeWhole(benchmark::State& state) {
    const QString path = gallerySamplePath();
    for (auto _ : state) {
        QImageReader reader(path);
        reader.setScaledSize(reader.size().scaled(galleryThumbnailSize, Qt::KeepAspectRatio));
        benchmark::DoNotOptimize(reader.read());
    }
}
BENCHMARK(GalleryThumbnailDecodeWhole)->Unit(benchmark::kMillisecond)->Iterations(20);

void GalleryThumbnailDecodeRowByRow(benchmark::State& state) {
    const QString path = gallerySamplePath();
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(lumo::decodePNGThumbnail(file, galleryThumbnailSize));
    }
}
BENCHMARK(GalleryThumbnailDecodeRowByRow)->Unit(benchmark::kMillisecond)->Iterations(20);

// Building the competitor card, as the step does when it is shown (its list not loaded yet).
void CompetitorCardBuilds(benchmark::State& state) {
    HeavyGallery& gallery = heavyGallery();
    for (auto _ : state) {
        const GalleryClock::time_point start = GalleryClock::now();
        auto card = std::make_unique<lumo::CompareShots>(*gallery.model, gallery.shots().screenModel(),
                                                         lumo::ImageLoader::shared());
        state.SetIterationTime(galleryMillisecondsSince(start) / 1000);
        card.reset();
        gallery.settle();
    }
}
BENCHMARK(CompetitorCardBuilds)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
