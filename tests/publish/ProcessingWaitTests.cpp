/*
 * Runs waitForProcessing() against a fake asset library and a fake clock, and checks what it
 * sends, reports and places. Each test puts images in the library in a chosen state and age, wraps
 * them in sets as if their upload had just ended, and lets the wait list the library, pause and
 * place. The sleeper stands in for real pauses, so ages and time limits are exact numbers.
 * Library, request log, sleeper and progress lines are shared within a test and add up over
 * several waits, so later counts include earlier calls.
 */
#include "publish/AssetSpecs.h"
#include "publish/ScreenshotImageFile.h"
#include "publish/ScreenshotUploadFixture.h"

namespace lumo::testing {
namespace {

using nlohmann::json;
using Failure = ScreenshotUploadResult::Failure;

// Ends the error of a set whose upload or placing had begun. It starts with a space because it is
// joined straight onto the error text; a set that was not reached gets other words and no such
// ending.
constexpr const char* partChanged = " This set may be part-changed; upload again to finish it.";

// A sleeper that asks the run to stop instead of waiting.
class StoppingSleeper final : public Sleeper {
public:
    explicit StoppingSleeper(std::stop_source& source) : source_(source) {}
    // Returns at once and doesn't move the fake clock, so a wait using it can end only through the
    // stop token, not by running out of time.
    void sleep(double, std::stop_token) override { source_.request_stop(); }

private:
    // Borrowed: the source has to outlive the sleeper, so tests declare it first.
    std::stop_source& source_;
};

// Builds sets by hand rather than through a plan, so a test can pair any library image with any
// position and start directly at the wait.
class ProcessingWaitTests : public ScreenshotUploadFixture {
protected:
    // A set of `locale` showing nothing yet, whose files are the given library images' stand-ins.
    ProcessingScreenshotSet waiting(const std::string& locale, std::vector<std::string> images) {
        // The localization is "vl-en" whatever `locale` says, so sets for different languages land
        // in the same group unless the test changes versionLocalizationID. The limit of 10 leaves
        // room for a few images without touching the fixture's limit of 3.
        ScreenshotSetUpload set{locale, iphone, "vl-en", {}, {}, {}, 10, false};
        for (std::size_t index = 0; index < images.size(); ++index) {
            // Files are named by position from 1, so the image at index 0 belongs to 1.png. The
            // file has to exist before the next line, which reads it for its check.
            set.files.push_back(image(locale, "iphone", std::to_string(index + 1) + ".png"));
            set.checks.push_back(*screenshotFileCheck(set.files.back()));
        }
        return ProcessingScreenshotSet::started(std::move(set), std::move(images));
    }

    // `age` is in seconds before the fake clock's present: 301 gives an image created 301 s ago.
    // The current image count goes into the name, so names differ between calls.
    std::string libraryImage(const std::string& state, double age = 0) {
        return library.addImage("Lumo x " + std::to_string(library.images().size()), 1, state,
                                clock.now() - age);
    }

    ScreenshotUploadResult wait(std::vector<ProcessingScreenshotSet> sets, ScreenshotWaitOptions options) {
        return client->waitForProcessing(std::move(sets), "app1", options, recordProgress());
    }
    ScreenshotUploadResult wait(std::vector<ProcessingScreenshotSet> sets) {
        return wait(std::move(sets), waitOptions());
    }

