// The image review's rules, with scripted recognizers and language guessers over real image files.
#include "base/LumoError.h"
#include "fakes/TempFolder.h"
#include "screenshots/ScreenshotReview.h"
#include "screenshots/ScriptedReaders.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace lumo {
namespace {

using testing::ScriptedGuesser;
using testing::ScriptedRecognizer;
using testing::TempFolder;
using testing::recognizedLine;
using testing::reviewLine;

// Pairs a real PNG with scripted readers. Members are initialized in declaration order and `image`
// is built from `folder`, so `folder` must stay declared above it.
struct ReviewFixture {
    TempFolder folder;
    ScriptedRecognizer recognizer;
    ScriptedGuesser guesser;
    std::string image;

    // The scripted recognizer never looks at the pixels, so one flat gray serves each test. Only
    // the size and the alpha channel of the file matter to the checks.
    explicit ReviewFixture(int width = 120, int height = 260, bool alpha = false) : image(folder.file("shot.png")) {
        testing::writeGrayPNG(image, width, height, 0.5, alpha);
    }
    // Hands out pointers to the fixture's own members, so the fixture must outlive the review that
    // uses them.
    ScreenshotReview::Readers readers() { return {&recognizer, &guesser}; }
    // Runs the real review over `image`. The scripted lines and the recognizer's log stay in place
    // between calls, so a test may review the same picture several times with other copy.
    ScreenshotReview review(const std::optional<std::string>& headline, const std::optional<std::string>& subheadline,
                            const std::string& locale = "en-US",
                            const std::optional<std::vector<ScreenshotReview::Size>>& sizes = std::nullopt,
                            const std::set<std::string>& known = {}) {
        return ScreenshotReview::review(image, locale, headline, subheadline, sizes, known, readers());
    }
};

TEST(ScreenshotReviewRules, CharactersSharesLanguagesAndScripts) {
    // Letters and digits survive in lower case and accents are kept, while spaces, punctuation and
    // emoji drop out.
    EXPECT_EQ(ScreenshotReview::normalizedCharacters("Héllo, World! 2 🎉"), U"hélloworld2");
    EXPECT_EQ(ScreenshotReview::foundShare(U"", U"abc"), 1);
    EXPECT_EQ(ScreenshotReview::foundShare(U"abc", U""), 0);
    // Characters count when they turn up in the same order, with others allowed between them: a, b
    // and c are found in xaybzc and d isn't, so 3 of 4. Reversed text matches just one character,
    // hence the third below.
    EXPECT_EQ(ScreenshotReview::foundShare(U"abcd", U"xaybzc"), 0.75);
    EXPECT_EQ(ScreenshotReview::foundShare(U"abc", U"cba"), 1.0 / 3);

    // A bare language code gains a region, as vi becomes vi-VT, while codes that already carry a
    // region or a script pass through unchanged.
    for (const auto& [locale, language] : std::vector<std::pair<std::string, std::string>>{
             {"vi", "vi-VT"}, {"ja", "ja-JP"}, {"uk", "uk-UA"}, {"de-DE", "de-DE"}, {"zh-Hans", "zh-Hans"}, {"ja-JP", "ja-JP"}})
        EXPECT_EQ(ScreenshotReview::recognitionLanguage(locale), language) << locale;

    // The counts are kana, han, hangul and Latin words, in that order. Four hiragana and four
    // katakana make 8, then come 2 han and 2 hangul. Hello, big and world make 3 because the
    // two-letter "ab" is too short to count.
    EXPECT_EQ(ScreenshotReview::scriptCounts("ひらがな カタカナ 漢字 한글 Hello big world ab"),
              (ScreenshotReview::ScriptCounts{8, 2, 2, 3}));
    // An accented word still counts as one Latin word, and Cyrillic adds to none of the four
    // counts.
    EXPECT_EQ(ScreenshotReview::scriptCounts("naïve café, Привет мир"), (ScreenshotReview::ScriptCounts{0, 0, 0, 2}));
}

TEST(ScreenshotReviewRules, KnownEllipsesNeedTheirStemWithAtMostOneLetterBefore) {
    // Stems are held in lower case and without the ellipsis, and both the single character and
    // three dots are recognized after them.
    const std::set<std::string> loading{"loading"};
    EXPECT_TRUE(ScreenshotReview::isKnownEllipsis("Loading…", loading));
    // One stray letter before the stem is tolerated; the two letters of "My" in the next check are
    // already too many.
    EXPECT_TRUE(ScreenshotReview::isKnownEllipsis("Q Loading...", loading));
    EXPECT_FALSE(ScreenshotReview::isKnownEllipsis("My Loading…", loading));
    EXPECT_FALSE(ScreenshotReview::isKnownEllipsis("...", loading));
    EXPECT_FALSE(ScreenshotReview::isKnownEllipsis("Loading…", {}));
}

TEST(ScreenshotReview, AnImageWithoutTextMissesTheHeadlineAndSaysNothingOfLanguage) {
    ReviewFixture fixture;
    const auto review = fixture.review("Plan your day", "", "de-DE");
    EXPECT_EQ(review.file, fixture.image);
    EXPECT_EQ(review.width, 120);
    EXPECT_EQ(review.height, 260);
    EXPECT_TRUE(review.lines.empty());
    EXPECT_EQ(review.headlineFound, 0);
    EXPECT_FALSE(review.subheadlineFound);
    // Comparing the whole list also proves that no language problem was added: with no lines there
    // is nothing to judge a language by.
    EXPECT_EQ(review.problems, std::vector<std::string>{
                                   "Headline only 0% readable: it may be cut off, covered or too faint."});
    // English is asked for as a second language after the locale's own. This check has to come
    // before the later reviews, since the recognizer's log grows with each call.
    EXPECT_EQ(fixture.recognizer.asked(), (std::vector<std::vector<std::string>>{{"de-DE", "en-US"}}));

    const auto json = review.toJSON();
    // An unset share leaves its key out of the JSON, and reading it back must give unset again for
    // the round trip below to compare equal.
    EXPECT_FALSE(json.contains("subheadlineFound"));
    EXPECT_EQ(ScreenshotReview::fromJSON(json), review);
    EXPECT_EQ(fixture.review("", std::nullopt).headlineFound, 1);
    EXPECT_TRUE(fixture.review("", std::nullopt).problems.empty());
    // Missing keys surface as LumoError, so callers don't have to catch the JSON library's own
    // exceptions.
    EXPECT_THROW(ScreenshotReview::fromJSON(nlohmann::json{{"file", "a.png"}, {"width", 1}}), LumoError);
}

TEST(ScreenshotReview, LinesComeTopToBottomThenLeftToRightAndSharesTruncate) {
    ReviewFixture fixture;
    // Scripted out of reading order on purpose: "Plan" has the smallest y, and "your" and "day"
    // share y 0.2, so x decides between them.
    fixture.recognizer.lines = {recognizedLine("day", 0.5, 0.2, 0.2, 0.05), recognizedLine("Plan", 0.1, 0.1, 0.2, 0.05),
                                recognizedLine("your", 0.05, 0.2, 0.2, 0.05)};
    const auto review = fixture.review("Plan your day now", "Everything", "en-US");
    // Stops the test on a wrong count, since the indexing below would otherwise read past the end.
    ASSERT_EQ(review.lines.size(), 3u);
    EXPECT_EQ(review.lines[0].text, "Plan");
    EXPECT_EQ(review.lines[1].text, "your");
    EXPECT_EQ(review.lines[2].text, "day");
    // 11 of 14 headline characters: 78%; 2 of 10 of the subheadline.
    EXPECT_EQ(review.problems[0], "Headline only 78% readable: it may be cut off, covered or too faint.");
    // The two characters found are the r and y of "Everything", which stand in that order in
    // planyourday. The headline's 11 / 14 is 78.57%, which shows as 78 because shares are cut, not
    // rounded.
    EXPECT_EQ(review.problems[1], "Subheadline only 20% readable: it may be cut off, covered or too faint.");
    // 9 of 10 characters is enough for a headline.
    EXPECT_TRUE(fixture.review("Planyourdx", std::nullopt).problems.empty());
    // The locale "auto" names no language, so the recognizer is handed an empty list. `back()` is
    // this call's entry because the log is in call order.
    fixture.review("x", std::nullopt, "auto");
    EXPECT_TRUE(fixture.recognizer.asked().back().empty());
}

TEST(ScreenshotReview, SizesAreExactWidthFirstAndAlphaIsTheFilesFormat) {
    ReviewFixture landscape(2796, 1290);
    // Both sizes are portrait. The landscape picture has the first one's sides swapped and is
    // still refused, so orientation counts.
    const std::vector<ScreenshotReview::Size> sizes{{1290, 2796}, {1320, 2868}};
    EXPECT_EQ(landscape.review(std::nullopt, std::nullopt, "en-US", sizes).problems,
              std::vector<std::string>{"Size 2796×1290 isn't one Apple takes for this device (1290×2796, 1320×2868)."});
    ReviewFixture portrait(1290, 2796);
    EXPECT_TRUE(portrait.review(std::nullopt, std::nullopt, "en-US", sizes).problems.empty());

    // Each pixel is opaque here, so the problem can come only from the file's format having an
    // alpha channel. Since no sizes are passed, 50×80 draws no complaint.
    ReviewFixture opaqueWithAlpha(50, 80, true);
    EXPECT_EQ(opaqueWithAlpha.review(std::nullopt, std::nullopt).problems,
              std::vector<std::string>{
                  "The image has an alpha channel; Apple rejects transparency. Save it as RGB without alpha."});
}

TEST(ScreenshotReview, UnreadableImagesThrowNamingThePathAsPassed) {
    ReviewFixture fixture;
    // The two ways to be unreadable, no file at all and a file that isn't an image, must give the
    // same message.
    for (const std::string& path : {fixture.folder.file("missing.png"), fixture.folder.file("text.png")}) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the review opens the file.
        std::ofstream(fixture.folder.file("text.png")) << "not an image";
        try {
            ScreenshotReview::review(path, "en-US", std::nullopt, std::nullopt, std::nullopt, {}, fixture.readers());
            // Reached only when the review didn't throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << path;
        } catch (const LumoError& error) {
            EXPECT_EQ(error.description(), "Unexpected data: Can't read the image at " + path + ".");
        }
    }
    // Both failures came before any recognition, so a picture that can't be read never costs a
    // recognizer call.
    EXPECT_EQ(fixture.recognizer.calls, 0);
    // A recognizer's own failure reaches the caller as the type it was thrown with, and isn't
    // turned into a problem in the list.
    fixture.recognizer.failing = true;
    EXPECT_THROW(fixture.review(std::nullopt, std::nullopt), TextRecognizer::Failure);
}

