// Reading images back with the real reading module: Tesseract on images the renderer drew, its
// language packs, and CLD2.
#include "fakes/ScopedEnvironment.h"
#include "fakes/TempFolder.h"
#include "platform/CaptureImages.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotReading.h"
#include "screenshots/ScreenshotRenderer.h"
#include "screenshots/ScreenshotReview.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace lumo {
namespace {

using testing::TempFolder;

std::string renderedShot(const TempFolder& folder, const std::string& headline, const std::string& subheadline) {
    // The capture has the same size as the finished shot, whose 1206 x 2622 the review test
    // expects.
    testing::writeCapturePNG(folder.file("capture.png"), 1206, 2622);
    const ScreenshotShot shot{folder.file("capture.png"), headline, subheadline, "framed", std::nullopt};
    // Drawn with the default style, so the tests read what a user gets without setting anything.
    const auto result = ScreenshotRenderer::drawShot(shot, *ScreenshotDevice::find("iphone"), ScreenshotStyle{}, "en-US");
    const std::string path = folder.file("01.png");
    std::ofstream(path, std::ios::binary) << result.png;
    return path;
}

TEST(ScreenshotReading, ReadsTheWordsOfARenderedShot) {
    TempFolder folder;
    const std::string shot = renderedShot(folder, "Plan your day", "Everything in one place");
    const auto& iphone = *ScreenshotDevice::find("iphone");
    // Reviews the file against the very texts it was drawn with, so low scores mean that
    // recognition or drawing went wrong.
    const auto review = ScreenshotReview::review(shot, "en-US", "Plan your day", "Everything in one place", iphone.sizes, {});
    EXPECT_EQ(review.width, 1206);
    EXPECT_EQ(review.height, 2622);
    // Below 1 on purpose: recognition may misread a letter, more so in the smaller subheadline,
    // which gets the lower limit.
    EXPECT_GE(*review.headlineFound, 0.9);
    EXPECT_GE(*review.subheadlineFound, 0.85);
    // front() on an empty list would be undefined, but the message is evaluated only when the
    // check fails, and then there is a problem to show.
    EXPECT_TRUE(review.problems.empty()) << review.problems.front();
    ASSERT_FALSE(review.lines.empty());
    EXPECT_LT(review.lines.front().y, 0.3);
    // Starts at 1 so that at - 1 stays in range. Lines must come in order from the top, and equal
    // neighbours are allowed.
    for (size_t at = 1; at < review.lines.size(); ++at) EXPECT_LE(review.lines[at - 1].y, review.lines[at].y);

    // Automatic recognition reads the same words.
    const auto automatic = ScreenshotReview::review(shot, "auto", "Plan your day", std::nullopt, std::nullopt, {});
    // No subheadline was passed here, so only the headline's score is looked at.
    EXPECT_GE(*automatic.headlineFound, 0.9);
}

// The recognizer's boxes hug the ink, so a line of short letters stands far less tall than its font
// size. The renderer's own default subheadline on the narrowest phone canvases is no small text;
// a subheadline set at a fifth of the headline's size is.
TEST(ScreenshotReading, OnlyTrulySmallTextNearTheTopIsSmall) {
    TempFolder folder;
    testing::writeCapturePNG(folder.file("capture.png"), 600, 1300);
    // Draws and reviews in one go with the same texts, so the cases below differ only in device,
    // subheadline and style.
    const auto reviewed = [&](const std::string& device, const std::string& subheadline, const ScreenshotStyle& style) {
        const ScreenshotShot shot{folder.file("capture.png"), "Track habits", subheadline, "framed", std::nullopt};
        std::ofstream(folder.file("shot.png"), std::ios::binary)
            << ScreenshotRenderer::drawShot(shot, *ScreenshotDevice::find(device), style, "en-US").png;
        return ScreenshotReview::review(folder.file("shot.png"), "en-US", "Track habits", subheadline, std::nullopt, {});
    };
    // "one more race" has no letter that rises above or drops below the short ones, so its box is
    // as low as a line's can be: the hardest case for a false warning.
    for (const auto* device : {"iphone", "iphone-large"}) {
        const auto review = reviewed(device, "one more race", ScreenshotStyle{});
        // A missing score counts as 0 and fails the check instead of reading an empty optional.
        EXPECT_GE(review.subheadlineFound.value_or(0), 0.85) << device;
        EXPECT_TRUE(review.problems.empty()) << device << ": " << review.problems.front();
    }
    ScreenshotStyle tiny;
    // The layout is empty by default and must exist before its size can be set.
    tiny.layout = ScreenshotLayout{};
    tiny.layout->subheadlineSize = 0.2;
    const auto review = reviewed("iphone", "Everything in one place", tiny);
    // Compares only the start of the message, so the part after the quoted text is free to change
    // with the rendering.
    const auto small = std::find_if(review.problems.begin(), review.problems.end(), [](const std::string& problem) {
        return problem.starts_with("Small text near the top (\"Everything in one place\", ");
    });
    EXPECT_NE(small, review.problems.end()) << ::testing::PrintToString(review.problems);
}

TEST(ScreenshotReading, MissingLanguagePacksAndUnknownLanguagesAreClearErrors) {
    TempFolder folder;
    testing::writeCapturePNG(folder.file("capture.png"), 60, 120);
    // An empty string means nothing was thrown, which none of the expected texts match. Other
    // exception types pass through and fail the test.
    const auto failure = [&](const std::string& locale) -> std::string {
        try {
            ScreenshotReview::review(folder.file("capture.png"), locale, std::nullopt, std::nullopt, std::nullopt, {});
        } catch (const TextRecognizer::Failure& error) {
            return error.what();
        }
        return "";
    };
    // Tried before the packs are taken away, so the error can only be about the language itself.
    EXPECT_EQ(failure("xx-YY"), "Text recognition doesn't know the language xx-YY.");
    // Points Tesseract at a folder that holds only the capture, so even installed languages have
    // no pack there.
    const testing::ScopedEnvironment noPacks("TESSDATA_PREFIX", folder.path().string());
    EXPECT_EQ(failure("de-DE"), "Text recognition has no language pack deu in " + folder.path().string() +
                                    ". Install the package tesseract-ocr-deu (scripts/install-deps installs it).");
    // Tesseract calls this pack chi_tra, but package names can't hold an underscore, so the error
    // has to name it with a hyphen.
    EXPECT_NE(failure("zh-Hant").find("tesseract-ocr-chi-tra"), std::string::npos);
}

TEST(ScreenshotReading, GuessesLanguagesOnlyAmongTheAllowed) {
    auto& guesser = ScreenshotReading::shared().guesser();
    const std::string german = "Heute planen wir gemeinsam den ganzen Tag mit der Familie und den Freunden";
    // An empty list of allowed languages means no restriction, not that none is allowed.
    const auto guess = guesser.mostLikely(german, {});
    ASSERT_TRUE(guess);
    EXPECT_EQ(guess->language, "de");
    EXPECT_GT(guess->probability, 0.8);
    EXPECT_EQ(guesser.mostLikely(german, {"de", "en"})->language, "de");
    // When the text fits none of the allowed languages there is no answer, rather than the nearest
    // of them.
    EXPECT_FALSE(guesser.mostLikely(german, {"fr", "en"}));
    EXPECT_FALSE(guesser.mostLikely("", {}));
    // The same allowed list as for the German text now gives "en", so the choice follows the text
    // and not the order of the list.
    EXPECT_EQ(guesser.mostLikely("Open the settings and add a new task for today", {"de", "en"})->language, "en");
}

} // namespace
} // namespace lumo
