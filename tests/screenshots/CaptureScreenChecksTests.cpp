// The questions asked of raw captures: their language, text cut by the screen's edge, how busy the
// screen is and whether it is mostly empty.
#include "fakes/TempFolder.h"
#include "screenshots/ScreenshotReview.h"
#include "screenshots/ScriptedReaders.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

using RecognizedLines = std::vector<ScreenshotReview::Line>;
using testing::ScriptedGuesser;
using testing::reviewLine;

// Places each text 0.05 below the one before, counting from the lines already added: the first at
// 0.1, the second at 0.15. Left edge, width and height are the same for all, so only the words can
// affect the result.
RecognizedLines linesOf(const std::vector<std::string>& texts) {
    RecognizedLines lines;
    for (const auto& text : texts) lines.push_back(reviewLine(text, 0.1, 0.1 + 0.05 * static_cast<double>(lines.size()), 0.5, 0.02));
    return lines;
}

TEST(CaptureScreenChecks, ScriptsDecideCJKAndVotesDecideLatinLanguages) {
    ScriptedGuesser guesser;
    // No recognizer is needed, because the recognized lines are handed in directly.
    const ScreenshotReview::Readers readers{nullptr, &guesser};
    using Candidates = std::vector<std::string>;
    // Nothing is scripted for this text, so the answer can only come from its characters.
    const auto kana = linesOf({"ひらがな"});
    EXPECT_EQ(ScreenshotReview::detectLanguage(kana, Candidates{"de", "ja"}, readers), "ja");
    EXPECT_EQ(ScreenshotReview::detectLanguage(kana, Candidates{"de", "fr"}, readers), std::nullopt);
    // An empty list of candidates sets no limit, unlike a list in which no language fits.
    EXPECT_EQ(ScreenshotReview::detectLanguage(kana, Candidates{}, readers), "ja");
    EXPECT_EQ(ScreenshotReview::detectLanguage(linesOf({"한국어로"}), Candidates{"ko"}, readers), "ko");
    const auto han = linesOf({"今日予定確認中"});
    // Han characters alone don't tell the two Chinese scripts apart, so with both as candidates
    // the answer is plain zh. With just one of them, that candidate is returned.
    EXPECT_EQ(ScreenshotReview::detectLanguage(han, Candidates{"zh-Hans", "zh-Hant"}, readers), "zh");
    EXPECT_EQ(ScreenshotReview::detectLanguage(han, Candidates{"zh-Hant", "de"}, readers), "zh-Hant");
    EXPECT_EQ(ScreenshotReview::detectLanguage(han, Candidates{"de"}, readers), std::nullopt);

    // Three Latin words are too few whatever the guesser says.
    guesser.guesses["Heute alles planen"] = {"de", 0.99};
    EXPECT_EQ(ScreenshotReview::detectLanguage(linesOf({"Heute alles planen"}), Candidates{"de"}, readers), std::nullopt);

    // Builds the given number of lines for each language and scripts a guess for each line. The
    // result is decided by how the votes are spread, since every guess has the same confidence.
    const auto votes = [&](const std::vector<std::pair<std::string, int>>& counts) {
        std::vector<std::string> texts;
        for (const auto& [language, count] : counts)
            for (int at = 0; at < count; ++at) {
                // The growing run of x keeps the texts of one language distinct: "de line number
                // xxx", then "de line number xxxx".
                const std::string text = language + " line number " + std::string(static_cast<size_t>(at + 3), 'x');
                guesser.guesses[text] = {language, 0.9};
                texts.push_back(text);
            }
        return ScreenshotReview::detectLanguage(linesOf(texts), Candidates{"de", "fr", "it"}, readers);
    };
    // Three of five votes carry the language. Two of four don't, whether the other two agree or
    // are split, so a mere lead isn't enough. A single line fails although its vote is unanimous.
    EXPECT_EQ(votes({{"de", 3}, {"fr", 2}}), "de");
    EXPECT_EQ(votes({{"de", 2}, {"fr", 2}}), std::nullopt);
    EXPECT_EQ(votes({{"de", 2}, {"fr", 1}, {"it", 1}}), std::nullopt);
    EXPECT_EQ(votes({{"de", 1}}), std::nullopt);
}