TEST(ScreenshotReview, CopyLinesNearTheTopMustBeLargeEnoughAndClearOfTheSides) {
    // Heights are fractions of the picture, so the tall image sets the pixel sizes: 0.0079 × 2796
    // is 22.09, reported as 22 px.
    ReviewFixture fixture(20, 2796);
    fixture.recognizer.lines = {recognizedLine("Plan your day", 0.019, 0.1, 0.5, 0.0079),
                                recognizedLine("Plan your", 0.3, 0.15, 0.69, 0.02),
                                recognizedLine("Settings", 0.0, 0.5, 0.3, 0.005)};
    // The first line is both too small and, at x 0.019, too near the left edge. "Plan your" ends
    // at 0.99 yet gets no entry of its own, so one line stands for the problem. "Settings" is
    // smaller still and touches the edge, but it lies halfway down and isn't part of the copy.
    EXPECT_EQ(fixture.review("Plan your day", std::nullopt).problems,
              (std::vector<std::string>{"Small text near the top (\"Plan your day\", 22 px tall).",
                                        "Text touches the side edge: \"Plan your day\"."}));
    // This line runs from 0.02 to 0.98, which is just far enough from both sides, and is about 56
    // px tall.
    fixture.recognizer.lines = {recognizedLine("Plan your day", 0.02, 0.1, 0.96, 0.02),
                                recognizedLine("Settings", 0.0, 0.5, 0.3, 0.005)};
    EXPECT_TRUE(fixture.review("Plan your day", std::nullopt).problems.empty());
    // Without a headline nothing is a copy line.
    fixture.recognizer.lines = {recognizedLine("Plan your day", 0.0, 0.1, 0.5, 0.001)};
    // At x 0 and under 3 px tall, the line would raise both problems if it counted as copy.
    EXPECT_TRUE(fixture.review(std::nullopt, std::nullopt).problems.empty());
}

