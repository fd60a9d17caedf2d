// The screenshot folder check of 40 languages x 4 canvases x 10 shots (1,600 images, headers only),
// the cut-short text scan of a string catalog holding 40 languages' words, one render of a
// 1290 x 2796 shot and a render run of 10 shots in 4 languages. The load average is reported with the
// figures.
#include "fakes/ImageFixtures.h"
#include "platform/CaptureImages.h"
#include "screenshots/AppTextEllipses.h"
#include "screenshots/ScreenshotChecker.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotRenderer.h"
#include "store/Catalog.h"
#include "support/BenchScratch.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace screenshots_bench {

namespace fs = std::filesystem;

std::vector<std::string> fortyLocales() {
    std::vector<std::string> locales;
    for (const auto& locale : lumo::Catalog::locales())
        if (locales.size() < 40) locales.push_back(locale.locale);
    return locales;
}

void BM_CheckScreenshotFolder(benchmark::State& state) {
    const lumo::bench::ScratchFolder folder("lumo-shots-bench");
    const auto locales = fortyLocales();
    const std::vector<std::pair<std::string, std::pair<uint32_t, uint32_t>>> devices{
        {"iphone", {1206, 2622}}, {"ipad", {2064, 2752}}, {"watch", {422, 514}}, {"mac", {2880, 1800}}};
    for (const auto& locale : locales)
        for (const auto& [device, size] : devices) {
            const std::string set = folder.path() + "/" + locale + "/" + device;
            fs::create_directories(set);
            for (int shot = 1; shot <= 10; ++shot)
                lumo::testing::writePNGHeader(set + "/" + (shot < 10 ? "0" : "") + std::to_string(shot) +
                                                  ".png",
                                              size.first, size.second);
        }
    const std::vector<std::string> ids{"iphone", "ipad", "watch", "mac"};
    bool ready = false;
    for (auto _ : state) {
        const auto report = lumo::ScreenshotChecker::check(folder.path(), locales, ids);
        ready = report.ready();
        benchmark::DoNotOptimize(report);
    }
    state.counters["ready"] = ready ? 1 : 0;
    state.counters["images_per_s"] = benchmark::Counter(1600, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["load"] = lumo::bench::loadAverage();
}
BENCHMARK(BM_CheckScreenshotFolder)->Unit(benchmark::kMillisecond);

// 1,000 keys, each translated into 40 languages; one text in ten ends in an ellipsis.
void BM_ScanCutShortText(benchmark::State& state) {
    const lumo::bench::ScratchFolder folder("lumo-shots-bench");
    const auto locales = fortyLocales();
    nlohmann::json strings = nlohmann::json::object();
    for (int key = 0; key < 1000; ++key) {
        const std::string ending = key % 10 == 0 ? "\u2026" : "";
        nlohmann::json localizations = nlohmann::json::object();
        for (const auto& locale : locales)
            localizations[locale] = {{"stringUnit",
                                      {{"state", "translated"},
                                       {"value", "Text " + locale + " " + std::to_string(key) + ending}}}};
        strings["Text number " + std::to_string(key) + ending] = {
            {"localizations", std::move(localizations)}};
    }
    const std::string catalog = folder.path() + "/Localizable.xcstrings";
    std::ofstream(catalog) << nlohmann::json{{"sourceLanguage", "en"}, {"strings", std::move(strings)}}.dump(
        2);
    std::size_t stems = 0;
    for (auto _ : state) {
        const auto found = lumo::AppTextEllipses::scan("app", catalog);
        stems = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["stems"] = static_cast<double>(stems);
    state.counters["texts_per_s"] = benchmark::Counter(41000, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["load"] = lumo::bench::loadAverage();
}
BENCHMARK(BM_ScanCutShortText)->Unit(benchmark::kMillisecond);

// One framed shot with headline and subheadline on a 1290 x 2796 canvas: layout, painting, shadow
// and PNG encoding.
void BM_RenderOneShot(benchmark::State& state) {
    const lumo::bench::ScratchFolder folder("lumo-shots-bench");
    lumo::testing::writeCapturePNG(folder.file("capture.png"), 1290, 2796);
    lumo::ScreenshotDevice device = *lumo::ScreenshotDevice::find("iphone-large");
    device.sizes = {{1290, 2796}};
    const lumo::ScreenshotShot shot{folder.file("capture.png"), "Plan your whole week in one calm place",
                                    "Lists, reminders and notes together", "framed", std::nullopt};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto result = lumo::ScreenshotRenderer::drawShot(shot, device, lumo::ScreenshotStyle{}, "en-US");
        bytes = result.png.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
    state.counters["load"] = lumo::bench::loadAverage();
}
BENCHMARK(BM_RenderOneShot)->Unit(benchmark::kMillisecond);

// The render run of 10 framed shots in en-US, de-DE, ja and ar-SA on the "iphone" canvas: 40 files.
void BM_RenderRun(benchmark::State& state) {
    const lumo::bench::ScratchFolder folder("lumo-shots-bench");
    lumo::testing::writeCapturePNG(folder.file("capture.png"), 1206, 2622);
    nlohmann::json shots = nlohmann::json::array();
    const std::vector<std::pair<std::string, std::string>> words{
        {"en-US", "Plan your whole week in one calm place"},
        {"de-DE", "Plane deine ganze Woche an einem ruhigen Ort"},
        {"ja", "一週間の予定を、ひとつの静かな場所で"},
        {"ar-SA", "خطط لأسبوعك كله في مكان هادئ واحد"}};
    for (int shot = 0; shot < 10; ++shot) {
        nlohmann::json text = nlohmann::json::object();
        for (const auto& [locale, headline] : words)
            text[locale] = {{"headline", headline}, {"subheadline", "Lists, reminders and notes"}};
        shots.push_back({{"captures", {{"iphone", folder.file("capture.png")}}}, {"text", text}});
    }
    const auto spec =
        lumo::ScreenshotSetSpec::fromJSON({{"devices", nlohmann::json::array({"iphone"})}, {"shots", shots}});
    std::size_t notes = 0;
    for (auto _ : state) {
        notes = lumo::ScreenshotRenderer::render(spec, folder.file("out"), std::nullopt).size();
        benchmark::DoNotOptimize(notes);
    }
    state.counters["notes"] = static_cast<double>(notes);
    state.counters["images_per_s"] = benchmark::Counter(40, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["load"] = lumo::bench::loadAverage();
}
BENCHMARK(BM_RenderRun)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace screenshots_bench
