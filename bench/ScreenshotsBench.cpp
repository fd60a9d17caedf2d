// The screenshot folder check of 40 languages x 4 canvases x 10 shots (1,600 images, headers only),
// the cut-short text scan of a string catalog holding 40 languages' words, one render of a
// 1290 x 2796 shot beside ImageMagick composing the same frame, shadow and headline
// (../shared/bench/framed-shot.sh), a render run of 10 shots in 4 languages, and the render run of
// 40 languages x 4 canvases x 10 shots with its peak memory. The load average is reported with the
// figures.
#include "fakes/ImageFixtures.h"
#include "platform/CaptureImages.h"
#include "base/BoundedThreadPool.h"
#include "screenshots/AppTextEllipses.h"
#include "screenshots/ScreenshotChecker.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotRenderer.h"
#include "store/Catalog.h"
#include "support/BenchScratch.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace screenshots_bench {

namespace fs = std::filesystem;

double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The resident memory of this process now, in MiB.
double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs the ImageMagick peer (../shared/bench/framed-shot.sh) in the folder; its seconds, or zero
// when it fails. Its first run in a folder also makes the peer's capture, shot.png.
double imageMagickSeconds(const std::string& folder) {
    const std::string command = "sh " LUMO_SHARED_BENCH "/framed-shot.sh '" + folder + "' >/dev/null 2>&1";
    const double start = secondsNow();
    const int status = std::system(command.c_str());
    const double elapsed = secondsNow() - start;
    return status == 0 && std::filesystem::exists(folder + "/out.png") ? elapsed : 0;
}

// The shot drawn by a fresh child as its first drawing: opening the drawing module, setting up
// the fonts and drawing, as a process that draws one shot pays for it. Zero when the child fails.
double firstShotSeconds(const lumo::ScreenshotShot& shot, const lumo::ScreenshotDevice& device) {
    const double start = secondsNow();
    const pid_t child = fork();
    if (child == 0) {
        try {
            benchmark::DoNotOptimize(lumo::ScreenshotRenderer::drawShot(shot, device, lumo::ScreenshotStyle{}, "en-US"));
        } catch (const std::exception&) {
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 0;
    return secondsNow() - start;
}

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
// and PNG encoding. The capture is the peer's own (a noisy 1179 x 2556 image), so both sides scale,
// frame, shade and encode the same picture; the peer is timed once it has made it.
void BM_RenderOneShot(benchmark::State& state) {
    const lumo::bench::ScratchFolder peerFolder("lumo-shots-peer");
    imageMagickSeconds(peerFolder.path());
    lumo::ScreenshotDevice device = *lumo::ScreenshotDevice::find("iphone-large");
    device.sizes = {{1290, 2796}};
    const lumo::ScreenshotShot shot{peerFolder.file("shot.png"), "Plan your whole week in one calm place",
                                    "Lists, reminders and notes together", "framed", std::nullopt};
    const double first = firstShotSeconds(shot, device);
    std::size_t bytes = 0;
    const double start = secondsNow();
    for (auto _ : state) {
        const auto result = lumo::ScreenshotRenderer::drawShot(shot, device, lumo::ScreenshotStyle{}, "en-US");
        bytes = result.png.size();
        benchmark::DoNotOptimize(result);
    }
    const double ours = (secondsNow() - start) / static_cast<double>(state.iterations());
    const double peer = imageMagickSeconds(peerFolder.path());
    state.counters["png_bytes"] = static_cast<double>(bytes);
    state.counters["ours_s"] = ours;
    state.counters["first_shot_s"] = first;
    state.counters["imagemagick_s"] = peer;
    state.counters["ratio"] = ours > 0 ? peer / ours : 0;
    state.counters["load"] = lumo::bench::loadAverage();
}
BENCHMARK(BM_RenderOneShot)->Unit(benchmark::kMillisecond)->Iterations(5);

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
    const auto shotSet =
        lumo::ScreenshotSetSpec::fromJSON({{"devices", nlohmann::json::array({"iphone"})}, {"shots", shots}});
    std::size_t notes = 0;
    for (auto _ : state) {
        notes = lumo::ScreenshotRenderer::render(shotSet, folder.file("out"), std::nullopt).size();
        benchmark::DoNotOptimize(notes);
    }
    state.counters["notes"] = static_cast<double>(notes);
    state.counters["images_per_s"] = benchmark::Counter(40, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["load"] = lumo::bench::loadAverage();
}
BENCHMARK(BM_RenderRun)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// A headline in the locale's script.
std::string headlineFor(const std::string& locale) {
    if (locale.starts_with("ja") || locale.starts_with("zh") || locale.starts_with("ko"))
        return "一週間の予定を、ひとつの静かな場所で";
    if (locale.starts_with("ar") || locale.starts_with("he")) return "خطط لأسبوعك كله في مكان هادئ واحد";
    if (locale.starts_with("de")) return "Plane deine ganze Woche an einem ruhigen Ort";
    return "Plan your whole week in one calm place";
}

// 40 languages x "iphone", "ipad", "watch" and "mac" x 10 framed shots: 1,600 files, drawn on all
// cores. The run is a forked child's, so its peak memory is the child's (which starts as a copy of
// this process, whose size is reported beside it).
void BM_RenderFortyLanguages(benchmark::State& state) {
    const lumo::bench::ScratchFolder folder("lumo-shots-bench");
    const std::vector<std::string> devices{"iphone", "ipad", "watch", "mac"};
    nlohmann::json captures = nlohmann::json::object();
    for (const auto& id : devices) {
        const auto [width, height] = lumo::ScreenshotDevice::find(id)->mainSize();
        lumo::testing::writeCapturePNG(folder.file(id + ".png"), static_cast<int>(width), static_cast<int>(height));
        captures[id] = folder.file(id + ".png");
    }
    const auto locales = fortyLocales();
    nlohmann::json text = nlohmann::json::object();
    for (const auto& locale : locales) text[locale] = {{"headline", headlineFor(locale)}, {"subheadline", "Lists, reminders, notes"}};
    nlohmann::json shots = nlohmann::json::array();
    for (int shot = 0; shot < 10; ++shot) shots.push_back({{"captures", captures}, {"text", text}});
    const auto shotSet = lumo::ScreenshotSetSpec::fromJSON({{"devices", devices}, {"shots", shots}});
    double peakMiB = 0, startMiB = 0;
    for (auto _ : state) {
        startMiB = residentMiB();
        const pid_t child = fork();
        if (child == 0) {
            try {
                lumo::ScreenshotRenderer::render(shotSet, folder.file("out"), std::nullopt);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "%s\n", error.what());
                _exit(1);
            }
            _exit(0);
        }
        int status = 0;
        rusage usage{};
        if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error("the render run child failed");
        peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    state.counters["images_per_s"] = benchmark::Counter(1600, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MiB"] = peakMiB;
    state.counters["start_MiB"] = startMiB;
    state.counters["threads"] = static_cast<double>(lumo::BoundedThreadPool::coreCount());
    state.counters["load"] = lumo::bench::loadAverage();
}
BENCHMARK(BM_RenderFortyLanguages)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace screenshots_bench