TEST(ScreenshotReview, EllipsesAreCutOffTextUnlessTheCopyOrTheAppHasThem) {
    ReviewFixture fixture;
    fixture.recognizer.lines = {recognizedLine("Wait… what", 0.1, 0.05, 0.8, 0.05),
                                recognizedLine("Tap to see mo…", 0.1, 0.2, 0.8, 0.03),
                                recognizedLine("Loading…", 0.1, 0.4, 0.3, 0.02),
                                recognizedLine("Q Loading…", 0.1, 0.5, 0.3, 0.02),
                                recognizedLine("My Loading… ", 0.1, 0.6, 0.3, 0.02),
                                recognizedLine("...", 0.1, 0.7, 0.3, 0.02)};
    // Lines at y 0.05 and 0.2 count as the headline area, those at 0.6 and 0.7 as the app screen,
    // and each place has its own wording. The two "Loading…" lines are excused by the known stem.
    // The text is quoted as recognized, trailing space included.
    EXPECT_EQ(fixture.review(std::nullopt, std::nullopt, "en-US", std::nullopt, {"loading"}).problems,
              (std::vector<std::string>{
                  "Cut-off text (…) in the headline area: \"Wait… what\".",
                  "Cut-off text (…) in the headline area: \"Tap to see mo…\".",
                  "Cut-off text (…) inside the app screen: \"My Loading… \". Recapture with a shorter translation "
                  "or a layout that fits.",
                  "Cut-off text (…) inside the app screen: \"...\". Recapture with a shorter translation or a layout "
                  "that fits."}));
    // The headline excuses the first line and the dots of "Hold on..." excuse the bare "...". The
    // subheadline isn't reported as unreadable because its letters occur in order across the
    // lines: h in "what", o in "to", l and d in "Loading", o and n in the next "Loading".
    const auto withCopy = fixture.review("Wait… what", "Hold on...", "en-US", std::nullopt, {"loading"});
    EXPECT_EQ(withCopy.problems.size(), 2u);
    EXPECT_TRUE(withCopy.problems[0].find("Tap to see mo") != std::string::npos);
    EXPECT_TRUE(withCopy.problems[1].find("My Loading") != std::string::npos);
}