TEST(CaptureScreenChecks, LinesCutByTheTopOrBottomEdge) {
    const auto cut = [](ScreenshotReview::Line line) {
        // The two body lines of 0.04 fix the median height at 0.04 for any smaller third line. The
        // heights below are therefore easy to turn into shares of it: 0.028 is 0.7, 0.02 is 0.5.
        RecognizedLines lines{reviewLine("Body one", 0.1, 0.3, 0.5, 0.04), reviewLine("Body two", 0.1, 0.4, 0.5, 0.04), line};
        return ScreenshotReview::edgeCutProblem(lines);
    };
    EXPECT_EQ(cut(reviewLine("Half a line", 0.1, 0.0025, 0.5, 0.028)),
              "Text cut off at the top of the screen (read as \"Half a line\"). Capture it so the screen ends on whole "
              "lines: scroll a little, or let the content end above the edge.");
    // Same height as before, but the line starts at 0.004 instead of 0.0025, which is no longer
    // close enough to the top to be cut.
    EXPECT_FALSE(cut(reviewLine("Half a line", 0.1, 0.004, 0.5, 0.028)));
    EXPECT_FALSE(cut(reviewLine("Low line", 0.1, 0.94, 0.5, 0.024))); // 0.6 of the median in the lowest tenth
    EXPECT_TRUE(cut(reviewLine("Low line", 0.1, 0.94, 0.5, 0.02)));   // below 0.55 of it
    EXPECT_TRUE(cut(reviewLine("Edge line", 0.1, 0.97, 0.5, 0.03)));  // reaching 0.995: below 0.8 is enough
    EXPECT_NE(cut(reviewLine("Edge line", 0.1, 0.97, 0.5, 0.03))->find("at the bottom"), std::string::npos);
    // It touches the edge and is very low, but a single letter without its space is too little
    // text to report.
    EXPECT_FALSE(cut(reviewLine("x ", 0.1, 0.0, 0.5, 0.001)));
    // Without lines there is no median to measure against, and no problem either.
    EXPECT_FALSE(ScreenshotReview::edgeCutProblem({}));
}

TEST(CaptureScreenChecks, BusyShareAndMostlyEmptyScreens) {
    testing::TempFolder folder;
    testing::writeGrayPNG(folder.file("white.png"), 200, 400, 1.0);
    // A single tone has nothing busy in it, so the share is exactly 0.
    EXPECT_EQ(ScreenshotReview::busyShare(folder.file("white.png"), 0), 0);
    // Bars in the lower part: busy when measured from the top, calm in the lowest 5 % (the clamp).
    testing::writeBarsPNG(folder.file("bars.png"), 200, 400, {{0.5, 0.6}, {0.7, 0.9}});
    EXPECT_GT(*ScreenshotReview::busyShare(folder.file("bars.png"), 0), 0.05);
    // Starting at 0.97 would leave 3 % of the height, so the start is moved up to 0.95. The lower
    // bar ends at 0.9, outside that strip.
    EXPECT_EQ(ScreenshotReview::busyShare(folder.file("bars.png"), 0.97), 0);
    // An unreadable image gives no value, which callers can tell from a calm image's 0.
    EXPECT_FALSE(ScreenshotReview::busyShare(folder.file("missing.png"), 0));

    const RecognizedLines three{reviewLine("One", 0.1, 0.1, 0.5, 0.02), reviewLine("Two", 0.1, 0.2, 0.5, 0.02),
                      reviewLine("Three", 0.1, 0.45, 0.5, 0.04)};
    const std::string empty = "The screen is mostly empty: its content ends 49% of the way down. Add demo data so it "
                              "looks lived-in, or pick a fuller screen.";
    // The lowest line starts at 0.45 and is 0.04 high, hence the 49 %. The share of 0.19 is too
    // low to speak for content below the text.
    EXPECT_EQ(ScreenshotReview::emptyScreenProblem(three, "iphone", 0.19), empty);
    // An unknown share doesn't excuse the screen: the text alone decides.
    EXPECT_EQ(ScreenshotReview::emptyScreenProblem(three, "iphone", std::nullopt), empty);
    // At 0.25 enough is going on below the text, such as a picture, for the screen not to count as
    // empty.
    EXPECT_FALSE(ScreenshotReview::emptyScreenProblem(three, "iphone", 0.25));
    // Watch screens are exempt, even with nothing at all below the text.
    EXPECT_FALSE(ScreenshotReview::emptyScreenProblem(three, "watch-ultra", 0.0));
    // Two lines are too few to judge where the content ends.
    EXPECT_FALSE(ScreenshotReview::emptyScreenProblem(RecognizedLines(three.begin(), three.begin() + 2), "iphone", 0.0));
}

} // namespace
} // namespace lumo
