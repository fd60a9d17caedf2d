// The upload check's cache, screen fingerprints and the records for unreadable images.
#include "fakes/TempFolder.h"
#include "screenshots/ScreenshotReview.h"
#include "screenshots/ScriptedReaders.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace lumo {
namespace {

using testing::ScriptedGuesser;
using testing::ScriptedRecognizer;
using testing::TempFolder;
using testing::recognizedLine;

// Sets access and modification time to a whole second, so a test can choose the file version that
// goes into the cache key. The ASSERT only leaves this helper; the calling test goes on.
void setModified(const std::string& path, int seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(ScreenshotUploadCheck, EachFileVersionLocaleAndEllipsisCountIsReviewedOnce) {
    TempFolder folder;
    const std::string image = folder.file("01.png");
    testing::writeGrayPNG(image, 40, 80, 0.5, true);
    ScriptedRecognizer recognizer;
    ScriptedGuesser guesser;
    recognizer.lines = {recognizedLine("Tap to see mo…", 0.1, 0.1, 0.5, 0.05)};
    const ScreenshotReview::Readers readers{&recognizer, &guesser};

    // The alpha problem never stops an upload; cut-off text does.
    const ScreenshotReview::UploadCheck cutOff{true, {"Cut-off text (…) in the headline area: \"Tap to see mo…\"."}};
    EXPECT_EQ(ScreenshotReview::uploadProblems(image, "de-DE", {}, readers), cutOff);
    EXPECT_EQ(ScreenshotReview::uploadProblems(image, "de-DE", {}, readers), cutOff);
    // Two equal answers from one recognition: the second came from the cache.
    EXPECT_EQ(recognizer.calls, 1);

    recognizer.lines.clear();
    // The recognizer now finds no text, so an answer taken from the first entry would still report
    // the cut-off line. The key holds the number of ellipses and not their texts, so "other" and
    // "again" share an entry, and only this call and the French one add to the count, making 3.
    EXPECT_EQ(ScreenshotReview::uploadProblems(image, "de-DE", {"other"}, readers), (ScreenshotReview::UploadCheck{true, {}}));
    EXPECT_EQ(ScreenshotReview::uploadProblems(image, "de-DE", {"again"}, readers), (ScreenshotReview::UploadCheck{true, {}}));
    EXPECT_EQ(ScreenshotReview::uploadProblems(image, "fr-FR", {}, readers), (ScreenshotReview::UploadCheck{true, {}}));
    EXPECT_EQ(recognizer.calls, 3);

    // Only the modification time changes, and that alone makes a new file version. The German
    // answer without ellipses, cached above with a problem, is now worked out afresh.
    setModified(image, 1700000000);
    EXPECT_EQ(ScreenshotReview::uploadProblems(image, "de-DE", {}, readers).problems, std::vector<std::string>{});
    EXPECT_EQ(recognizer.calls, 4);
    // The key joins path, modification time, file size, number of ellipses and locale.
    EXPECT_EQ(ScreenshotReview::uploadCacheKey(image, "de-DE", 2),
              image + "|1700000000.0|" + std::to_string(std::filesystem::file_size(image)) + "|2|de-DE");
    // A file that can't be examined gets zeros for time and size instead of an exception.
    EXPECT_EQ(ScreenshotReview::uploadCacheKey(folder.file("missing.png"), "ja", 0), folder.file("missing.png") + "|0.0|0|0|ja");
}

TEST(ScreenshotUploadCheck, AReviewThatFailedIsReportedUncheckedAndTriedAgain) {
    TempFolder folder;
    const std::string image = folder.file("01.png");
    // The path is reused for a real image further down, so an answer kept from this failed attempt
    // would show there.
    std::ofstream(image) << "not yet an image";
    ScriptedRecognizer recognizer;
    ScriptedGuesser guesser;
    const ScreenshotReview::Readers readers{&recognizer, &guesser};
    const ScreenshotReview::UploadCheck unread =
        ScreenshotReview::uploadProblems(image, "en-US", {}, readers);
    EXPECT_FALSE(unread.checked);
    EXPECT_TRUE(unread.problems.empty());
    EXPECT_NE(unread.failure.find(image), std::string::npos)
        << "the reason names the file: " << unread.failure;

    testing::writeGrayPNG(image, 40, 80);
    // Fixes the file version, so the failing and the succeeding review below have the same key. If
    // the failure had been cached, the last call would return it.
    setModified(image, 1700000000);
    recognizer.failing = true;
    EXPECT_FALSE(ScreenshotReview::uploadProblems(image, "en-US", {}, readers).checked);
    recognizer.failing = false;
    EXPECT_EQ(ScreenshotReview::uploadProblems(image, "en-US", {}, readers), (ScreenshotReview::UploadCheck{true, {}}));
    EXPECT_EQ(recognizer.calls, 2);
}

TEST(ScreenshotUploadCheck, ALanguageNoRecognitionReadsIsUncheckedWithoutReadingTheImage) {
    TempFolder folder;
    const std::string image = folder.file("01.png");
    testing::writeGrayPNG(image, 40, 80);
    ScriptedRecognizer recognizer;
    ScriptedGuesser guesser;
    // The language is checked before the image, so the reason comes from the recognizer while its
    // call count stays at zero, even when the question is repeated.
    recognizer.unknownLanguages = {"bn-BD"};
    const ScreenshotReview::Readers readers{&recognizer, &guesser};
    const ScreenshotReview::UploadCheck unchecked{false, {}, "The scripted recognizer doesn't know bn-BD."};
    EXPECT_EQ(ScreenshotReview::uploadProblems(image, "bn-BD", {}, readers), unchecked);
    EXPECT_EQ(ScreenshotReview::uploadProblems(image, "bn-BD", {}, readers), unchecked);
    EXPECT_EQ(recognizer.calls, 0) << "the image was never handed to recognition";

    EXPECT_EQ(ScreenshotReview::uploadProblems(image, "de-DE", {}, readers),
              (ScreenshotReview::UploadCheck{true, {}}));
    // Only the German request is recorded, with English added after the locale's own language.
    EXPECT_EQ(recognizer.asked(), (std::vector<std::vector<std::string>>{{"de-DE", "en-US"}}));
}

TEST(ScreenshotFingerprint, ComparesTheScreenBelowTheTopWhenAsked) {
    TempFolder folder;
    testing::writeGrayPNG(folder.file("gray.png"), 300, 600);
    const auto gray = ScreenshotReview::screenHash(folder.file("gray.png"), false);
    ASSERT_TRUE(gray);
    // A flat image has no differences to record, so all 256 bits are false. This makes it a handy
    // zero for the distance checks below.
    EXPECT_EQ(*gray, ScreenshotReview::Fingerprint(256, false));

    // Bars only in the top three tenths differ, or not, by skipTop.
    testing::writeBarsPNG(folder.file("top.png"), 300, 600, {{0.05, 0.1}, {0.15, 0.25}});
    testing::writeBarsPNG(folder.file("plain.png"), 300, 600, {});
    EXPECT_EQ(ScreenshotReview::screenHash(folder.file("top.png"), true), ScreenshotReview::screenHash(folder.file("plain.png"), true));
    EXPECT_NE(ScreenshotReview::screenHash(folder.file("top.png"), false), ScreenshotReview::screenHash(folder.file("plain.png"), false));
    EXPECT_FALSE(ScreenshotReview::screenHash(folder.file("missing.png"), false));

    // Pins the limit from both sides: six differing bits of 256 still count as the same screen,
    // and seven don't.
    ScreenshotReview::Fingerprint six(256, false), seven(256, false);
    for (int at = 0; at < 6; ++at) six[at] = true;
    for (int at = 0; at < 7; ++at) seven[at] = true;
    EXPECT_TRUE(ScreenshotReview::sameScreen(*gray, six));
    EXPECT_FALSE(ScreenshotReview::sameScreen(*gray, seven));
    // Fingerprints of unequal length are accepted: the three bits both have all differ, which is
    // within the limit of six.
    EXPECT_TRUE(ScreenshotReview::sameScreen(seven, ScreenshotReview::Fingerprint(3, false)));
}

TEST(ScreenshotReviewRecords, UnreadableAndAdding) {
    // The reason is placed in the problem text as given, with its own full stop, and the size is
    // recorded as 0 by 0.
    const auto unreadable = ScreenshotReview::unreadable("~/a.png", "Unexpected data: Can't read the image at ~/a.png.");
    EXPECT_EQ(unreadable, (ScreenshotReview{"~/a.png", 0, 0, {}, std::nullopt, std::nullopt,
                                            {"Lumo couldn't read this image (Unexpected data: Can't read the image at "
                                             "~/a.png.). Check it's a valid PNG or JPEG; if every image fails, "
                                             "restart Lumo's MCP server."}}));
    EXPECT_EQ(ScreenshotReview::adding(unreadable, {}), unreadable);
    // New problems go after the existing one, so 1 + 2 makes 3 and the last added is at index 2.
    const auto added = ScreenshotReview::adding(unreadable, {"One.", "Two."});
    EXPECT_EQ(added.problems.size(), 3u);
    EXPECT_EQ(added.problems[2], "Two.");
}

} // namespace
} // namespace lumo