TEST(ScreenshotReview, ALonelyLastWordOfTheHeadlineOrSubheadlineIsNamed) {
    // Widths decide here: "day" is 0.2 / 0.8 = 0.25 of the line above it, and "place" is 0.2 /
    // 0.7, about 0.29.
    const std::vector<ScreenshotReview::Line> lines{reviewLine("Plan your whole", 0.1, 0.05, 0.8, 0.04),
                                                    reviewLine("day", 0.4, 0.1, 0.2, 0.04),
                                                    reviewLine("Everything in one", 0.15, 0.16, 0.7, 0.02),
                                                    reviewLine("place", 0.4, 0.19, 0.2, 0.02)};
    EXPECT_EQ(ScreenshotReview::lastLineProblem(lines, "en-US", "Plan your whole day", false),
              std::vector<std::string>{"The headline's last line is one word (\"day\"). Break it where "
                                       "screenshot_text_space's suggestedHeadline does, or reword."});
    // The flag selects the subheadline, which changes both the wording and the advice.
    EXPECT_EQ(ScreenshotReview::lastLineProblem(lines, "de-DE", "Everything in one place", true),
              std::vector<std::string>{"The subheadline's last line is one word (\"place\"). Break it by hand (\\n) "
                                       "so the lines are even, narrow its box, or reword."});
    // Japanese, Chinese and Thai don't put spaces between words, so a single word on a line can't
    // be told by splitting at spaces. Korean is left out as well.
    for (const std::string locale : {"ja", "zh-Hans", "ko", "th"})
        EXPECT_TRUE(ScreenshotReview::lastLineProblem(lines, locale, "Plan your whole day", false).empty()) << locale;
    auto wide = lines;
    // 0.4 / 0.8 is 0.5, so "day" is no longer short beside its neighbour.
    wide[1].width = 0.4; // over 0.45 of the line above
    EXPECT_TRUE(ScreenshotReview::lastLineProblem(wide, "en-US", "Plan your whole day", false).empty());

    ReviewFixture fixture;
    for (const auto& line : lines) fixture.recognizer.lines.push_back(recognizedLine(line.text, line.x, line.y, line.width, line.height));
    // The same lines through the whole review: one problem for the headline and one for the
    // subheadline, and none from the other checks.
    EXPECT_EQ(fixture.review("Plan your whole day", "Everything in one place").problems.size(), 2u);
    // A line break in the copy at that very place means the short last line was asked for, so
    // nothing is reported although the recognized lines are unchanged.
    EXPECT_TRUE(fixture.review("Plan your whole\nday", "Everything in one\nplace").problems.empty());
}