    // Counts how often the whole library was listed, which is the number of polls. Requests for a
    // single image have another path and don't count.
    std::size_t listings() const {
        const std::vector<RecordedRequest> requests = api.requests();
        return std::count_if(requests.begin(), requests.end(),
                             [](const RecordedRequest& request) {
                                 return request.path == "/v1/appAssetLibraries/app1/images";
                             });
    }
};

TEST_F(ProcessingWaitTests, NothingToWaitForSendsNothing) {
    const ScreenshotUploadResult result = wait({});
    EXPECT_TRUE(result.done.empty() && result.failures.empty());
    EXPECT_TRUE(api.requests().empty());
    EXPECT_TRUE(progress.empty());
}

TEST_F(ProcessingWaitTests, FinishedSetsArePlacedInTheFirstPoll) {
    const std::string done = libraryImage("APPROVED");
    // The second set has no images, so nothing holds it back; it must still appear in the result,
    // with an empty list of placements.
    const ScreenshotUploadResult result = wait({waiting("en-US", {done}), waiting("de-DE", {})});
    ASSERT_EQ(result.done.size(), 2u);
    EXPECT_EQ(result.done[1].placements, std::vector<std::string>{});
    EXPECT_EQ(library.shown("vl-en", iphone), std::vector<std::string>{done});
    // One listing and no pause: the wait looks before it sleeps, so finished images cost no
    // waiting time.
    EXPECT_EQ(listings(), 1u);
    EXPECT_TRUE(sleeper.waits().empty());
    // The number counts images, not sets: two sets hold one image between them.
    EXPECT_EQ(progress.front(), "Waiting for Apple to process 1 screenshots\u2026");
}

TEST_F(ProcessingWaitTests, AStuckImageGetsOneFreshCopyThatServesEverySetShowingIt) {
    // A copy is sent once an image is older than 300 s. This one is 301 s old and gets its copy in
    // the first poll. The next is 295 s old, reaches exactly 300 s after one pause of 5 s, which
    // is not yet over the limit, and gets its copy at 305 s.
    const std::string stuck = libraryImage("PROCESSING_STUCK", 301);
    const std::string atLimit = libraryImage("PROCESSING_STUCK", 300 - 5);
    ProcessingScreenshotSet first = waiting("en-US", {stuck});
    ProcessingScreenshotSet second = waiting("de-DE", {stuck, atLimit});
    // The second set needs its own localization, or both sets would replace each other's
    // placements in one group.
    second.set.versionLocalizationID = "vl-de";
    library.localization("vl-de");
    const ScreenshotUploadResult result =
        wait({first, second}, {std::optional<double>(12.0), 5.0, 300.0, &sleeper});

    // The stuck image sits in both sets, yet only the first set showing it reports sending it
    // again.
    EXPECT_EQ(std::count(progress.begin(), progress.end(), "en-US: sending screenshot 1 again\u2026"), 1);
    EXPECT_EQ(
        std::count_if(progress.begin(), progress.end(),
                      [](const std::string& text) { return text.find("again\u2026") != std::string::npos; }),
        2); // the image at 300 s got its copy one poll later, at 305 s
    // The copy was made once, from the file, and the second set took it over.
    const auto images = library.images();
    // Two originals and two copies. New images go to the end, so index 2 is the copy of `stuck`
    // and index 3 the copy of `atLimit`.
    EXPECT_EQ(images.size(), 4u);
    EXPECT_EQ(library.uploadedBytes(images[2].id), fileContents(first.set.files[0]));
    ASSERT_TRUE(result.failures.empty()) << result.failures[0].error;
    ASSERT_EQ(result.done.size(), 2u);
    EXPECT_EQ(library.shown("vl-en", iphone), std::vector<std::string>{images[2].id});
    // The copy takes the position of the image it replaces: de-DE showed stuck, atLimit and now
    // shows their copies in the same order.
    EXPECT_EQ(library.shown("vl-de", iphone), (std::vector<std::string>{images[2].id, images[3].id}));
}

TEST_F(ProcessingWaitTests, AnImageAppleCouldNotProcessFailsItsSet) {
    // Apple's details can be a JSON string, absent, or some other JSON. A string is shown without
    // quotes, absent details get fixed words, and anything else is printed as compact JSON.
    const struct {
        std::optional<json> details;
        std::string reason;
    } cases[] = {
        {json("Bad pixels"), "Bad pixels"},
        {std::nullopt, "no reason given"},
        {json{{"code", 7}}, R"({"code":7})"},
    };
    for (const auto& test : cases) {
        // A new image for each case, so a failed one from an earlier round can't decide the
        // result.
        const std::string failed = libraryImage("PROCESSING");
        library.setState(failed, "FAILED", test.details);
        const ScreenshotUploadResult result = wait({waiting("en-US", {failed})});
        // The message names old.png although the set's own file is 1.png: the name is that of the
        // library image.
        EXPECT_EQ(result.failures,
                  (std::vector<Failure>{
                      {std::string("en-US|") + iphone,
                       "Unexpected data: Apple couldn't process old.png: " + test.reason + partChanged}}));
    }
}

TEST_F(ProcessingWaitTests, AnImageMissingFromTheListIsAskedForAlone) {
    // Neither id was added to the library, so the list has no trace of them. Asked for by id,
    // ghost gets an empty answer, which fails its set, while late comes back as APPROVED.
    api.document("/v1/appAssetLibraryImages/ghost", {{"data", json::array()}});
    api.document(
        "/v1/appAssetLibraryImages/late",
        {{"data",
          {FakeAppStoreConnect::resource("appAssetLibraryImages", "late", {{"state", "APPROVED"}})}}});
    const ScreenshotUploadResult result =
        wait({waiting("en-US", {"ghost"}), waiting("de-DE", {"late", "late"})});
    // Checked with ASSERT because the next line reads the first element, which would be undefined
    // behaviour on an empty list.
    ASSERT_FALSE(result.failures.empty());
    EXPECT_EQ(result.failures[0],
              (Failure{std::string("en-US|") + iphone,
                       "Unexpected data: No library image in App Store Connect's response" +
                           std::string(partChanged)}));
    EXPECT_EQ(sent("GET").size(), 3u); // the list, ghost, and late once for both positions
}

TEST_F(ProcessingWaitTests, SetsNotDoneInTimeFailWhileFinishedOnesArePlaced) {
    const std::string slow = libraryImage("PROCESSING_STUCK");
    ProcessingScreenshotSet stuck = waiting("en-US", {slow, slow});
    // Marks both positions as already sent again, which gives the error its "even after sending a
    // fresh copy". The age limit of 1e9 seconds in the options keeps new copies out as well, so
    // nothing but time can end this wait.
    stuck.resent = {0, 1};
    const ScreenshotUploadResult result =
        wait({stuck, waiting("de-DE", {libraryImage("APPROVED")})}, {std::nullopt, 100.0, 1e9, &sleeper});
    // 600 s and 5 s for each of the three images.
    EXPECT_EQ(result.done.size(), 1u);
    // With no time limit given, it is worked out from the images: 600 + 3 * 5 = 615. Positions
    // count, not different images, so the one slow image shown twice adds 10 s and is reported as
    // 2 screenshots.
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(
        result.failures[0].error,
        "Apple was still processing 2 screenshots after 615 seconds, even after sending a fresh copy. Upload "
        "again later; images Apple finished are reused." +
            std::string(partChanged));
}

TEST_F(ProcessingWaitTests, TheListIsAskedForThreeTimesBeforeTheWaitGivesUp) {
    const std::string done = libraryImage("APPROVED");
    // Two refusals, then an answer: the wait pauses 5 s after each refusal and succeeds at the
    // third try.
    library.failListings(503, 2);
    EXPECT_EQ(wait({waiting("en-US", {done})}).done.size(), 1u);
    EXPECT_EQ(sleeper.waits(), (std::vector<double>{5.0, 5.0}));

    // The third refusal in a row is final. It fails both sets with Apple's error, after two more
    // pauses.
    library.failListings(503, 3);
    const ScreenshotUploadResult result = wait({waiting("en-US", {done}), waiting("de-DE", {done})});
    EXPECT_TRUE(result.done.empty());
    ASSERT_EQ(result.failures.size(), 2u);
    EXPECT_TRUE(result.failures[1].error.starts_with("Apple returned 503.")) << result.failures[1].error;

    // A 401 is not tried again, so the total stays at 4 pauses: two from the first wait, two from
    // the second and none from this one.
    library.failListings(401, 1);
    EXPECT_EQ(wait({waiting("en-US", {done})}).failures.size(), 1u);
    EXPECT_EQ(sleeper.waits().size(), 4u);
}

TEST_F(ProcessingWaitTests, AnAuthorizationFailureWhilePlacingNamesTheSetsNotPlaced) {
    const std::string done = libraryImage("APPROVED");
    // The images are finished and the wait itself goes well; the refusal comes only when the first
    // placement is created.
    api.on("POST", "/v1/appAssetLibraryPlacements",
           FakeAppStoreConnect::refusal(403, "FORBIDDEN", "No access."));
    const ScreenshotUploadResult result =
        wait({waiting("en-US", {done}), waiting("de-DE", {done}), waiting("fr-FR", {done})});
    ASSERT_EQ(result.failures.size(), 3u);
    // Only the set being placed may be part-changed. The sets after it were not begun, so they get
    // the "Not placed" text with the same reason in brackets.
    EXPECT_EQ(result.failures[0].error, "Apple returned 403. No access." + std::string(partChanged));
    EXPECT_EQ(result.failures[2], (Failure{std::string("fr-FR|") + iphone,
                                           "Not placed: the upload stopped before this set was placed (Apple "
                                           "returned 403. No access.). Upload again to place it."}));
    EXPECT_EQ(progress.back(), "The upload stopped (Apple returned 403. No access.); 2 screenshot sets were "
                               "not placed. Upload again to "
                               "place them.");
    // One POST shows that the run ended at the first 403 instead of trying the other two sets.
    EXPECT_EQ(sent("POST").size(), 1u);
}

TEST_F(ProcessingWaitTests, AStopDuringThePauseFailsEveryWaitingSet) {
    std::stop_source stop;
    // Used in place of the fixture's sleeper: the stop arrives during the first pause, after one
    // poll has found the image unfinished.
    StoppingSleeper stopping(stop);
    const std::string slow = libraryImage("PROCESSING_STUCK");
    const ScreenshotUploadResult result =
        client->waitForProcessing({waiting("en-US", {slow}), waiting("de-DE", {slow})}, "app1",
                                  {std::nullopt, 5.0, 300.0, &stopping}, recordProgress(), stop.get_token());
    ASSERT_EQ(result.failures.size(), 2u);
    EXPECT_EQ(result.failures[0].error,
              "The upload was stopped while Apple processed the screenshots." + std::string(partChanged));
    // The token is looked at after the pause and before another poll, so the library is listed
    // once.
    EXPECT_EQ(listings(), 1u);
}

} // namespace
} // namespace lumo::testing
