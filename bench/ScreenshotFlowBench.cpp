// The screenshot workflow built for an app with 40 languages x 4 canvases x 10 screens: 1,600 raw
// captures and 1,600 finished images, each recorded as read back in "check.json" and "review.json",
// and the owner's approval of the source set. The flow is rebuilt on every request, so this is
// the cost of one request. The load average is reported with the figure.
#include "screenshots/CaptureCheck.h"
#include "screenshots/ScreenshotFiles.h"
#include "screenshots/ScreenshotFlow.h"
#include "store/Catalog.h"
#include "support/BenchScratch.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>

namespace screenshot_flow_bench {

namespace fs = std::filesystem;

// Every image of the locales in the folder, recorded as passed.
lumo::CaptureCheck passedRecord(const std::string& folder, const std::vector<std::string>& locales,
                                const std::vector<std::string>& devices) {
    lumo::CaptureCheck record;
    for (const auto& locale : locales)
        for (const auto& image : lumo::ScreenshotFiles::localeImages(devices, folder, locale)) {
            const auto stamp = *lumo::ScreenshotFiles::fileStamp(image);
            record.entries.push_back({image, stamp.modified, stamp.size, {}, std::nullopt});
        }
    return record;
}

void BM_BuildScreenshotFlow(benchmark::State& state) {
    const lumo::bench::ScratchFolder scratch("lumo-flow-bench");
    lumo::ScreenshotFlow::Inputs inputs;
    inputs.app = "app1";
    inputs.devices = {"iphone", "ipad", "watch", "mac"};
    inputs.folder = scratch.path() + "/shots";
    inputs.project = "/p/App.xcodeproj";
    inputs.appText = std::map<std::string, lumo::ScreenshotFlow::TextCoverage>{};
    for (const auto& locale : lumo::Catalog::locales())
        if (inputs.locales.size() < 40) {
            inputs.locales.push_back(locale.locale);
            (*inputs.appText)[locale.locale] = {120, 120};
        }
    inputs.sourceLocale = inputs.locales.front();
    const std::string captures = lumo::ScreenshotFlow::capturesFolder(inputs.folder);
    std::size_t size = 1;
    for (const auto& root : {captures, inputs.folder})
        for (const auto& locale : inputs.locales)
            for (const auto& device : inputs.devices) {
                const std::string set = root + "/" + locale + "/" + device;
                fs::create_directories(set);
                for (int shot = 1; shot <= 10; ++shot)
                    std::ofstream(set + "/" + (shot < 10 ? "0" : "") + std::to_string(shot) + ".png")
                        << std::string(size++, 'x');
            }
    lumo::CaptureCheck::save(passedRecord(captures, inputs.locales, inputs.devices), captures,
                             lumo::CaptureCheck::checkFile);
    lumo::CaptureCheck::save(passedRecord(inputs.folder, inputs.locales, inputs.devices), inputs.folder,
                             lumo::CaptureCheck::reviewFile);
    inputs.style = lumo::StyleApproval::make(
        inputs.sourceLocale, lumo::ScreenshotFiles::localeImages(inputs.devices, inputs.folder, inputs.sourceLocale),
        inputs.folder, 0);
    std::optional<std::string> current;
    for (auto _ : state) {
        const auto flow = lumo::ScreenshotFlow::build(inputs);
        current = flow.current();
        benchmark::DoNotOptimize(flow);
    }
    state.SetLabel(current ? "current step " + *current : "no current step");
    state.counters["images_per_s"] = benchmark::Counter(3200, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["load"] = lumo::bench::loadAverage();
}
BENCHMARK(BM_BuildScreenshotFlow)->Unit(benchmark::kMillisecond);

} // namespace screenshot_flow_bench
