// Reading screenshots back: text recognition of one 1290 x 2796 canvas, and the review of 1,000
// images on 1, 2 and 8 threads through the bounded, in-order pool, each run in a forked child so
// its peak memory is its own. The load average is reported with the figures.
#include "base/OrderedWork.h"
#include "screenshots/ScreenshotReview.h"
#include "support/BenchScratch.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace review_bench {

// A screen with a headline and rows of app text, drawn with Cairo's own text.
void writeTextCanvas(const std::string& path, int width, int height, int variant) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_paint(cairo);
    cairo_set_source_rgb(cairo, 0.05, 0.05, 0.1);
    cairo_select_font_face(cairo, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    const double scale = width / 1290.0;
    cairo_set_font_size(cairo, 96 * scale);
    cairo_move_to(cairo, 90 * scale, 260 * scale);
    cairo_show_text(cairo, "Plan your whole day");
    cairo_move_to(cairo, 90 * scale, 380 * scale);
    cairo_show_text(cairo, "in one calm place");
    cairo_select_font_face(cairo, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cairo, 48 * scale);
    static const char* const rows[] = {"Morning walk with the dog", "Team meeting at ten", "Lunch with Anna",
                                       "Review the quarterly report", "Pick up the groceries", "Call the dentist",
                                       "Evening yoga class", "Read two chapters"};
    for (int row = 0; row < 24; ++row) {
        cairo_move_to(cairo, 90 * scale, (700 + row * 80) * scale);
        cairo_show_text(cairo, rows[(row + variant) % 8]);
    }
    cairo_destroy(cairo);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

void BM_RecognizeOneCanvas(benchmark::State& state) {
    const lumo::bench::ScratchFolder folder("lumo-review-bench");
    const std::string canvas = folder.file("canvas.png");
    writeTextCanvas(canvas, 1290, 2796, 0);
    // The first review opens the module and starts this thread's engine.
    const auto first = lumo::ScreenshotReview::review(canvas, "en-US", "Plan your whole day in one calm place",
                                                      std::nullopt, std::nullopt, {});
    for (auto _ : state)
        benchmark::DoNotOptimize(lumo::ScreenshotReview::review(canvas, "en-US", "Plan your whole day in one calm place",
                                                                std::nullopt, std::nullopt, {}));
    state.counters["lines"] = static_cast<double>(first.lines.size());
    state.counters["headline_found"] = first.headlineFound.value_or(0);
    state.counters["load"] = lumo::bench::loadAverage();
}
BENCHMARK(BM_RecognizeOneCanvas)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// 1,000 screens of 430 x 932 (a third of the canvas a side), ten different ones, reviewed on
// `threads` threads in a forked child: its wall time and peak memory.
void BM_ReviewThousandImages(benchmark::State& state) {
    const size_t threads = static_cast<size_t>(state.range(0));
    const lumo::bench::ScratchFolder folder("lumo-review-bench");
    std::vector<std::string> images;
    for (int at = 0; at < 1000; ++at) {
        images.push_back(folder.file(std::to_string(at) + ".png"));
        if (at < 10) writeTextCanvas(images.back(), 430, 932, at);
        else std::filesystem::copy_file(images[static_cast<size_t>(at % 10)], images.back());
    }
    double peakMiB = 0;
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            size_t found = 0;
            try {
                lumo::orderedWork<lumo::ScreenshotReview>(
                    images.size(), threads,
                    [&](size_t at) {
                        return lumo::ScreenshotReview::review(images[at], "en-US", "Plan your whole day", std::nullopt,
                                                              std::nullopt, {});
                    },
                    [&](size_t, lumo::ScreenshotReview&& review) { found += review.lines.empty() ? 0 : 1; });
            } catch (const std::exception& error) {
                std::fprintf(stderr, "%s\n", error.what());
                _exit(1);
            }
            _exit(found == images.size() ? 0 : 2);
        }
        int status = 0;
        rusage usage{};
        if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error("the review child failed");
        peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    state.counters["threads"] = static_cast<double>(threads);
    state.counters["images_per_s"] = benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MiB"] = peakMiB;
    state.counters["load"] = lumo::bench::loadAverage();
}
BENCHMARK(BM_ReviewThousandImages)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace review_bench
