/*
 * Lets tests run code that needs text recognition or language guessing without a real engine. A
 * test fills the public fields first, passes the object wherever the interface is expected, and
 * can then ask the recognizer what it was called with. The two PNG writers produce real files, so
 * image loading is exercised for real.
 */
#pragma once

// Recognizers and language guessers that answer from a script, and small real images for them to
// be asked about.
#include "base/LanguageGuesser.h"
#include "base/TextRecognizer.h"
#include "screenshots/ScreenshotReview.h"

#include <algorithm>
#include <atomic>
#include <cairo.h>
#include <cstdio>
#include <png.h>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace lumo::testing {

// Calls may come from several threads, as the counter is atomic and the log is locked. The
// scripted fields have no such guard, so set them before the calls start.
class ScriptedRecognizer : public TextRecognizer {
public:
    std::vector<RecognizedLine> lines;
    bool failing = false;
    std::atomic<int> calls{0};
    // Consulted by `checkLanguages` only; `recognize` answers for any language.
    std::vector<std::string> unknownLanguages;

    void checkLanguages(const std::vector<std::string>& languages) override {
        for (const std::string& language : languages)
            if (std::find(unknownLanguages.begin(), unknownLanguages.end(), language) !=
                unknownLanguages.end())
                throw Failure("The scripted recognizer doesn't know " + language + ".");
    }

    std::vector<RecognizedLine> recognize(const GrayImage&, const std::vector<std::string>& languages) override {
        ++calls;
        {
            // Counting and logging come before the failure check, so a failed call is still
            // recorded. The lock covers just the log entry.
            std::lock_guard guard(mutex_);
            asked_.push_back(languages);
        }
        if (failing) throw Failure("The scripted recognizer failed.");
        return lines;
    }
    // Returns a copy made under the lock, so the caller can read it while other calls go on.
    std::vector<std::vector<std::string>> asked() {
        std::lock_guard guard(mutex_);
        return asked_;
    }

private:
    std::mutex mutex_;
    std::vector<std::vector<std::string>> asked_;
};

// Guesses by exact text; texts not scripted give no guess.
class ScriptedGuesser : public LanguageGuesser {
public:
    std::map<std::string, Guess> guesses;

    std::optional<Guess> mostLikely(const std::string& text, const std::vector<std::string>& allowed) override {
        const auto found = guesses.find(text);
        if (found == guesses.end()) return std::nullopt;
        // An empty `allowed` means no restriction. A guess outside the list is dropped and no
        // second choice is offered.
        if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), found->second.language) == allowed.end())
            return std::nullopt;
        return found->second;
    }
};

// Positions and sizes are fractions of the picture, with y growing downward from the top.
inline ScreenshotReview::Line reviewLine(const std::string& text, double x, double y, double width, double height) {
    return {text, x, y, width, height};
}

// Takes the same arguments as `reviewLine` but builds what a recognizer returns, for tests that go
// through a whole review.
inline RecognizedLine recognizedLine(const std::string& text, double x, double y, double width, double height) {
    return {text, x, y, width, height};
}

// A PNG of one gray level; with `alpha` stored with an alpha channel, every pixel still opaque.
inline void writeGrayPNG(const std::string& path, int width, int height, double gray = 0.5, bool alpha = false) {
    // The fraction is cut, not rounded: 0.5 gives 127.
    const auto level = static_cast<png_byte>(gray * 255);
    FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int channels = alpha ? 4 : 3;
    // One row serves the whole picture, as all its rows are alike.
    std::vector<png_byte> row(static_cast<size_t>(width * channels), level);
    // The fill above put the gray level into each fourth byte as well. Setting those to 255 makes
    // the pixels opaque.
    if (alpha)
        for (int x = 0; x < width; ++x) row[static_cast<size_t>(x * 4 + 3)] = 255;
    for (int y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// A white PNG with black bars: `bars` lists each bar's top and bottom as fractions of the height.
inline void writeBarsPNG(const std::string& path, int width, int height, const std::vector<std::pair<double, double>>& bars) {
    // This format has no alpha channel, so the PNG is written without one.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_paint(cairo);
    cairo_set_source_rgb(cairo, 0, 0, 0);
    for (const auto& [top, bottom] : bars) {
        // Bars run from 10% to 40% of the width. In a picture 1000 high, 0.1 to 0.2 gives a bar
        // from 100 to 200, 100 px tall.
        cairo_rectangle(cairo, width * 0.1, height * top, width * 0.3, height * (bottom - top));
        cairo_fill(cairo);
    }
    // The surface keeps its own reference, so it can still be written after the context is gone.
    cairo_destroy(cairo);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

} // namespace lumo::testing
