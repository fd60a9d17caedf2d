// Reading images back with the real reading module: Tesseract on images the renderer drew, its
// language packs, and CLD2.
#include "fakes/ScopedEnvironment.h"
#include "fakes/TempFolder.h"
#include "platform/CaptureImages.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotReading.h"
#include "screenshots/ScreenshotRenderer.h"
#include "screenshots/ScreenshotReview.h"

#include <fstream>
#include <gtest/gtest.h>

namespace lumo {
namespace {

using testing::TempFolder;

std::string renderedShot(const TempFolder& folder, const std::string& headline, const std::string& subheadline) {
    testing::writeCapturePNG(folder.file("capture.png"), 1206, 2622);
    const ScreenshotShot shot{folder.file("capture.png"), headline, subheadline, "framed", std::nullopt};
    const auto result = ScreenshotRenderer::drawShot(shot, *ScreenshotDevice::find("iphone"), ScreenshotStyle{}, "en-US");
    const std::string path = folder.file("01.png");
    std::ofstream(path, std::ios::binary) << result.png;
    return path;
}

TEST(ScreenshotReading, ReadsTheWordsOfARenderedShot) {
    TempFolder folder;
    const std::string shot = renderedShot(folder, "Plan your day", "Everything in one place");
    const auto& iphone = *ScreenshotDevice::find("iphone");
    const auto review = ScreenshotReview::review(shot, "en-US", "Plan your day", "Everything in one place", iphone.sizes, {});
    EXPECT_EQ(review.width, 1206);
    EXPECT_EQ(review.height, 2622);
    EXPECT_GE(*review.headlineFound, 0.9);
    EXPECT_GE(*review.subheadlineFound, 0.85);
    EXPECT_TRUE(review.problems.empty()) << review.problems.front();
    ASSERT_FALSE(review.lines.empty());
    EXPECT_LT(review.lines.front().y, 0.3);
    for (size_t at = 1; at < review.lines.size(); ++at) EXPECT_LE(review.lines[at - 1].y, review.lines[at].y);

    // Automatic recognition reads the same words.
    const auto automatic = ScreenshotReview::review(shot, "auto", "Plan your day", std::nullopt, std::nullopt, {});
    EXPECT_GE(*automatic.headlineFound, 0.9);
}

TEST(ScreenshotReading, MissingLanguagePacksAndUnknownLanguagesAreClearErrors) {
    TempFolder folder;
    testing::writeCapturePNG(folder.file("capture.png"), 60, 120);
    const auto failure = [&](const std::string& locale) -> std::string {
        try {
            ScreenshotReview::review(folder.file("capture.png"), locale, std::nullopt, std::nullopt, std::nullopt, {});
        } catch (const TextRecognizer::Failure& error) {
            return error.what();
        }
        return "";
    };
    EXPECT_EQ(failure("xx-YY"), "Text recognition doesn't know the language xx-YY.");
    const testing::ScopedEnvironment noPacks("TESSDATA_PREFIX", folder.path().string());
    EXPECT_EQ(failure("de-DE"), "Text recognition has no language pack deu in " + folder.path().string() +
                                    ". Install the package tesseract-ocr-deu (scripts/install-deps installs it).");
    EXPECT_NE(failure("zh-Hant").find("tesseract-ocr-chi-tra"), std::string::npos);
}

TEST(ScreenshotReading, GuessesLanguagesOnlyAmongTheAllowed) {
    auto& guesser = ScreenshotReading::shared().guesser();
    const std::string german = "Heute planen wir gemeinsam den ganzen Tag mit der Familie und den Freunden";
    const auto guess = guesser.mostLikely(german, {});
    ASSERT_TRUE(guess);
    EXPECT_EQ(guess->language, "de");
    EXPECT_GT(guess->probability, 0.8);
    EXPECT_EQ(guesser.mostLikely(german, {"de", "en"})->language, "de");
    EXPECT_FALSE(guesser.mostLikely(german, {"fr", "en"}));
    EXPECT_FALSE(guesser.mostLikely("", {}));
    EXPECT_EQ(guesser.mostLikely("Open the settings and add a new task for today", {"de", "en"})->language, "en");
}

} // namespace
} // namespace lumo
