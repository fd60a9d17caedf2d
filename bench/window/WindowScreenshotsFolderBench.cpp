// The screenshots step's folder check of a heavy app (40 languages, 6 devices, 10 images each:
// 2,400 images), as its worker runs it: the check and the gallery's listing together.
#include "app/model/ScreenshotGallery.h"
#include "screenshots/ScreenshotChecker.h"
#include "screenshots/ScreenshotDevice.h"
#include "store/Catalog.h"
#include "support/BenchScratch.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

// Lays out a screenshot tree on disk, one directory per locale and device, and times a check of
// that tree followed by a listing of it. The constructor does all the writing, and the benchmark
// then only reads the same paths and lists back.
struct HeavyScreenshotFolder {
    lumo::bench::ScratchFolder folder{"lumo-shots-folder"};
    std::vector<std::string> locales;
    std::vector<std::string> devices;

    HeavyScreenshotFolder() {
        for (const auto& locale : lumo::Catalog::locales()) {
            // Tested before adding, so the list stops at 40 entries, or earlier if the catalogue
            // is shorter.
            if (locales.size() == 40) break;
            locales.push_back(locale.locale);
        }
        for (const auto& device : lumo::ScreenshotDevice::all()) {
            if (devices.size() == 6) break;
            devices.push_back(device.id);
        }
        const std::string sample = folder.file("sample.png");
        // Encoded once and copied for each image; it lies beside "shots", not inside, so it is not
        // counted.
        QImage(1290, 2796, QImage::Format_RGB32).save(QString::fromStdString(sample));
        for (const auto& locale : locales)
            for (const auto& device : devices) {
                const std::filesystem::path dir =
                    std::filesystem::path(folder.path()) / "shots" / locale / device;
                std::filesystem::create_directories(dir);
                // Zero padding keeps name order equal to number order: 1 gives "01.png", 10 gives
                // "10.png".
                for (int image = 1; image <= 10; ++image)
                    std::filesystem::copy_file(
                        sample, dir / ((image < 10 ? "0" : "") + std::to_string(image) + ".png"));
            }
    }
    std::string shots() const { return folder.file("shots"); }
};

void FolderCheckOf2400Images(benchmark::State& state) {
    // Static, so the tree is built on the first call, outside the timed loop, and reused if the
    // function runs again.
    static const HeavyScreenshotFolder heavy;
    for (auto _ : state) {
        auto report = lumo::ScreenshotChecker::check(heavy.shots(), heavy.locales, heavy.devices);
        auto gallery = lumo::ScreenshotGallery::list(heavy.shots(), heavy.devices);
        benchmark::DoNotOptimize(report);
        benchmark::DoNotOptimize(gallery);
    }
    // Taken from the lists' real sizes: 40 × 6 × 10 = 2,400, less if either list came up short.
    state.counters["images"] = static_cast<double>(heavy.locales.size() * heavy.devices.size() * 10);
    state.counters["load"] = lumo::bench::loadAverage();
}

} // namespace

BENCHMARK(FolderCheckOf2400Images)->Unit(benchmark::kMillisecond)->Iterations(3);