TEST(ScreenshotReview, AnAppScreenThatReadsAsEnglishIsNamedWithItsLines) {
    ScriptedGuesser guesser;
    // No recognizer is needed, because the language check works on lines that have already been
    // read.
    const ScreenshotReview::Readers readers{nullptr, &guesser};
    std::vector<ScreenshotReview::Line> lines;
    for (const std::string text : {"Your daily plan", "Open settings now", "Add a new task", "Einstellungen öffnen", "OK"}) {
        // The y is taken from the count before the push, so the lines land at 0.4, 0.5 and so on
        // to 0.8, below the headline area.
        lines.push_back(reviewLine(text, 0.1, 0.4 + 0.1 * static_cast<double>(lines.size()), 0.5, 0.02));
        guesser.guesses[text] = {text.starts_with("Einst") ? "de" : "en", 0.9};
    }
    // "OK" is scripted as English at 0.9 too but doesn't count. If it did, three English lines
    // would still be left after the change below and the problem would remain.
    EXPECT_EQ(ScreenshotReview::languageProblem(lines, "de-DE", readers),
              "The app screen reads as English, not German (\"Your daily plan\", \"Open settings now\", \"Add a new "
              "task\"). Capture it with the app in German, or the app isn't translated into it yet.");
    // Only the language is compared, so English text suits en-GB as well as en-US.
    EXPECT_FALSE(ScreenshotReview::languageProblem(lines, "en-GB", readers));
    guesser.guesses["Add a new task"].probability = 0.8; // not confident: two English lines are too few
    EXPECT_FALSE(ScreenshotReview::languageProblem(lines, "de-DE", readers));

    // Japanese goes by script: six Latin words outweigh two kana and han.
    const std::vector<ScreenshotReview::Line> japanese{reviewLine("Open your daily plan", 0.1, 0.4, 0.5, 0.02),
                                                       reviewLine("Add new tasks", 0.1, 0.5, 0.5, 0.02),
                                                       reviewLine("設定", 0.1, 0.6, 0.5, 0.02)};
    // The guesser has no script for these texts, so the verdict can come only from counting
    // scripts. Two English lines are enough here, unlike on the guesser's path.
    EXPECT_EQ(ScreenshotReview::languageProblem(japanese, "ja", readers),
              "The app screen reads as English, not Japanese (\"Open your daily plan\", \"Add new tasks\"). Capture "
              "it with the app in Japanese, or the app isn't translated into it yet.");
    auto native = japanese;
    // This line adds six han and four kana. With the two han of 設定 that makes twelve, more than
    // the Latin words of the other two lines, so the screen passes as Japanese.
    native.push_back(reviewLine("今日の予定を確認する", 0.1, 0.7, 0.5, 0.02));
    EXPECT_FALSE(ScreenshotReview::languageProblem(native, "ja", readers));
}

} // namespace
} // namespace lumo
