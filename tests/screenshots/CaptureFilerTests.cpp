// Filing raw captures by locale and device, and checking the captures folder into "check.json".
#include "base/LumoError.h"
#include "fakes/ImageFixtures.h"
#include "fakes/TempFolder.h"
#include "screenshots/CaptureCheck.h"
#include "screenshots/CaptureFiler.h"
#include "screenshots/ScriptedReaders.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace lumo {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using testing::TempFolder;

// The captures and a folder of incoming images share one temporary folder, declared first because
// both paths are built from it. Neither folder exists at the start: capture() makes the source,
// and the captures folder is left to the filer or the test. The two readers are passed by address,
// so a test can change their lines and guesses between runs of file().
struct FilingFixture {
    TempFolder folder;
    std::string source = folder.file("incoming");
    std::string captures = folder.file("shots/captures");
    testing::ScriptedRecognizer recognizer;
    testing::ScriptedGuesser guesser;

    // A small real PNG; missing folders are made.
    std::string capture(const std::string& relative, double gray = 0.5) {
        const fs::path path = fs::path(source) / relative;
        fs::create_directories(path.parent_path());
        // 60 / 130 is about 0.46, as is the iPhone's 1206 / 2622, so an image outside any device
        // folder can still be placed by shape. Different grays give images different bytes, which
        // shows later which source became which numbered file.
        testing::writeGrayPNG(path.string(), 60, 130, gray);
        return path.string();
    }
    // An empty `from` stands for the fixture's own source folder. Other tests pass the captures
    // folder itself or a path that doesn't exist.
    CaptureFiler::Result file(const Names& locales, const Names& devices, const std::string& from = "") {
        return CaptureFiler::file(from.empty() ? source : from, captures, locales, devices, {}, 2, {&recognizer, &guesser});
    }
    // Lists folders and links as well as images, so a leftover beside the captures shows up too.
    // The iterator's order is unspecified, hence the sort before names are compared.
    Names namesIn(const std::string& group) const {
        Names names;
        for (const auto& entry : fs::directory_iterator(captures + "/" + group)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST(CaptureFiler, DevicesByExactSizeThenByTheOneMatchingShape) {
    struct Case {
        Names devices;
        int64_t width, height;
        std::optional<std::string> device;
    };
    // 1170 / 2532 is about 0.462, which fits both iphone and iphone-large, so neither is chosen;
    // with ipad as the other device, iphone is the one match. An id that isn't in the catalog is
    // passed over and doesn't spoil the match. A size of 0 × 0 gives no device.
    for (const auto& [devices, width, height, device] : std::vector<Case>{
             {{"iphone-duo-closed", "iphone-duo-open-portrait"}, 1398, 2034, "iphone-duo-closed"},
             {{"iphone", "iphone-large"}, 1170, 2532, std::nullopt},
             {{"iphone", "ipad"}, 1170, 2532, "iphone"},
             {{"ipad", "iphone-duo-open-portrait"}, 1668, 2388, "iphone-duo-open-portrait"},
             {{"unknown", "iphone"}, 1206, 2622, "iphone"},
             {{"iphone"}, 0, 0, std::nullopt}})
        EXPECT_EQ(CaptureFiler::deviceForImage(width, height, devices), device) << width << "x" << height;

    // The region is dropped and the script kept where a locale names one: de-DE gives de, while
    // zh-Hant-TW gives zh-Hant.
    for (const auto& [locale, key] : std::vector<std::pair<std::string, std::string>>{
             {"zh", "zh-Hans"}, {"zh-HK", "zh-Hans"}, {"zh-Hant-TW", "zh-Hant"}, {"de-DE", "de"}, {"pt-BR", "pt"}, {"ja", "ja"}})
        EXPECT_EQ(languageKey(locale), key);
}

// Filing is all or nothing: home.png could be placed at once, yet it stays unfiled as long as
// another image in the source has a problem.
TEST(CaptureFiler, CapturesThatCantBePlacedFileNothing) {
    FilingFixture fixture;
    fixture.capture("de-DE/iphone/home.png");
    testing::writePNGHeader(fixture.source + "/square.png", 100, 100);
    // The folders name a locale and a device, but that doesn't spare the image from being read.
    std::ofstream(fixture.source + "/de-DE/iphone/text.png") << "not an image";
    fixture.capture("phone.png"); // the shape of an iPhone
    fixture.recognizer.lines = {testing::recognizedLine("Plan your day with us", 0.1, 0.3, 0.5, 0.02),
                                testing::recognizedLine("Open all your tasks", 0.1, 0.4, 0.5, 0.02)};
    // Guesses are looked up by the text of a line, so these keys must match the recognized lines
    // letter for letter.
    fixture.guesser.guesses = {{"Plan your day with us", {"en", 0.95}}, {"Open all your tasks", {"en", 0.95}}};

    // Both en-US and en-GB fit a capture that reads as en, so phone.png stays ambiguous although
    // its shape settles the device.
    const auto result = fixture.file({"en-US", "en-GB", "de-DE"}, {"iphone", "ipad"});
    // Problems come in the order of the paths, not in the order in which the images were written
    // above.
    EXPECT_EQ(result.problems,
              (Names{fixture.source + "/de-DE/iphone/text.png: can't read the image.",
                     fixture.source + "/phone.png: reads as en, which fits en-US and en-GB. Put it in a folder named after its locale.",
                     fixture.source + "/square.png: 100×100 doesn't match one of iphone, ipad by shape. Put it in a "
                                      "folder named after its device."}));
    EXPECT_TRUE(result.filed.empty());
    EXPECT_EQ(result.checked, 0);
    // Even the empty captures folder must not be made when filing is refused.
    EXPECT_FALSE(fs::exists(fixture.captures));

    // The recognizer still returns both lines, but without a guess for them no language can be
    // told.
    fixture.guesser.guesses.clear();
    fs::remove(fixture.source + "/de-DE/iphone/text.png");
    fs::remove(fixture.source + "/square.png");
    // With the two other bad images gone, phone.png alone still holds back home.png.
    EXPECT_EQ(fixture.file({"en-US", "de-DE"}, {"iphone"}).problems,
              Names{fixture.source + "/phone.png: too little text to tell its language. Put it in a folder named after its locale."});
    fixture.guesser.guesses = {{"Plan your day with us", {"en", 0.95}}, {"Open all your tasks", {"en", 0.95}}};
    const std::string fitsNone = ": reads as en, which fits none of the listing languages. Put it in a folder named "
                                 "after its locale.";
    // A capture in the folder of a locale that isn't in use is told so, not to move into such a folder.
    EXPECT_EQ(fixture.file({"ja", "ko"}, {"iphone"}).problems,
              (Names{fixture.source + "/de-DE/iphone/home.png: its folder de-DE names a locale that isn't among "
                                      "those in use (ja, ko). Pass locales with de-DE to file it there, or move it "
                                      "into the folder of one of those.",
                     fixture.source + "/phone.png" + fitsNone}));
    // With a single English locale in use, en is enough to choose en-GB. Both images are still in
    // the source because the refused runs above moved nothing.
    EXPECT_EQ(fixture.file({"en-GB", "de-DE"}, {"iphone"}).filed, (std::map<std::string, int64_t>{{"de-DE/iphone", 1}, {"en-GB/iphone", 1}}));
}

// A file where the captures folder (or a folder above it) belongs is named before anything is read,
// in a sentence rather than in the file system's words.
TEST(CaptureFiler, AFileWhereTheCapturesFolderBelongsIsNamedAndNothingIsMoved) {
    FilingFixture fixture;
    const std::string capture = fixture.capture("de-DE/iphone/a.png");
    // Only the parent is made, since an ofstream creates a file but no folders. The file then
    // takes the very path of the captures folder.
    fs::create_directories(fs::path(fixture.captures).parent_path());
    std::ofstream(fixture.captures) << "not a folder";
    // Turns a refusal into its text, so a run that wrongly succeeds shows up as "filed" in the
    // comparison. An exception of another type isn't caught and fails the test.
    const auto refusal = [&](const std::function<void()>& filing) {
        try {
            filing();
        } catch (const LumoError& error) {
            return error.description();
        }
        return std::string("filed");
    };
    const std::string isAFile = "Unexpected data: The captures folder " + fixture.captures +
                                " is a file, not a folder, so no capture can be filed there. Move or rename that "
                                "file, then file the captures again.";
    EXPECT_EQ(refusal([&] { fixture.file({"de-DE"}, {"iphone"}); }), isAFile);
    // A check on its own must refuse with the same sentence as filing does.
    EXPECT_EQ(refusal([&] { CaptureFiler::check(fixture.captures, {"de-DE"}, {"iphone"}, {}, 1); }), isAFile);
    // The file in the way keeps its contents: it is neither replaced by a folder nor written to.
    EXPECT_EQ(testing::fileContents(fixture.captures), "not a folder");
    EXPECT_TRUE(fs::exists(capture));
    EXPECT_EQ(fixture.recognizer.calls, 0) << "nothing was read";

    fs::remove(fixture.captures);
    const std::string shots = fs::path(fixture.captures).parent_path().string();
    // fs::remove deletes a folder only when it is empty, which `shots` is once the file inside it
    // is gone.
    fs::remove(shots);
    std::ofstream(shots) << "not a folder either";
    // With the obstacle one level higher, the message names both the captures folder that was
    // wanted and the file that blocks it.
    EXPECT_EQ(refusal([&] { fixture.file({"de-DE"}, {"iphone"}); }),
              "Unexpected data: The captures folder " + fixture.captures + " can't be made: " + shots +
                  " is a file, not a folder. Move or rename that file, then file the captures again.");
    EXPECT_TRUE(fs::exists(capture));
}

TEST(CaptureFiler, FilingReplacesAGroupsImagesAndKeepsItsOtherFiles) {
    FilingFixture fixture;
    const std::string group = fixture.captures + "/de-DE/ipad";
    fs::create_directories(group);
    // Five older images against three new captures: 04.png and 05.png must disappear, or old
    // screens would stay mixed with the new ones.
    for (int at = 1; at <= 5; ++at) testing::writeGrayPNG(group + "/0" + std::to_string(at) + ".png", 20, 20);
    std::ofstream(group + "/notes.txt") << "kept";
    // Folder names win over sizes, the first listed device over the order of folders in the path.
    fixture.capture("iphone/ipad/de-DE/b.png", 0.2);
    // Written after b.png but first by name, so it must become 01.png. Its gray differs from the
    // others, which makes the comparison of bytes below conclusive.
    fixture.capture("iphone/ipad/de-DE/a.png", 0.9);
    // The extension counts whatever its case, and the filed copy gets a lower-case .png.
    fixture.capture("iphone/ipad/de-DE/c.PNG", 0.5);

    const auto result = fixture.file({"en-US", "de-DE"}, {"ipad", "iphone"});
    // The streamed message is evaluated only when the expectation fails, so front() isn't called
    // on an empty list.
    EXPECT_TRUE(result.problems.empty()) << result.problems.front();
    EXPECT_EQ(result.filed, (std::map<std::string, int64_t>{{"de-DE/ipad", 3}}));
    // Counts the images now in the group: three new ones, not the five that were there before.
    EXPECT_EQ(result.checked, 3);
    EXPECT_EQ(fixture.namesIn("de-DE"), Names{"ipad"});
    EXPECT_EQ(fixture.namesIn("de-DE/ipad"), (Names{"01.png", "02.png", "03.png", "notes.txt"}));
    EXPECT_EQ(testing::fileContents(group + "/01.png"), testing::fileContents(fixture.source + "/iphone/ipad/de-DE/a.png"));
    // Captures are copied, so the source keeps its images.
    EXPECT_TRUE(fs::exists(fixture.source + "/iphone/ipad/de-DE/a.png"));
    EXPECT_EQ(CaptureFiler::Result::fromJSON(result.toJSON()), result);

    // Filing the captures folder into itself only counts and checks again: one entry per capture.
    const auto again = fixture.file({"en-US", "de-DE"}, {"ipad", "iphone"}, fixture.captures);
    EXPECT_EQ(again.filed, (std::map<std::string, int64_t>{{"de-DE/ipad", 3}}));
    // Source and target are the same files here. Clearing the group before reading from it would
    // lose the captures, so names and count must stay as they were.
    EXPECT_EQ(fixture.namesIn("de-DE/ipad"), (Names{"01.png", "02.png", "03.png", "notes.txt"}));
    // The second run replaces the entries of the first by file; appending them would give six.
    EXPECT_EQ(CaptureCheck::load(fixture.captures, CaptureCheck::checkFile)->entries.size(), 3u);

    // A missing source files nothing and only checks.
    const auto missing = fixture.file({"de-DE"}, {"ipad"}, fixture.folder.file("nowhere"));
    // Nothing is filed, but the three captures from the earlier runs are still there to be
    // checked.
    EXPECT_TRUE(missing.filed.empty());
    EXPECT_EQ(missing.checked, 3);
}

TEST(CaptureFiler, TheCheckNamesProblemsAndRepeatedScreensAndMergesCheckJSON) {
    FilingFixture fixture;
    const std::string group = fixture.captures + "/de-DE/iphone";
    fs::create_directories(group);
    // All three get the default gray and so are the same picture. Each repeat is compared with the
    // first of its kind: 03.png is reported against 01.png, not against 02.png.
    for (const std::string name : {"01.png", "02.png", "03.png"}) testing::writeGrayPNG(group + "/" + name, 60, 130);
    std::ofstream(group + "/04.png") << "not an image";
    CaptureCheck old;
    // No fr-FR image exists in the folder, so the check has nothing to put in this entry's place
    // and the merge must leave it alone.
    old.entries.push_back({fixture.captures + "/fr-FR/iphone/01.png", 1700000000, 10, {}, "fr"});
    CaptureCheck::save(old, fixture.captures, CaptureCheck::checkFile);

    const auto result = CaptureFiler::check(fixture.captures, {"de-DE", "fr-FR"}, {"iphone"}, {}, 3,
                                            {&fixture.recognizer, &fixture.guesser});
    const std::string sameScreen = ". Fine if its design differs (a watch laid over it); review_screenshots checks the finished images.";
    // Repeated screens are notes rather than problems, because the same capture may be used in two
    // designs.
    EXPECT_EQ(result.notes, (Names{"de-DE/iphone/02.png: same screen as 01.png" + sameScreen,
                                   "de-DE/iphone/03.png: same screen as 01.png" + sameScreen}));
    EXPECT_EQ(result.problems, Names{"de-DE/iphone/04.png: Lumo couldn't read this image (Unexpected data: Can't read "
                                     "the image at " + group + "/04.png.). Check it's a valid PNG or JPEG; if every image "
                                     "fails, restart Lumo's MCP server."});
    // The unreadable image counts as checked too.
    EXPECT_EQ(result.checked, 4);
    const auto saved = CaptureCheck::load(fixture.captures, CaptureCheck::checkFile);
    // Stops the test here, since the lines below dereference the loaded value.
    ASSERT_TRUE(saved);
    // One older entry and four new ones. The old one stays in front, and the new ones follow in
    // the order of their names.
    ASSERT_EQ(saved->entries.size(), 5u);
    EXPECT_EQ(saved->entries[0], old.entries[0]);
    EXPECT_EQ(saved->entries[1].file, group + "/01.png");
    EXPECT_TRUE(saved->entries[1].problems.empty());
    // The entry of 04.png carries its problem into check.json, so a later reader of that file sees
    // it without checking again.
    EXPECT_EQ(saved->entries[4].problems.size(), 1u);
}

TEST(CaptureFiler, WalksFromOutsideAreBoundedAndNeverFollowLinks) {
    FilingFixture fixture;
    const TempFolder elsewhere;
    testing::writeGrayPNG(elsewhere.file("outside.png"), 60, 130);
    fs::create_directories(fixture.source);
    // Were this link followed, outside.png would count as a de-DE capture with the shape of an
    // iPhone and be filed.
    fs::create_directory_symlink(elsewhere.path(), fixture.source + "/de-DE");
    fs::create_symlink(elsewhere.file("outside.png"), fixture.source + "/linked.png");
    const auto result = fixture.file({"de-DE"}, {"iphone"});
    EXPECT_TRUE(result.filed.empty());
    // Links are passed over without a word; they aren't reported as captures that can't be placed.
    EXPECT_TRUE(result.problems.empty());

    std::string deep = fixture.source;
    // The loop includes deepestLevel itself, so it nests one folder more than that number. The
    // folders are empty: depth alone must end the walk with an error.
    for (int level = 0; level <= CaptureFiler::deepestLevel; ++level) deep += "/d";
    fs::create_directories(deep);
    EXPECT_THROW(fixture.file({"de-DE"}, {"iphone"}), LumoError);

    // A group folder that is a link is refused before anything is copied.
    fs::remove_all(fixture.source + "/d");
    // Removes the link, not its target. Left in place, it would send the capture written next into
    // the other folder.
    fs::remove(fixture.source + "/de-DE");
    fixture.capture("de-DE/iphone/a.png");
    fs::create_directories(fixture.captures + "/de-DE");
    fs::create_directory_symlink(elsewhere.path(), fixture.captures + "/de-DE/iphone");
    EXPECT_THROW(fixture.file({"de-DE"}, {"iphone"}), LumoError);
    // Following the link would have treated outside.png as an old image of the group and replaced
    // it with a new 01.png.
    EXPECT_TRUE(fs::exists(elsewhere.file("outside.png")));
    EXPECT_FALSE(fs::exists(elsewhere.file("01.png")));
}

// Links below the captures folder are neither followed nor lost: a linked locale folder is refused,
// and a link or folder inside a group stays as it was beside the new captures.
TEST(CaptureFiler, FilingWritesThroughNoLinkAndKeepsWhatIsNoCapture) {
    FilingFixture fixture;
    const TempFolder elsewhere;
    std::ofstream(elsewhere.file("outside.txt")) << "outside";
    fixture.capture("de-DE/iphone/a.png");
    fs::create_directories(fixture.captures);
    fs::create_directory_symlink(elsewhere.path(), fixture.captures + "/de-DE");
    EXPECT_THROW(fixture.file({"de-DE"}, {"iphone"}), LumoError);
    // Making the device folder through the linked locale folder would have left it here.
    EXPECT_FALSE(fs::exists(elsewhere.file("iphone")));

    fs::remove(fixture.captures + "/de-DE");
    const std::string group = fixture.captures + "/de-DE/iphone";
    fs::create_directories(group + "/raw");
    std::ofstream(group + "/raw/take.txt") << "raw";
    // This link leads to a file outside the group. Copying or rewriting the group's other files
    // through it would change that file or turn the link into a plain copy.
    fs::create_symlink(elsewhere.file("outside.txt"), group + "/outside.txt");
    // An old capture of another size, so the last comparison can tell whether 01.png was really
    // replaced.
    testing::writeGrayPNG(group + "/01.png", 20, 20);
    const auto result = fixture.file({"de-DE"}, {"iphone"});
    EXPECT_EQ(result.filed, (std::map<std::string, int64_t>{{"de-DE/iphone", 1}}));
    EXPECT_EQ(fixture.namesIn("de-DE"), Names{"iphone"}) << "no staging folder is left";
    EXPECT_EQ(fixture.namesIn("de-DE/iphone"), (Names{"01.png", "outside.txt", "raw"}));
    // The entry must still be a link, not a copy of what it points to.
    EXPECT_TRUE(fs::is_symlink(group + "/outside.txt"));
    EXPECT_EQ(testing::fileContents(group + "/raw/take.txt"), "raw");
    EXPECT_EQ(testing::fileContents(elsewhere.file("outside.txt")), "outside");
    EXPECT_EQ(testing::fileContents(group + "/01.png"), testing::fileContents(fixture.source + "/de-DE/iphone/a.png"));
}

} // namespace
} // namespace lumo
