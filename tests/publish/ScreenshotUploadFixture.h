/*
 * Gives the screenshot tests a shared world: a fake library, a temporary folder, a clock that
 * moves when the sleeper is used, and a record of progress lines. Tests write files with image(),
 * turn them into a plan with plan() or a custom listing(), and pass it to the client.
 */
#pragma once

#include "asc/ASCFixture.h"
#include "asc/ASCListing.h"
#include "fakes/FakeAssetLibrary.h"
#include "fakes/ImageFixtures.h"
#include "fakes/TempFolder.h"
#include "publish/ScreenshotUploadPlan.h"
#include "publish/ScreenshotUploadResult.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace lumo::testing {

// The fake App Store Connect with app "app1"'s asset library (an iPhone group of 1290x2796 holding
// up to 3, an iPad group and an iPhone duo group), an English localization "vl-en", and a screenshot
// folder to fill.
class ScreenshotUploadFixture : public ASCFixture {
protected:
    static constexpr const char* iphone = "IPHONE_DYNAMIC_ISLAND_LARGE_PROFILE";
    static constexpr const char* ipad = "IPAD_129_PROFILE";
    static constexpr const char* duo = "IPHONE_DUO_PROFILE";

    ScreenshotUploadFixture() { library.localization("vl-en"); }

    // A PNG of that size whose bytes differ by `tail`.
    std::string image(const std::string& locale, const std::string& device, const std::string& name,
                      uint32_t width = 1290, uint32_t height = 2796, const std::string& tail = "") {
        const std::filesystem::path dir = folder.path() / locale / device;
        std::filesystem::create_directories(dir);
        const std::string path = (dir / name).string();
        writePNGHeader(path, width, height);
        // Opened for appending, after the header is written: opening it the usual way would empty
        // the file and lose the header.
        std::ofstream(path, std::ios::binary | std::ios::app) << (tail.empty() ? name : tail);
        return path;
    }

    // Only en-US is on the version. Tests with more languages add to `languages` and register each
    // localization in the library too.
    ASCListing listing(const std::string& state = "PREPARE_FOR_SUBMISSION") const {
        ASCListing listing;
        listing.app = {"app1", "Clock", "com.example.clock", "en-US", std::nullopt};
        listing.version = ASCVersion{"v1", "IOS", "2.0", state, std::nullopt, std::nullopt};
        ListingText english;
        english.locale = "en-US";
        english.versionLocalizationID = "vl-en";
        listing.languages = {english};
        return listing;
    }

    // `pending` holds the languages the upload would create, which are planned although the
    // listing lacks them.
    ScreenshotUploadPlan plan(const std::vector<std::string>& locales = {"en-US"},
                              const std::set<std::string>& pending = {}) {
        return client->screenshotPlan(folder.path().string(), listing(), locales,
                                      {"iphone", "ipad", "iphone-duo-open"}, pending);
    }

    // Poll every 5 s, send an image again after 300 s, and let the time limit be worked out from
    // the number of images.
    ScreenshotWaitOptions waitOptions() { return {std::nullopt, 5.0, 300.0, &sleeper}; }

    std::function<void(const std::string&)> recordProgress() {
        // Refers to this fixture, so the function must not be kept beyond the test.
        return [this](const std::string& text) { progress.push_back(text); };
    }

    TempFolder folder;
    // The numbers are each group's width, height and greatest count.
    FakeAssetLibrary library{
        api, "app1", clock, {{iphone, 1290, 2796, 3}, {ipad, 2048, 2732, 10}, {duo, 2200, 2480, 10}}};
    // Tied to the clock the library uses, so a pause makes the images older without taking real
    // time.
    RecordingSleeper sleeper{&clock};
    std::vector<std::string> progress;
};

} // namespace lumo::testing
