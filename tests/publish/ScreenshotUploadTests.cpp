/*
 * Runs uploadScreenshots() from a confirmed plan to the placed result, on a fake library that
 * stores the bytes it is sent. A run uploads the files of the sets in turn, waits once for all
 * images, then places set by set. Tests change something between plan and upload, such as a file,
 * an answer from storage or a stop request, and check which sets are done, which fail and with
 * what words. An ordinary failure ends one set; a refused authorization or a stop ends the whole
 * run.
 */
#include "publish/AssetSpecs.h"
#include "publish/ScreenshotUploadFixture.h"

namespace lumo::testing {
namespace {

using nlohmann::json;
using Failure = ScreenshotUploadResult::Failure;

class ScreenshotUploadTests : public ScreenshotUploadFixture {
protected:
    ScreenshotUploadResult upload(const ScreenshotUploadPlan& confirmed) {
        return client->uploadScreenshots(confirmed, "app1", waitOptions(), recordProgress());
    }

    // The library images the group shows, as the bytes each received.
    std::vector<std::string> shownBytes(const std::string& group) {
        // Compares by content because ids are given out by the library: this shows that the right
        // file reached the right position.
        std::vector<std::string> bytes;
        for (const std::string& id : library.shown("vl-en", group))
            bytes.push_back(library.uploadedBytes(id));
        return bytes;
    }
};

TEST_F(ScreenshotUploadTests, UploadsWaitsForProcessingAndPlacesEverySet) {
    // Smaller than the files, so each goes up in several parts and the stored bytes prove that
    // they were joined in order.
    library.setPartSize(9);
    // Images finish at the second poll. That gives two "Waiting" lines with one pause of 5 s
    // between them.
    library.setPollsToFinish(2);
    const std::string a = image("en-US", "iphone", "1.png");
    const std::string b = image("en-US", "iphone", "2.png");
    const std::string tablet = image("en-US", "ipad", "1.png", 2048, 2732);
    // Something to replace: the old image has to be gone from the group at the end.
    library.addPlacement("vl-en", iphone, library.addImage("Lumo old", 1, "APPROVED", 0));

    const ScreenshotUploadResult result = upload(plan());
    EXPECT_TRUE(result.failures.empty());
    ASSERT_EQ(result.done.size(), 2u);
    EXPECT_EQ(result.done[0].group, iphone);
    EXPECT_EQ(result.done[0].placements.size(), 2u);
    EXPECT_EQ(shownBytes(iphone), (std::vector<std::string>{fileContents(a), fileContents(b)}));
    EXPECT_EQ(shownBytes(ipad), std::vector<std::string>{fileContents(tablet)});
    // The order of the lines shows the three phases: all uploads of both sets, one wait for the 3
    // images together, then the placing.
    EXPECT_EQ(progress, (std::vector<std::string>{"en-US: uploading screenshot 1 of 2\u2026",
                                                  "en-US: uploading screenshot 2 of 2\u2026",
                                                  "en-US: uploading screenshot 1 of 1\u2026",
                                                  "Waiting for Apple to process 3 screenshots\u2026",
                                                  "Waiting for Apple to process 3 screenshots\u2026",
                                                  "en-US: placing 2 screenshots\u2026",
                                                  "en-US: placing 1 screenshots\u2026"}));
    EXPECT_EQ(sleeper.waits(), std::vector<double>{5.0});

    // Planned again, the folder is what the version shows.
    progress.clear();
    const ScreenshotUploadPlan again = plan();
    EXPECT_TRUE(again.sets[0].unchanged && again.sets[1].unchanged);
    // Taken after planning, which sends requests of its own, so the comparison covers the upload
    // alone.
    const std::size_t before = api.requests().size();
    const ScreenshotUploadResult repeat = upload(again);
    // Unchanged sets are reported as done although nothing was sent for them.
    EXPECT_EQ(repeat.done.size(), 2u);
    EXPECT_EQ(api.requests().size(), before);
    EXPECT_TRUE(progress.empty());
}

TEST_F(ScreenshotUploadTests, APlanWithBlockersOrNoSetsSendsNothing) {
    ScreenshotUploadPlan blocked;
    blocked.blockers = {"a: has transparency.", "b: can't read the image."};
    const ScreenshotUploadResult result = upload(blocked);
    // Blockers are joined with a space into one failure under the name "plan", since no single set
    // is at fault.
    EXPECT_EQ(result.failures,
              (std::vector<Failure>{{"plan", "a: has transparency. b: can't read the image."}}));
    // An empty plan is neither a failure nor a reason to contact Apple.
    EXPECT_TRUE(upload({}).failures.empty());
    EXPECT_TRUE(api.requests().empty());
    EXPECT_TRUE(progress.empty());
}

TEST_F(ScreenshotUploadTests, SameBytesInTwoSetsAreUploadedOnce) {
    library.localization("vl-de");
    // The same tail and size make the two files equal byte for byte, so the second set can use the
    // first one's image.
    image("en-US", "iphone", "1.png", 1290, 2796, "same");
    image("de-DE", "iphone", "1.png", 1290, 2796, "same");
    ASCListing both = listing();
    ListingText german;
    german.locale = "de-DE";
    german.versionLocalizationID = "vl-de";
    both.languages.push_back(german);
    const ScreenshotUploadPlan confirmed =
        client->screenshotPlan(folder.path().string(), both, {"en-US", "de-DE"}, {"iphone"}, {});
    const ScreenshotUploadResult result = upload(confirmed);
    EXPECT_EQ(result.done.size(), 2u);
    EXPECT_EQ(library.images().size(), 1u);
    EXPECT_EQ(library.shown("vl-de", iphone), library.shown("vl-en", iphone));
}

TEST_F(ScreenshotUploadTests, ASetThatFailsLeavesTheOthersGoingOn) {
    library.localization("vl-de");
    // The second file of its set, so 1.png comes before it and the set fails after work on it has
    // begun.
    const std::string gone = image("de-DE", "iphone", "2.png");
    image("de-DE", "iphone", "1.png");
    image("en-US", "iphone", "1.png");
    image("fr-FR", "iphone", "1.png");
    ASCListing three = listing();
    ListingText german;
    german.locale = "de-DE";
    german.versionLocalizationID = "vl-de";
    three.languages.push_back(german);
    // fr-FR is named as still to be created, so it is planned without a localization id. The
    // upload doesn't create it, and the set fails.
    ScreenshotUploadPlan confirmed = client->screenshotPlan(
        folder.path().string(), three, {"de-DE", "en-US", "fr-FR"}, {"iphone"}, {"fr-FR"});
    // Removed after planning, as the plan would otherwise simply not include it.
    std::filesystem::remove(gone);
    const ScreenshotUploadResult result = upload(confirmed);
    ASSERT_EQ(result.failures.size(), 2u);
    EXPECT_EQ(result.failures[0].set, std::string("de-DE|") + iphone);
    EXPECT_TRUE(result.failures[0].error.starts_with("Can't read " + gone + ": No such file or directory."))
        << result.failures[0].error;
    EXPECT_TRUE(
        result.failures[0].error.ends_with(" This set may be part-changed; upload again to finish it."));
    // No words about a part-changed set here: nothing was begun for a language without an id.
    EXPECT_EQ(result.failures[1],
              (Failure{std::string("fr-FR|") + iphone, "fr-FR isn't on the version yet."}));
    ASSERT_EQ(result.done.size(), 1u);
    EXPECT_EQ(result.done[0].locale, "en-US");
    // The progress line carries the same error without the closing advice, so the expected text is
    // cut at " This set".
    EXPECT_NE(std::find(progress.begin(), progress.end(),
                        "de-DE: stopped this set (" +
                            result.failures[0].error.substr(0, result.failures[0].error.find(" This set")) +
                            "); going on with the others."),
              progress.end());
}

TEST_F(ScreenshotUploadTests, AnImageChangedSinceThePlanIsNotSent) {
    const std::string path = image("en-US", "iphone", "1.png", 1290, 2796, "before");
    const ScreenshotUploadPlan confirmed = plan();
    // "before" and "after!" are both 6 bytes long, so the file size stays the same and only the
    // content can show the change.
    image("en-US", "iphone", "1.png", 1290, 2796, "after!");
    const ScreenshotUploadResult result = upload(confirmed);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_NE(result.failures[0].error.find(path + " changed since the upload was planned"),
              std::string::npos);
    // The difference is found before an image is created in the library, so no unwanted image is
    // left there.
    EXPECT_TRUE(library.images().empty());
    EXPECT_TRUE(library.shown("vl-en", iphone).empty());
}

TEST_F(ScreenshotUploadTests, AnAuthorizationFailureEndsTheRunAndNamesEverySetNotPlaced) {
    library.localization("vl-de");
    library.localization("vl-fr");
    ASCListing three = listing();
    for (const auto& [locale, id] : {std::pair{"de-DE", "vl-de"}, std::pair{"fr-FR", "vl-fr"}}) {
        ListingText text;
        text.locale = locale;
        text.versionLocalizationID = id;
        three.languages.push_back(text);
        // The locale as tail gives each set bytes of its own. With equal files the second set
        // would reuse the first one's image and not reach the storage that refuses it.
        image(locale, "iphone", "1.png", 1290, 2796, locale);
    }
    image("en-US", "iphone", "1.png");
    const ScreenshotUploadPlan confirmed =
        client->screenshotPlan(folder.path().string(), three, {"de-DE", "en-US", "fr-FR"}, {"iphone"}, {});
    // The storage refuses the second set's part as expired.
    library.refuseStorage(403, 1, 1);

    const ScreenshotUploadResult result = upload(confirmed);
    EXPECT_TRUE(result.done.empty());
    ASSERT_EQ(result.failures.size(), 3u);
    // The set that broke comes first, before de-DE, which precedes it in the plan. The sets that
    // were not placed follow in plan order.
    EXPECT_EQ(result.failures[0].set, std::string("en-US|") + iphone);
    EXPECT_EQ(
        result.failures[0].error,
        "Apple returned 403. Uploading 1.png to Apple's storage failed. This set may be part-changed; upload "
        "again to finish it.");
    const std::string reason = "Apple returned 403. Uploading 1.png to Apple's storage failed.";
    // de-DE had its image uploaded already, but placing starts only after all uploads, so it too
    // counts as not placed.
    EXPECT_EQ(result.failures[1], (Failure{std::string("de-DE|") + iphone,
                                           "Not placed: the upload stopped before this set was placed (" +
                                               reason + "). Upload again to place it."}));
    EXPECT_EQ(result.failures[2].set, std::string("fr-FR|") + iphone);
    EXPECT_EQ(progress.back(), "The upload stopped (" + reason +
                                   "); 2 screenshot sets were not placed. Upload again to place them.");
    EXPECT_TRUE(library.shown("vl-de", iphone).empty());
    const std::vector<RecordedRequest> requests = api.requests();
    // One listing of the library and no "Waiting" line: the run ended during the uploads and
    // didn't go on to poll.
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const RecordedRequest& request) { return request.path.ends_with("/images"); }),
              1);
    EXPECT_EQ(std::count_if(progress.begin(), progress.end(),
                            [](const std::string& text) { return text.starts_with("Waiting"); }),
              0);
}

TEST_F(ScreenshotUploadTests, AStopRequestEndsTheRunBeforeTheNextFile) {
    image("en-US", "iphone", "1.png");
    image("en-US", "iphone", "2.png");
    const ScreenshotUploadPlan confirmed = plan();
    std::stop_source stop;
    const ScreenshotUploadResult result = client->uploadScreenshots(
        confirmed, "app1", waitOptions(),
        [&](const std::string& text) {
            progress.push_back(text);
            // The line is reported before the file is sent, so the stop arrives between the
            // announcement and the upload of 2.png.
            if (text.starts_with("en-US: uploading screenshot 2")) stop.request_stop();
        },
        stop.get_token());
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_TRUE(result.failures[0].error.starts_with("The upload was stopped.")) << result.failures[0].error;
    // Only 1.png was sent. Its image stays in the library, but the group is left as it was.
    EXPECT_EQ(library.images().size(), 1u);
    EXPECT_TRUE(library.shown("vl-en", iphone).empty());
}

} // namespace
} // namespace lumo::testing
