/*
 * Checks how the state of files on disk, plus a few inputs, becomes an ordered list of steps with
 * a state and detail lines. The build tests write captures and finished images with chosen
 * modification times, record checks for them where needed, call ScreenshotFlow::build and look
 * steps up by id. Modification times are what the tests turn on: they decide whether an image is
 * stale, unreviewed or older than the approved look, so files must be written before their checks
 * are recorded. The load tests go through a store and an app's settings instead, and the last test
 * covers only the search for the project's newest text change.
 */
#include "base/LumoError.h"
#include "fakes/TempFolder.h"
#include "screenshots/CaptureCheck.h"
#include "screenshots/ScreenshotFlow.h"
#include "store/StoreFixture.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace lumo {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A file with the given modification time, its folders made.
void putFile(const std::string& path, double seconds, const std::string& content = "x") {
    fs::create_directories(fs::path(path).parent_path());
    // The stream is a temporary, closed at the end of this statement. It must be closed before the
    // time is set, since a later flush would move the modification time to now.
    std::ofstream(path) << content;
    const auto whole = static_cast<time_t>(seconds);
    // Splits the fraction off: 1'234.5 becomes 1'234 whole seconds and 500'000'000 nanoseconds.
    const long nanoseconds = static_cast<long>((seconds - static_cast<double>(whole)) * 1e9);
    // utimensat takes the access time first and the modification time second; both get the same
    // value.
    const timespec times[2] = {{whole, nanoseconds}, {whole, nanoseconds}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Starts from an app with two languages, one device and a fully translated German text, but no
// images at all. Each test runs on a fresh fixture object, so it may change inputs freely and
// build again to see the effect.
class ScreenshotFlowTest : public ::testing::Test {
protected:
    ScreenshotFlowTest() {
        inputs.app = "app1";
        inputs.locales = {"en-US", "de-DE"};
        inputs.devices = {"iphone"};
        inputs.folder = temp.path().string() + "/shots";
        inputs.sourceLocale = "en-US";
        inputs.project = "/p/App.xcodeproj";
        // The pair is translated texts, then all texts: {3, 3} is complete, while {2, 5} is
        // reported as "2 of 5".
        inputs.appText = std::map<std::string, ScreenshotFlow::TextCoverage>{{"de-DE", {3, 3}}};
    }

    // n numbered images in "<root>/<locale>/<device>", each at the given time.
    void images(const std::string& root, const std::string& set, int count, double at = 1'000) {
        // Numbers below ten get a leading zero, so 09.png sorts before 10.png. Calling this again
        // for the same set rewrites its files with the new time.
        for (int index = 1; index <= count; ++index)
            putFile(root + "/" + set + "/" + (index < 10 ? "0" : "") + std::to_string(index) + ".png", at);
    }
    std::string captures() const { return ScreenshotFlow::capturesFolder(inputs.folder); }

    // Every capture and finished image read back without problems.
    void recordAllPassed() {
        // Two separate records: one for the raw captures, one for the finished images made from
        // them. An entry with an empty problem list counts as passed.
        CaptureCheck check;
        CaptureCheck review;
        // Entries carry the modification time and size each file has right now, and only for the
        // locales and devices set in inputs at this moment. Call this after the images are
        // written, and again once they are rewritten, or the entries no longer match.
        for (const auto& locale : inputs.locales) {
            for (const auto& image : ScreenshotFiles::localeImages(inputs.devices, captures(), locale))
                check.entries.push_back({image, ScreenshotFiles::fileStamp(image)->modified,
                                         ScreenshotFiles::fileStamp(image)->size, {}, std::nullopt});
            for (const auto& image : ScreenshotFiles::localeImages(inputs.devices, inputs.folder, locale))
                review.entries.push_back({image, ScreenshotFiles::fileStamp(image)->modified,
                                          ScreenshotFiles::fileStamp(image)->size, {}, std::nullopt});
        }
        CaptureCheck::save(check, captures(), CaptureCheck::checkFile);
        CaptureCheck::save(review, inputs.folder, CaptureCheck::reviewFile);
    }

    // Returns a reference into the flow, so the flow must outlive it. With a temporary flow, use
    // the result within the same statement or copy it.
    const ScreenshotFlow::Step& step(const ScreenshotFlow& flow, const std::string& id) {
        for (const auto& each : flow.steps)
            if (each.id == id) return each;
        // Throwing makes a misspelled id fail the test at once, as there is no step to return a
        // reference to.
        throw std::runtime_error("no step " + id);
    }

    testing::TempFolder temp;
    ScreenshotFlow::Inputs inputs;
};

TEST_F(ScreenshotFlowTest, AFreshAppWaitsOnItsProjectAndTheOwner) {
    // With neither a project nor its text, the first step can only ask for the project.
    inputs.project.reset();
    inputs.appText.reset();
    const auto flow = ScreenshotFlow::build(inputs);
    ASSERT_EQ(flow.steps.size(), 8u); // no words step without copy
    EXPECT_EQ(flow.captures, inputs.folder + "/captures");
    const auto& appText = step(flow, "app-text");
    EXPECT_EQ(appText.state, "next");
    EXPECT_EQ(appText.details,
              Lines{"Lumo doesn't know the app's Xcode project yet. Call set_string_catalog with its .xcodeproj."});
    EXPECT_EQ(step(flow, "hard-coded-text").state, "done");
    EXPECT_TRUE(step(flow, "hard-coded-text").details.empty());
    const auto& capture = step(flow, "capture");
    EXPECT_EQ(capture.state, "waiting");
    // A waiting step still lists its own gaps after the "Waiting for" line. That line names only
    // the unfinished needs: hard-coded-text is among the needs below but already done, so it is
    // not mentioned. German gets no line because there are no source captures to compare it with.
    EXPECT_EQ(capture.details, (Lines{"Waiting for: Translate the app", "en-US/iphone: no captures yet"}));
    EXPECT_EQ(capture.needs, (Lines{"app-text", "hard-coded-text"}));
    EXPECT_EQ(step(flow, "check-captures").details, Lines{"Waiting for: Capture the app in each language"});
    EXPECT_EQ(step(flow, "design-source").title, "Design the en-US set");
    EXPECT_EQ(step(flow, "design").details.front(), "Waiting for: Owner approves the look");
    EXPECT_EQ(step(flow, "upload").details, (Lines{"Waiting for: Design every other language", "Ready to upload."}));
    EXPECT_EQ(flow.current(), "app-text");
    // Goes through dumped text rather than the JSON object, so the flow must survive being written
    // out and parsed again.
    EXPECT_EQ(ScreenshotFlow::fromJSON(nlohmann::json::parse(flow.toJSON().dump())), flow);
    // A step with nothing but an id is rejected instead of being filled with defaults.
    EXPECT_THROW(ScreenshotFlow::Step::fromJSON({{"id", "x"}}), LumoError);

    // The project is now known but its text is still unset, which gives a different hint from the
    // one for an unknown project.
    inputs.project = "/p/App.xcodeproj";
    EXPECT_EQ(step(ScreenshotFlow::build(inputs), "app-text").details,
              Lines{"Couldn't read the app's text from the project. Check app_text_status."});
}

TEST_F(ScreenshotFlowTest, AppTextHintsAndWordsListWhatIsLeft) {
    inputs.locales = {"en-US", "de-DE", "fr-FR", "ja"};
    // Covers three cases: German is partly translated, Japanese is complete and so not listed, and
    // French has no entry at all, which reads as not being in the app.
    inputs.appText = std::map<std::string, ScreenshotFlow::TextCoverage>{
        {"en-US", {1, 1}}, {"de-DE", {2, 5}}, {"ja", {4, 4}}};
    // One hint more than is shown: 15 are listed and the sixteenth line becomes "… 1 more". The
    // size alone would also fit an uncapped list, so the last line is checked too.
    for (int line = 1; line <= 16; ++line)
        inputs.openHints.push_back({"App/Home.swift", line, "Hi"});
    // Approved words produce no line. Japanese has no status here and is not listed either.
    inputs.copy = std::vector<ScreenshotCopy::Status>{{"en-US", "approved", 2, std::nullopt},
                                                      {"de-DE", "stale", 1, "written from version 1"},
                                                      {"fr-FR", "missing", std::nullopt, std::nullopt}};
    const auto flow = ScreenshotFlow::build(inputs);
    ASSERT_EQ(flow.steps.size(), 9u);
    EXPECT_EQ(step(flow, "app-text").details,
              (Lines{"de-DE: 2 of 5 app texts translated", "fr-FR: not in the app yet"}));
    const auto& hints = step(flow, "hard-coded-text");
    EXPECT_EQ(hints.state, "next");
    ASSERT_EQ(hints.details.size(), 16u);
    EXPECT_EQ(hints.details.front(), "App/Home.swift:1 \"Hi\"");
    EXPECT_EQ(hints.details.back(), "… 1 more");
    EXPECT_EQ(step(flow, "words").details,
              (Lines{"de-DE: stale – written from version 1", "fr-FR: missing"}));
    // The words step is a need of the design only when there is copy.
    EXPECT_EQ(step(flow, "design").needs, (Lines{"style", "words"}));

    // The source words not approved hold back the source design too.
    inputs.copy->front().state = "unreviewed";
    images(captures(), "en-US/iphone", 1);
    recordAllPassed();
    // An empty map differs from an unset one: the text was read and has no translations. With
    // en-US as the only locale and the hints cleared, nothing but the unapproved words is left to
    // hold the design back.
    inputs.appText = std::map<std::string, ScreenshotFlow::TextCoverage>{};
    inputs.locales = {"en-US"};
    inputs.openHints.clear();
    // Copies the step, because the flow it points into is gone after this statement.
    const auto source = step(ScreenshotFlow::build(inputs), "design-source");
    EXPECT_EQ(source.state, "waiting");
    EXPECT_EQ(source.details.front(), "Waiting for: the en-US words");
}

TEST_F(ScreenshotFlowTest, CaptureCountsAndStaleCaptures) {
    inputs.devices = {"iphone", "ipad"};
    inputs.locales = {"en-US", "de-DE", "fr-FR"};
    inputs.appText = std::map<std::string, ScreenshotFlow::TextCoverage>{{"de-DE", {1, 1}}, {"fr-FR", {1, 1}}};
    // The source set gives the expected count per device: five iPhone screens, so German with
    // three falls short and French with five gets no line.
    images(captures(), "en-US/iphone", 5);
    images(captures(), "de-DE/iphone", 3);
    images(captures(), "fr-FR/iphone", 5);
    images(captures(), "de-DE/ipad", 2); // no source captures there: no comparison line
    auto flow = ScreenshotFlow::build(inputs);
    EXPECT_EQ(step(flow, "capture").state, "next");
    EXPECT_EQ(step(flow, "capture").details,
              (Lines{"de-DE/iphone: 3 of 5 screens", "en-US/ipad: no captures yet"}));

    // Captures older than the text change; one exactly at the change is not stale.
    inputs.textChanged = 2'000;
    // Fifteen captures exist (5 + 3 + 5 + 2). Moving this one to exactly 2'000 leaves 14 older
    // ones, and fr-FR/iphone is still named because its other four are stale.
    putFile(captures() + "/fr-FR/iphone/01.png", 2'000);
    flow = ScreenshotFlow::build(inputs);
    const std::string stale = step(flow, "capture").details.back();
    // Only the start and end are compared; the text inside the parentheses is left out of the
    // check.
    EXPECT_TRUE(stale.starts_with("14 captures were taken before the app's text last changed (")) << stale;
    EXPECT_TRUE(stale.ends_with("): recapture de-DE/ipad, de-DE/iphone, en-US/iphone, fr-FR/iphone")) << stale;

    // Eight stale sets name six and count the rest.
    inputs.locales.clear();
    inputs.devices.clear();
    // Four locales times two devices make the eight sets. The French captures from before stay on
    // disk but no longer count, as fr-FR is not among the locales now.
    for (const char* locale : {"en-US", "da", "de-DE", "es-ES"}) {
        inputs.locales.push_back(locale);
        for (const char* device : {"iphone", "ipad"})
            images(captures(), std::string(locale) + "/" + device, 1);
    }
    inputs.devices = {"iphone", "ipad"};
    inputs.appText = std::map<std::string, ScreenshotFlow::TextCoverage>{
        {"en-US", {1, 1}}, {"da", {1, 1}}, {"de-DE", {1, 1}}, {"es-ES", {1, 1}}};
    // The sets are sorted by name, not by the order of the locales, so da comes before en-US and
    // the two es-ES sets are the ones left uncounted by name.
    const std::string eight = step(ScreenshotFlow::build(inputs), "capture").details.back();
    EXPECT_TRUE(eight.ends_with("recapture da/ipad, da/iphone, de-DE/ipad, de-DE/iphone, en-US/ipad, en-US/iphone "
                                "and 2 more sets"))
        << eight;

    // A source locale missing from the locales still counts as having no captures.
    inputs.sourceLocale = "pt-BR";
    // Without a text change there are no stale lines, which leaves just the two for the source
    // locale.
    inputs.textChanged.reset();
    EXPECT_EQ(step(ScreenshotFlow::build(inputs), "capture").details,
              (Lines{"pt-BR/iphone: no captures yet", "pt-BR/ipad: no captures yet"}));
}

TEST_F(ScreenshotFlowTest, CaptureChecksCountUnreadAndFailedCaptures) {
    inputs.locales = {"en-US"};
    auto flow = ScreenshotFlow::build(inputs);
    EXPECT_EQ(step(flow, "check-captures").state, "waiting");
    EXPECT_EQ(step(flow, "check-captures").details, Lines{"Waiting for: Capture the app in each language"});

    // 27 captures against 25 entries leaves 26.png and 27.png as the two not checked yet.
    images(captures(), "en-US/iphone", 27);
    CaptureCheck check;
    for (int index = 1; index <= 25; ++index) {
        const std::string image = captures() + "/en-US/iphone/" + (index < 10 ? "0" : "") + std::to_string(index) + ".png";
        // The entry must carry the file's real time and size to count as a check of that file.
        const auto stamp = *ScreenshotFiles::fileStamp(image);
        check.entries.push_back({image, stamp.modified, stamp.size, {"Cut off.", "Wrong language."}, std::nullopt});
    }
    CaptureCheck::save(check, captures(), CaptureCheck::checkFile);
    flow = ScreenshotFlow::build(inputs);
    const auto& checks = step(flow, "check-captures");
    EXPECT_EQ(checks.state, "next");
    // One line for the unchecked captures plus 20 more: the 25 failing captures are capped, not
    // listed in full.
    ASSERT_EQ(checks.details.size(), 21u);
    EXPECT_EQ(checks.details[0], "2 captures not checked yet: call file_captures.");
    // The path is relative to the captures folder, and the problems of one capture are joined into
    // one line.
    EXPECT_EQ(checks.details[1], "en-US/iphone/01.png: Cut off. Wrong language.");
}

TEST_F(ScreenshotFlowTest, TheLookAndEveryOtherLanguage) {
    images(captures(), "en-US/iphone", 2);
    images(captures(), "de-DE/iphone", 2);
    images(inputs.folder, "en-US/iphone", 2, 1'000);
    images(inputs.folder, "de-DE/iphone", 2, 1'000);
    recordAllPassed();

    auto flow = ScreenshotFlow::build(inputs);
    EXPECT_EQ(step(flow, "design-source").state, "done");
    // Once the source design is done, the look is up to the owner. The flow's current step can be
    // one in the "owner" state, not just one in "next".
    EXPECT_EQ(step(flow, "style").state, "owner");
    EXPECT_EQ(step(flow, "style").details, Lines{"Waiting for the owner."});
    EXPECT_EQ(flow.current(), "style");

    // Approved at 1,500: the German images from 1,000 were made before it.
    const auto source = ScreenshotFiles::localeImages(inputs.devices, inputs.folder, "en-US");
    // The approval is tied to the source images as they are now and to the time 1'500.
    inputs.style = StyleApproval::make("en-US", source, inputs.folder, 1'500);
    flow = ScreenshotFlow::build(inputs);
    EXPECT_EQ(step(flow, "style").state, "done");
    EXPECT_EQ(step(flow, "design").details,
              Lines{"2 images were made before the current look was approved: redo de-DE/iphone"});

    // Redone at the approval's time: nothing left but the owner's upload.
    images(inputs.folder, "de-DE/iphone", 2, 1'500);
    // The redone images have a new time, so the earlier review entries no longer match and must be
    // recorded again. An image made exactly at 1'500 is not older than the approval.
    recordAllPassed();
    flow = ScreenshotFlow::build(inputs);
    EXPECT_EQ(step(flow, "design").state, "done");
    EXPECT_EQ(step(flow, "upload").state, "owner");
    EXPECT_EQ(step(flow, "upload").details, Lines{"Ready to upload."});
    EXPECT_EQ(flow.current(), "upload");

    // A source image saved again turns the approval changed and reopens the source review.
    putFile(inputs.folder + "/en-US/iphone/01.png", 1'600);
    // The file's content and size are the same as before; the new modification time alone is
    // enough to reopen the review and undo the approval, and the design waits again in turn.
    flow = ScreenshotFlow::build(inputs);
    EXPECT_EQ(step(flow, "design-source").details, Lines{"en-US/iphone/01.png: not reviewed since it last changed"});
    EXPECT_EQ(step(flow, "style").state, "waiting");
    EXPECT_EQ(step(flow, "style").details.back(), "The en-US images changed since the owner approved the look.");
    EXPECT_EQ(step(flow, "design").state, "waiting");
    EXPECT_EQ(step(flow, "design").details.front(), "Waiting for: Owner approves the look");
}

// Runs the same flow through a store, where the settings, accepted texts and catalog path come
// from the app's stored settings.
class ScreenshotFlowLoadTest : public testing::StoreFixture {
protected:
    void SetUp() override {
        // The override replaces the base SetUp, which therefore has to be called here before the
        // store is used.
        StoreFixture::SetUp();
        addApp("app1");
        app = *store->app("app1");
    }
    ScreenshotFlow load(const std::vector<std::string>& accept = {}) {
        return ScreenshotFlow::load(app, *store, {"en-US", "de-DE", "pt-BR", "ja"}, {"iphone"},
                                    temp.file("shots"), accept, clock.now());
    }
    TrackedApp app;
};

TEST_F(ScreenshotFlowLoadTest, AcceptedTextsAreKeptSortedOnce) {
    // Loading with nothing to accept must not rewrite the setting, so even its blank lines stay.
    store->setAppSetting("app1", AppTextHints::acceptedSetting, "b\n\n\na", 1);
    load();
    EXPECT_EQ(store->appSetting("app1", AppTextHints::acceptedSetting), "b\n\n\na");
    // Merges new and stored entries: blanks are dropped, the repeated "a" is kept once, and the
    // uppercase path sorts before the lowercase letters.
    load({"c", "a", "App/Home.swift:3"});
    EXPECT_EQ(store->appSetting("app1", AppTextHints::acceptedSetting), "App/Home.swift:3\na\nb\nc");
    // Entries are separated by line breaks, so one containing a break is refused. The valid "d"
    // beside it is not stored either.
    EXPECT_THROW(load({"d", "two\nlines"}), LumoError);
    EXPECT_EQ(store->appSetting("app1", AppTextHints::acceptedSetting), "App/Home.swift:3\na\nb\nc");
}

TEST_F(ScreenshotFlowLoadTest, ReadsTheAppTextOfAStringCatalog) {
    const std::string catalog = temp.file("Localizable.xcstrings");
    // Only the state "translated" counts. Portuguese has one such text and one needing review, so
    // 1 of 2; German has an entry for just one of the two texts, also 1 of 2.
    putFile(catalog, 1'234.5, R"({"sourceLanguage": "en", "version": "1.0", "strings": {
        "Hello": {"localizations": {"pt": {"stringUnit": {"state": "translated", "value": "Olá"}}}},
        "Bye": {"localizations": {"pt": {"stringUnit": {"state": "needs_review", "value": "Tchau"}},
                                  "de": {"stringUnit": {"state": "translated", "value": "Tschüss"}}}}}})");
    store->setAppSetting("app1", "stringCatalog", catalog, 1);
    const auto flow = load();
    // en-US is the source; pt-BR falls back to "pt"; "ja" is not in the app.
    EXPECT_EQ(flow.steps.front().details,
              (Lines{"de-DE: 1 of 2 app texts translated", "pt-BR: 1 of 2 app texts translated",
                     "ja: not in the app yet"}));
    // Asserted first, because the next line reads the optional's value.
    ASSERT_TRUE(ScreenshotFlow::textChanged(catalog));
    EXPECT_NEAR(*ScreenshotFlow::textChanged(catalog), 1'234.5, 1e-6);
    EXPECT_EQ(flow.steps[2].id, "words");
    EXPECT_TRUE(flow.steps[2].details.front().starts_with("en-US: missing – ")) << flow.steps[2].details.front();

    // A catalog path that leads to no file gives the hint about unreadable text, and loading does
    // not throw.
    store->setAppSetting("app1", "stringCatalog", temp.file("Missing.xcstrings"), 1);
    EXPECT_EQ(load().steps.front().details,
              Lines{"Couldn't read the app's text from the project. Check app_text_status."});
}

TEST(ScreenshotFlowText, ChangedIsTheNewestStringsFileOfTheProject) {
    testing::TempFolder temp;
    const std::string root = temp.path().string() + "/App";
    fs::create_directories(root + "/App.xcodeproj");
    putFile(root + "/App/en.lproj/Localizable.strings", 100);
    putFile(root + "/App/Localizable.xcstrings", 200);
    // Newer than both text files, but a Swift source is not a strings file, so 900 must not win.
    putFile(root + "/App/View.swift", 900);
    // The package manifest marks Kit as a package of its own. Its catalog from 800 is left out,
    // and the answer stays 200.
    putFile(root + "/Kit/Package.swift", 1);
    putFile(root + "/Kit/Kit.xcstrings", 800);
    EXPECT_EQ(ScreenshotFlow::textChanged(root + "/App.xcodeproj"), 200);

    // The workspace only points to the project beside it, so the search has to follow that
    // reference to arrive at the same 200.
    putFile(root + "/App.xcworkspace/contents.xcworkspacedata",
            0, "<Workspace><FileRef location = \"group:App.xcodeproj\"></FileRef></Workspace>");
    EXPECT_EQ(ScreenshotFlow::textChanged(root + "/App.xcworkspace"), 200);
    // A project that doesn't exist yields no time instead of an error.
    EXPECT_FALSE(ScreenshotFlow::textChanged(temp.path().string() + "/Empty/None.xcodeproj"));
}

} // namespace
} // namespace lumo
